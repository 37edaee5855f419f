#include "platform/graphics/ImageCoding.h"

#include <algorithm>
#include <new>

#include "platform/graphics/DecodeMemoryBudget.h"

namespace graphics {

ImagePtr allocateDecodedImage(int pixelWidth, int pixelHeight, const DecodeOptions& options,
                              ImageOrientation orientation, foundation::ErrorPtr* error) {
    // Counted in the running decode's budget, so that a decoder is bounded without knowing of it.
    if (auto* decode = DecodeMemoryBudget::Scope::current())
        decode->reservePixels(size_t(std::max(pixelWidth, 0)) * size_t(std::max(pixelHeight, 0)) * 4);
    try {
        return Image::createForOverwrite(pixelWidth, pixelHeight, options.format, options.scale, orientation);
    } catch (const std::bad_alloc&) {
        // Within the pixel limit but beyond what this machine can give right now.
        setError(error,
                 makeImageError(ImageErrorCode::TooLarge, "There is not enough memory for this picture."));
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

bool isTooLargeImageError(const foundation::ErrorPtr& error) {
    return error && error->domain() == kImageErrorDomain && error->code() == int(ImageErrorCode::TooLarge);
}

}  // namespace graphics
