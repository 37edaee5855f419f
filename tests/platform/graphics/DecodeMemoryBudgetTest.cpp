// The memory that decodes in flight hold together: who waits, who runs alone, and that the decoders count
// what they take. Threads that must be waiting are awaited by the budget's own count, never by time.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "platform/graphics/DecodeMemoryBudget.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"
#include "tests/platform/graphics/CraftedJpeg.h"
#include "tests/platform/graphics/EncodedJpeg.h"
#include "tests/platform/graphics/HeldDecode.h"

using namespace graphics;
using graphics::testing::EncodedJpeg;
using graphics::testing::HeldDecode;

namespace {

void waitUntil(const std::function<bool()>& condition) {
    while (!condition()) std::this_thread::yield();
}

struct Reserved {
    size_t held = 0;
    size_t worstCase = 0;
};

EncodedJpeg flatPicture(int width, int height, bool progressive) {
    return {.width = width,
            .height = height,
            .sampling = {1, 1},
            .progressive = progressive,
            .pixel = [](int, int) {
                return std::array<uint8_t, 4>{200, 100, 50, 0};
            }};
}

}  // namespace

// A decode starts when it fits beside those in flight; one larger than the whole budget waits until nothing
// is in flight and then runs alone; and a small one that comes later does not pass a large one waiting.
TEST(DecodeMemoryBudget, DecodesWaitInTurnForRoomAndOneLargerThanTheBudgetRunsAlone) {
    DecodeMemoryBudget budget(100);
    HeldDecode first(budget, 60);
    waitUntil([&] { return first.started(); });

    // Each is awaited until it waits, or until it wrongly starts.
    HeldDecode second(budget, 50);
    waitUntil([&] { return budget.waitingDecodes() == 1 || second.started(); });
    HeldDecode larger(budget, 150);
    waitUntil([&] { return budget.waitingDecodes() == 2 || larger.started(); });
    HeldDecode small(budget, 10);  // would fit beside the first, but comes after the larger one
    waitUntil([&] { return budget.waitingDecodes() == 3 || small.started(); });
    EXPECT_FALSE(second.started() || larger.started() || small.started());
    EXPECT_EQ(budget.heldBytes(), 60u);

    first.finish();
    waitUntil([&] { return second.started(); });
    EXPECT_EQ(budget.waitingDecodes(), 2);
    EXPECT_FALSE(larger.started() || small.started());

    second.finish();
    waitUntil([&] { return larger.started(); });
    EXPECT_EQ(budget.heldBytes(), 150u);
    EXPECT_FALSE(small.started());

    larger.finish();
    waitUntil([&] { return small.started(); });
    EXPECT_EQ(budget.heldBytes(), 10u);
    small.finish();
    EXPECT_EQ(budget.heldBytes(), 0u);
}

// The user's decodes (the photo the viewer opens) start before the thumbnail decodes that came earlier, as
// soon as they fit, while the decode in flight goes on. Among the user's decodes the first come goes first
// and waits for room rather than let a smaller one pass; a thumbnail decode that would fit beside it waits
// behind both.
TEST(DecodeMemoryBudget, TheUsersDecodesStartBeforeTheOthersThatWait) {
    constexpr auto user = DecodeMemoryBudget::Priority::User;
    DecodeMemoryBudget budget(100);
    HeldDecode thumbnail(budget, 100);
    waitUntil([&] { return thumbnail.started(); });
    HeldDecode nextThumbnail(budget, 10);
    waitUntil([&] { return budget.waitingDecodes() == 1 || nextThumbnail.started(); });
    HeldDecode photo(budget, 80, 0, user);
    waitUntil([&] { return budget.waitingDecodes() == 2 || photo.started(); });
    HeldDecode secondPhoto(budget, 30, 0, user);
    waitUntil([&] { return budget.waitingDecodes() == 3 || secondPhoto.started(); });
    EXPECT_FALSE(nextThumbnail.started() || photo.started() || secondPhoto.started());

    thumbnail.finish();
    waitUntil([&] { return photo.started() || secondPhoto.started() || nextThumbnail.started(); });
    EXPECT_TRUE(photo.started());
    EXPECT_FALSE(secondPhoto.started());
    EXPECT_FALSE(nextThumbnail.started());
    EXPECT_EQ(budget.waitingDecodes(), 2);
    if (!photo.started()) {
        graphics::testing::finishAll({&nextThumbnail, &secondPhoto, &photo});
        return;
    }

    photo.finish();
    waitUntil([&] { return secondPhoto.started() && nextThumbnail.started(); });
    EXPECT_EQ(budget.heldBytes(), 40u);
    graphics::testing::finishAll({&thumbnail, &nextThumbnail, &photo, &secondPhoto});
}

