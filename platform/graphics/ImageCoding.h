#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/graphics/Image.h"

namespace graphics {

// Types shared by the JPEG and PNG codecs and the image-file helpers.

enum class ImageFileType { Unknown, JPEG, PNG };

// What a file's header says, read without decoding pixels.
struct ImageInfo {
    ImageFileType type = ImageFileType::Unknown;
    int pixelWidth = 0;
    int pixelHeight = 0;
    ImageOrientation orientation = ImageOrientation::Up;  // from EXIF for JPEG; PNG is always up
    // Pixel size as shown: transposed for sideways orientations.
    Size displayPixelSize() const {
        return isSideways(orientation) ? Size{float(pixelHeight), float(pixelWidth)}
                                       : Size{float(pixelWidth), float(pixelHeight)};
    }
};

struct DecodeOptions {
    PixelFormat format = PixelFormat::BGRAPremultiplied;  // what Cairo draws without a copy
    // 0 decodes at full size. Otherwise JPEG decoding shrinks in the DCT by the smallest of 1/2, 1/4 and 1/8
    // whose long side still reaches this many pixels; PNG decoding averages blocks of the largest whole
    // number of pixels that still does, row by row, without holding the full picture.
    int minimumLongSide = 0;
    float scale = 1;  // the decoded image's point scale
};

// Options chosen from what a file's header says, for a read that learns the size of the picture as it
// decodes it.
using DecodeOptionsFor = std::function<DecodeOptions(const ImageInfo&)>;

// Pictures beyond this many pixels are refused before any pixel memory is taken: a crafted header must not
// make us allocate gigabytes.
inline constexpr int64_t kMaximumImagePixels = 100'000'000;

inline constexpr const char* kImageErrorDomain = "graphics.image";

enum class ImageErrorCode {
    Unreadable = 1,    // the file could not be opened or read
    Corrupt = 2,       // not a picture we understand, damaged or truncated
    TooLarge = 3,      // more than kMaximumImagePixels
    EncodeFailed = 4,  // the encoder refused the pixels
};

// Pixels for a decoder, or nullptr and a TooLarge error when the memory cannot be had. Inside a decode's
// DecodeMemoryBudget scope the pixels are counted there first, which may wait for room.
ImagePtr allocateDecodedImage(int pixelWidth, int pixelHeight, const DecodeOptions& options,
                              ImageOrientation orientation, foundation::ErrorPtr* error);

inline foundation::ErrorPtr makeImageError(ImageErrorCode code, std::string description) {
    return foundation::makeError(kImageErrorDomain, int(code), std::move(description));
}

// Hands the error to a caller that asked for it (`out` may be null).
inline void setError(foundation::ErrorPtr* out, foundation::ErrorPtr error) {
    if (out) *out = std::move(error);
}

// The decoders' Corrupt error, with what the library or the check said.
foundation::ErrorPtr corruptImageError(const std::string& detail);
// The decoders' TooLarge error for a header that declares more than kMaximumImagePixels.
foundation::ErrorPtr tooLargeImageError(int64_t width, int64_t height);
// Whether an error from the image readers says the picture is beyond their size limit: a whole
// picture, never to be called damaged.
bool isTooLargeImageError(const foundation::ErrorPtr& error);

}  // namespace graphics
