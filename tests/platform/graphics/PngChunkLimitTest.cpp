// A PNG chunk's length is a promise the file makes; a decoder that believes it allocates what an attacker
// asks for. This file watches the allocations of the whole test program to see the largest one.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PngTestBytes.h"
#include "platform/foundation/testing/Sanitizers.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/PngCodec.h"

#ifdef TN_ALLOCATOR_SANITIZER
// The sanitizers' allocator interface; GCC ships no header for it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

using graphics::test::appendBigEndian;
using graphics::test::pngCrc32;

std::atomic<bool> gWatching{false};
std::atomic<size_t> gLargest{0};

void noteAllocation(size_t size) {
    if (!gWatching.load(std::memory_order_relaxed)) return;
    size_t largest = gLargest.load(std::memory_order_relaxed);
    while (size > largest && !gLargest.compare_exchange_weak(largest, size)) {
    }
}

}  // namespace

#ifdef TN_ALLOCATOR_SANITIZER
// The sanitizer owns malloc and would meet memory it never handed out; it tells hooks of every
// allocation instead, new included.
namespace {
void onAllocation(const volatile void*, size_t size) {
    noteAllocation(size);
}
void onFree(const volatile void*) {}
const bool gHooked = __sanitizer_install_malloc_and_free_hooks(onAllocation, onFree) != 0;
}  // namespace
#else
extern "C" void* __libc_malloc(size_t size);

// Every malloc of this program comes through here, new included.
extern "C" void* malloc(size_t size) {
    noteAllocation(size);
    return __libc_malloc(size);
}
#endif

namespace {

// 44 bytes: the signature, a valid header of one RGB pixel, then a text chunk that claims to be almost
// 2 GB long and holds three bytes.
std::vector<uint8_t> textChunkClaimingTwoGigabytes() {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendBigEndian(png, 13);
    const size_t header = png.size();
    png.insert(png.end(), {'I', 'H', 'D', 'R'});
    appendBigEndian(png, 1);                 // width
    appendBigEndian(png, 1);                 // height
    png.insert(png.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, not interlaced
    appendBigEndian(png, pngCrc32(&png[header], 17));
    appendBigEndian(png, 0x7FFFFFF0);
    png.insert(png.end(), {'t', 'E', 'X', 't', 'a', 0, 'b'});
    return png;
}

TEST(PngChunkLimit, AChunkClaimingGigabytesFailsWithinAFewMegabytes) {
    const auto png = textChunkClaimingTwoGigabytes();
    ASSERT_EQ(png.size(), 44u);
#ifdef TN_ALLOCATOR_SANITIZER
    ASSERT_TRUE(gHooked) << "the sanitizer took no allocation hooks";
#endif
    gLargest = 0;
    gWatching = true;
    foundation::ErrorPtr decodeError, infoError;
    const auto image = graphics::PngCodec::decode(png, {}, &decodeError);
    const auto info = graphics::ImageFile::infoOf(png, &infoError);
    gWatching = false;

    EXPECT_FALSE(image);
    ASSERT_TRUE(decodeError);
    EXPECT_EQ(decodeError->code(), int(graphics::ImageErrorCode::Corrupt))
        << decodeError->localizedDescription();
    EXPECT_FALSE(info);
    EXPECT_TRUE(infoError);
    EXPECT_LT(gLargest.load(), size_t(8) << 20);
}

TEST(PngChunkLimit, HonestTextChunksAreSkippedAndThePictureStillReads) {
    auto picture = graphics::Image::create(3, 2, graphics::PixelFormat::RGBA);
    std::memset(picture->mutablePixels(), 200, picture->bytesPerRow() * 2);
    auto png = graphics::PngCodec::encode(*picture);
    ASSERT_FALSE(png.empty());
    std::vector<uint8_t> chunk;
    appendBigEndian(chunk, 13);
    const std::string text("tEXtComment\0hello", 17);
    chunk.insert(chunk.end(), text.begin(), text.end());
    appendBigEndian(chunk, pngCrc32(&chunk[4], text.size()));
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());  // right after the header

    foundation::ErrorPtr error;
    const auto image = graphics::PngCodec::decode(png, {.format = graphics::PixelFormat::RGBA}, &error);
    ASSERT_TRUE(image) << error->localizedDescription();
    EXPECT_EQ(image->pixels()[0], 200);
}

}  // namespace