// A decode that may grow starts when what it takes first fits within the capacity and its worst case beside
// the others' within the ceiling. Growth is taken at once, beyond the capacity if need be, and then nothing
// else starts until there is room again; growth beyond the decode's own worst case is refused, so what the
// decodes hold never passes the worst cases that let them start.
TEST(DecodeMemoryBudget, GrowingDecodesStartWithinTheCeilingAndGrowWithoutWaitingUpToTheirWorstCase) {
    DecodeMemoryBudget budget(100, 400);
    HeldDecode sparse(budget, 10, 290);  // a small file declaring a large picture
    waitUntil([&] { return sparse.started(); });
    HeldDecode photo(budget, 20, 50);  // starts beside it, as its worst case fits
    waitUntil([&] { return photo.started(); });
    EXPECT_EQ(budget.heldBytes(), 30u);
    EXPECT_EQ(budget.worstCaseBytes(), 370u);
    HeldDecode beyondTheCeiling(budget, 10, 100);  // its first bytes fit, its worst case does not
    waitUntil([&] { return budget.waitingDecodes() == 1 || beyondTheCeiling.started(); });
    EXPECT_FALSE(beyondTheCeiling.started());

    EXPECT_TRUE(sparse.grow(150));
    EXPECT_FALSE(photo.grow(80));  // 30 beyond its worst case
    EXPECT_EQ(budget.heldBytes(), 180u);
    EXPECT_TRUE(photo.grow(40));
    EXPECT_TRUE(photo.grow(10));  // all it said it may grow by
    EXPECT_FALSE(photo.grow(1));
    EXPECT_EQ(budget.heldBytes(), 230u);
    EXPECT_EQ(budget.worstCaseBytes(), 370u);
    photo.finish();
    sparse.finish();
    waitUntil([&] { return beyondTheCeiling.started(); });
    EXPECT_EQ(budget.heldBytes(), 10u);
    EXPECT_EQ(budget.worstCaseBytes(), 110u);

    // Grown beyond the capacity, it keeps a newcomer waiting whose worst case would fit.
    EXPECT_TRUE(beyondTheCeiling.grow(100));
    HeldDecode newcomer(budget, 10);
    waitUntil([&] { return budget.waitingDecodes() == 1 || newcomer.started(); });
    EXPECT_FALSE(newcomer.started());
    beyondTheCeiling.finish();
    waitUntil([&] { return newcomer.started(); });
    EXPECT_EQ(budget.heldBytes(), 10u);
}

// The main thread (this test's) never waits: its decode is counted at once beyond the budget, and a
// background decode that comes after it waits for it.
TEST(DecodeMemoryBudget, TheMainThreadNeverWaitsAndIsCounted) {
    DecodeMemoryBudget budget(100);
    HeldDecode background(budget, 90);
    waitUntil([&] { return background.started(); });
    std::optional<HeldDecode> later;
    {
        DecodeMemoryBudget::Scope memory(budget);
        // Were the main thread to wait, this would let it go on, with the background decode gone.
        std::atomic<bool> reserved = false;
        std::thread watch([&] {
            waitUntil([&] { return reserved || budget.waitingDecodes() > 0; });
            if (!reserved) background.finish();
        });
        memory.reserve(50);
        reserved = true;
        watch.join();
        EXPECT_EQ(budget.heldBytes(), 140u);
        background.finish();
        later.emplace(budget, 60);
        waitUntil([&] { return budget.waitingDecodes() == 1 || later->started(); });
        EXPECT_FALSE(later->started());
        EXPECT_EQ(budget.heldBytes(), 50u);
    }
    waitUntil([&] { return later->started(); });
    EXPECT_EQ(budget.heldBytes(), 60u);
}

