// The memory that decodes in flight hold together: who waits, who runs alone, and that the decoders count
// what they take. Threads that must be waiting are awaited by the budget's own count, never by time.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/graphics/DecodeMemoryBudget.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"
#include "tests/platform/graphics/EncodedJpeg.h"

using namespace graphics;
using graphics::testing::EncodedJpeg;

namespace {

void waitUntil(const std::function<bool()>& condition) {
    while (!condition()) std::this_thread::yield();
}

// A decode on its own thread that reserves, then holds its memory until told to finish.
class HeldDecode {
public:
    HeldDecode(DecodeMemoryBudget& budget, size_t bytes) {
        thread_ = std::thread([this, &budget, bytes, finish = finish_.get_future()] {
            DecodeMemoryBudget::Scope memory(budget);
            memory.reserve(bytes);
            started_ = true;
            finish.wait();
        });
    }
    ~HeldDecode() { finish(); }
    bool started() const { return started_; }
    // From any thread, any number of times.
    void finish() {
        std::call_once(finishOnce_, [this] {
            finish_.set_value();
            thread_.join();
        });
    }

private:
    std::promise<void> finish_;
    std::once_flag finishOnce_;
    std::atomic<bool> started_ = false;
    std::thread thread_;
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
// its coefficients; PNG its pixels without knowing of the budget. A decode off the main thread waits for
// room before it allocates, and gives everything back when it ends.
TEST(DecodeMemoryBudget, DecodersReserveWhatTheyTakeAndWaitForRoom) {
    const size_t pixels = 1000 * 800 * 4, coefficients = 1000 * 800 / 64 * 3 * 128;
    const auto held = [](const std::vector<uint8_t>& bytes, int longSide = 0) {
        DecodeMemoryBudget budget(size_t(1) << 40);
        DecodeMemoryBudget::Scope memory(budget);
        EXPECT_TRUE(ImageFile::decode(bytes, {.minimumLongSide = longSide}));
        return memory.heldBytes();
    };
    const auto baseline = flatPicture(1000, 800, false).bytes();
    const auto progressive = flatPicture(1000, 800, true).bytes();
    EXPECT_GE(held(baseline), pixels);
    EXPECT_LT(held(baseline), pixels + coefficients);
    EXPECT_GE(held(progressive), pixels + coefficients);
    EXPECT_LT(held(progressive), pixels + 2 * coefficients);
    // A thumbnail has few pixels, but a progressive file still keeps every coefficient.
    EXPECT_LT(held(baseline, 125), coefficients);
    EXPECT_GE(held(progressive, 125), coefficients);

    const auto png = PngCodec::encode(*Image::create(300, 200, PixelFormat::RGBA));
    EXPECT_EQ(held(png), size_t(300 * 200 * 4));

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
