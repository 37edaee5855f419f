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

}  // namespace graphics