// A scope opened inside another on the same thread joins it: the memory is counted once, in the outer
// scope's budget, until the outer one closes. Memory kept for the pixels is drawn on first, and a decode that
// already holds memory takes more without waiting (waiting while holding could wait for ever).
TEST(DecodeMemoryBudget, InnerScopesJoinTheOuterOneAndAHoldingDecodeNeverWaits) {
    DecodeMemoryBudget budget(100);
    const size_t sharedBefore = DecodeMemoryBudget::shared().heldBytes();
    std::thread([&] {
        DecodeMemoryBudget::Scope outer(budget);
        {
            DecodeMemoryBudget::Scope inner;  // the shared budget, joined to the outer one's
            EXPECT_EQ(DecodeMemoryBudget::Scope::current(), &inner);
            inner.reserve(80, 30);
            inner.reservePixels(30);
            EXPECT_EQ(budget.heldBytes(), 80u);
            inner.reservePixels(10);
            inner.reserve(50);
            EXPECT_EQ(budget.heldBytes(), 140u);
            EXPECT_EQ(DecodeMemoryBudget::shared().heldBytes(), sharedBefore);
        }
        EXPECT_EQ(DecodeMemoryBudget::Scope::current(), &outer);
        EXPECT_EQ(outer.heldBytes(), 140u);
    }).join();
    EXPECT_EQ(budget.heldBytes(), 0u);
}

// Both decoders take their memory through the budget: JPEG its pixels and, for a file of several scans,
// its coefficients, packed, as they come (their worst case counted from the start); PNG its pixels without
// knowing of the budget. A decode off the main thread waits for room before it allocates, and gives
// everything back when it ends.
TEST(DecodeMemoryBudget, DecodersReserveWhatTheyTakeAndWaitForRoom) {
    const size_t pixels = 1000 * 800 * 4, coefficients = 1000 * 800 / 64 * 3 * 128;
    const auto reserved = [](const std::vector<uint8_t>& bytes, int longSide = 0) {
        DecodeMemoryBudget budget(size_t(1) << 40);
        DecodeMemoryBudget::Scope memory(budget);
        EXPECT_TRUE(ImageFile::decode(bytes, {.minimumLongSide = longSide}));
        return Reserved{memory.heldBytes(), memory.worstCaseBytes()};
    };
    const auto baseline = flatPicture(1000, 800, false).bytes();
    const auto progressive = flatPicture(1000, 800, true).bytes();
    EXPECT_GE(reserved(baseline).held, pixels);
    EXPECT_LT(reserved(baseline).worstCase, pixels + coefficients);
    EXPECT_GE(reserved(progressive).worstCase, pixels + coefficients);
    EXPECT_LT(reserved(progressive).worstCase, pixels + 2 * coefficients);
    // A thumbnail has few pixels, but a progressive file may still keep every coefficient.
    EXPECT_LT(reserved(baseline, 125).worstCase, coefficients);
    EXPECT_GE(reserved(progressive, 125).worstCase, coefficients);
    // A flat picture's coefficients are nearly all zeros, which the packed store does not keep: it holds
    // about what the same picture saved baseline does. Detail everywhere keeps a coefficient in most places.
    EXPECT_LT(reserved(progressive).held, reserved(baseline).held + coefficients / 2);
    const auto detailed = graphics::testing::detailedProgressiveJpeg(1000, 800);
    EXPECT_GT(reserved(detailed).held, reserved(baseline).held + coefficients / 2);

    const auto png = PngCodec::encode(*Image::create(300, 200, PixelFormat::RGBA));
    EXPECT_EQ(reserved(png).held, size_t(300 * 200 * 4));
    EXPECT_EQ(reserved(png).worstCase, size_t(300 * 200 * 4));

    // Off the main thread, through the shared budget: the decode waits while another holds it all.
    DecodeMemoryBudget& shared = DecodeMemoryBudget::shared();
    const size_t sharedBefore = shared.heldBytes();
    HeldDecode hog(shared, shared.capacity());
    waitUntil([&] { return hog.started(); });
    std::atomic<bool> decoded = false;
    std::thread decode([&] { decoded = ImageFile::decode(progressive) != nullptr; });
    waitUntil([&] { return shared.waitingDecodes() == 1 || decoded; });
    EXPECT_FALSE(decoded);
    hog.finish();
    decode.join();
    EXPECT_TRUE(decoded);
    EXPECT_EQ(shared.heldBytes(), sharedBefore);
}

