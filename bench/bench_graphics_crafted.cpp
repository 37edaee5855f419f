// What a crafted JPEG costs, against decoding an honest 12-megapixel photo: each file is small and declares
// a large picture, and a decoder without bounds spends seconds on it. The first four are refused; the
// arithmetic-coded ones and the one bit a block are valid flat pictures, decoded within the pixel limit,
// the scan cap and the decode budget.
#include <cstdio>
#include <vector>

#include "PairedRatio.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/JpegCodec.h"
#include "tests/platform/graphics/CraftedJpeg.h"

using namespace graphics;
using graphics::testing::CraftedJpeg;

namespace {

std::vector<uint8_t> honestPhoto() {
    auto image = Image::create(4000, 3000, PixelFormat::RGBA);
    for (int y = 0; y < 3000; ++y) {
        uint8_t* row = image->mutablePixels() + size_t(y) * image->bytesPerRow();
        for (int x = 0; x < 4000; ++x) {
            row[x * 4 + 0] = uint8_t(x * 255 / 4000);
            row[x * 4 + 1] = uint8_t(y * 255 / 3000);
            row[x * 4 + 2] = uint8_t((x ^ y) & 0xFF);
            row[x * 4 + 3] = 255;
        }
    }
    return JpegCodec::encode(*image, 0.9f);
}

}  // namespace

int main() {
    const auto photo = honestPhoto();
    const auto decodePhoto = [&] { JpegCodec::decode(photo); };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"10000 x 10000 declared, no data",
         CraftedJpeg{.width = 10000, .height = 10000, .components = 3}.bytes()},
        {"the same padded past the size check",
         CraftedJpeg{.width = 10000, .height = 10000, .components = 3, .commentBytes = 300'000}.bytes()},
        {"20000 empty scans at 4000 x 3000",
         CraftedJpeg{.width = 4000, .height = 3000, .dcData = true, .emptyScans = 20000}.bytes()},
        {"20000 end-of-band scans at 4000 x 3000",
         CraftedJpeg{.width = 4000, .height = 3000, .dcData = true, .endOfBandScans = 20000}.bytes()},
        {"arithmetic, 10000 x 10000, 100 scans",
         CraftedJpeg{.width = 10000, .height = 10000, .components = 3, .arithmetic = true, .emptyScans = 99}
             .bytes()},
        {"arithmetic, 10000 x 10000 subsampled",
         CraftedJpeg{.width = 10000, .height = 10000, .components = 3, .subsampled = true, .arithmetic = true}
             .bytes()},
        {"one bit a block, 10000 x 10000, 100 scans",
         CraftedJpeg{.width = 10000, .height = 10000, .components = 3, .dcData = true, .endOfBandScans = 99}
             .bytes()},
    };
    std::printf("honest photo: 4000x3000, %zu bytes\n", photo.size());
    for (const auto& c : cases) {
        const double ratio = pairedRatio([&] { JpegCodec::decode(c.bytes); }, decodePhoto, 9);
        std::printf("%-40s (%7zu bytes) / decoding the photo: %.4f\n", c.name, c.bytes.size(), ratio);
    }
}
