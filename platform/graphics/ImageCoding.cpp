#include "platform/graphics/ImageCoding.h"

#include <new>

namespace graphics {

ImagePtr allocateDecodedImage(int pixelWidth, int pixelHeight, const DecodeOptions& options,
                              ImageOrientation orientation, foundation::ErrorPtr* error) {
    try {
        return Image::createForOverwrite(pixelWidth, pixelHeight, options.format, options.scale, orientation);
    } catch (const std::bad_alloc&) {
        // Within the pixel limit but beyond what this machine can give right now.
        if (error)
            *error = makeImageError(ImageErrorCode::TooLarge, "There is not enough memory for this picture.");
        return nullptr;
    }
}

foundation::ErrorPtr corruptImageError(const std::string& detail) {
    return makeImageError(ImageErrorCode::Corrupt, "The picture could not be read: " + detail);
}

foundation::ErrorPtr tooLargeImageError(int64_t width, int64_t height) {
    return makeImageError(ImageErrorCode::TooLarge, "The picture is too large to open (" +
                                                        std::to_string(width) + " by " +
                                                        std::to_string(height) + " pixels).");
}

}  // namespace graphics
