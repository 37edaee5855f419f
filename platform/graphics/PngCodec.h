#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/graphics/ImageCoding.h"

namespace graphics {

class PngStream;

// PNG through libpng. Files hold straight alpha; premultiplied images are converted on the way in and out.
// Decoding skips text and other unused chunks unread (PngStream) and bounds what any other chunk may
// allocate, so a file cannot make the decoder reserve the memory its chunk lengths claim.
class PngCodec {
public:
    static std::vector<uint8_t> encode(const Image& image, foundation::ErrorPtr* error = nullptr);
    // Any PNG colour type and depth comes out as 8-bit four-channel pixels in options.format; reduced as
    // options.minimumLongSide allows (ImageCoding.h).
    static ImagePtr decode(std::span<const uint8_t> data, const DecodeOptions& options = {},
                           foundation::ErrorPtr* error = nullptr);
    static std::optional<ImageInfo> readInfo(std::span<const uint8_t> data,
                                             foundation::ErrorPtr* error = nullptr);

    // The same from a file read a piece at a time, the options chosen from its header once it is read.
    static ImagePtr decode(PngStream& stream, const DecodeOptionsFor& optionsFor,
                           foundation::ErrorPtr* error = nullptr);
    // Reads no further than the chunks before the image data.
    static std::optional<ImageInfo> readInfo(PngStream& stream, foundation::ErrorPtr* error = nullptr);
};

}  // namespace graphics