// Noise saved progressive at the highest quality keeps nearly every coefficient, so every row of the packed
// store is kept as it is: the store comes to hold all that the decode said it may grow by, and it replaces
// each row scan after scan without going beyond that.
TEST(DecodeMemoryBudget, APictureThatKeepsEveryCoefficientDecodesWithinItsWorstCase) {
    const auto noise = EncodedJpeg{
        .width = 512,
        .height = 512,
        .sampling = {1, 1},
        .progressive = true,
        .quality = 100,
        .pixel = [](int x, int y) {
            const uint32_t hash = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u);
            const uint32_t mixed = hash * 2654435761u;
            return std::array<uint8_t, 4>{uint8_t(mixed >> 24), uint8_t(mixed >> 16), uint8_t(mixed >> 8), 0};
        }}.bytes();
    DecodeMemoryBudget budget(size_t(1) << 40);
    DecodeMemoryBudget::Scope memory(budget);
    foundation::ErrorPtr error;
    EXPECT_TRUE(ImageFile::decode(noise, {}, &error)) << (error ? error->localizedDescription() : "");
    EXPECT_EQ(memory.heldBytes(), memory.worstCaseBytes()) << "every row kept as it is";
}

// A tiny arithmetic-coded file that declares 100 megapixels in colour may keep every coefficient (600 MB)
// and decodes for seconds, but holds next to nothing of that: a 12-megapixel photo's thumbnail queued
// behind it starts beside it at once rather than after it. The crafted decode's scope stays open after it
// ends, holding what the decode came to hold, as if it were still going.
TEST(DecodeMemoryBudget, ASmallFileDeclaringAHugePictureDoesNotHoldUpThePhotosBehindIt) {
    constexpr size_t MB = size_t(1) << 20;
    DecodeMemoryBudget budget(256 * MB);  // the shared budget's capacity and ceiling
    const auto crafted =
        graphics::testing::CraftedJpeg{
            .width = 10000, .height = 10000, .components = 3, .arithmetic = true, .emptyScans = 9}
            .bytes();
    ASSERT_LT(crafted.size(), 1200u);
    const auto photo = EncodedJpeg{
        .width = 4000, .height = 3000, .progressive = true, .pixel = [](int x, int y) {
            return std::array<uint8_t, 4>{uint8_t(x), uint8_t(y), uint8_t(x ^ y), 0};
        }}.bytes();

    std::atomic<bool> craftedDecoded = false;
    Reserved craftedReserved;
    std::promise<void> finish;
    std::thread craftedDecode([&, finished = finish.get_future()] {
        DecodeMemoryBudget::Scope memory(budget);
        EXPECT_TRUE(ImageFile::decode(crafted, {.minimumLongSide = 240}));
        craftedReserved = {memory.heldBytes(), memory.worstCaseBytes()};
        craftedDecoded = true;
        finished.wait();
    });
    waitUntil([&] { return craftedDecoded.load(); });
    EXPECT_GE(craftedReserved.worstCase, 10000u * 10000 / 64 * 3 * 128);
    EXPECT_LT(craftedReserved.held, 64 * MB);

    std::atomic<bool> photoDecoded = false;
    std::thread photoDecode([&] {
        DecodeMemoryBudget::Scope memory(budget);
        photoDecoded = ImageFile::decode(photo, {.minimumLongSide = 240}) != nullptr;
    });
    waitUntil([&] { return photoDecoded || budget.waitingDecodes() > 0; });
    EXPECT_TRUE(photoDecoded) << "the photo waits behind the crafted file";
    finish.set_value();  // lets a waiting photo go too
    craftedDecode.join();
    photoDecode.join();
    EXPECT_TRUE(photoDecoded);
}
