/*
 * Resolves and keeps the size variant of a picture lens's shipped pictures. The size string sits
 * behind a mutex, and chooseDefaultSizeIfUnset fills in 480x640 and the matching size only when no
 * string is set yet. pictureNamed puts that string into a name pattern, finds the file in the
 * "lenses" resource folder and decodes it as RGBA. processedPictureSource wraps the result in a
 * picture source and processes it once.
 */
#include "effects/LSPictureLens.h"

#include "platform/foundation/Bundle.h"
#include "platform/gpu/PictureSource.h"
#include "platform/graphics/ImageCoding.h"
#include "platform/graphics/ImageFile.h"

namespace {

constexpr const char* kPictureFolder = "lenses";
constexpr const char* kDefaultSizeString = "480x640";
constexpr graphics::Size kDefaultSize{480, 640};

}  // namespace

std::string LSPictureLens::sizeString() const {
    std::lock_guard lock(sizeStringMutex_);
    return sizeString_;
}

void LSPictureLens::setSizeString(const std::string& widthXHeight) {
    std::lock_guard lock(sizeStringMutex_);
    sizeString_ = widthXHeight;
}

void LSPictureLens::chooseDefaultSizeIfUnset() {
    if (!sizeString().empty()) return;
    setSizeString(kDefaultSizeString);
    setSize(kDefaultSize);
}

graphics::ImagePtr LSPictureLens::pictureNamed(const std::string& pattern) const {
    std::string name = pattern;
    // Only the first "%@" is replaced: "quil_%@.png" with "480x640" gives "quil_480x640.png".
    if (const auto at = name.find("%@"); at != std::string::npos) name.replace(at, 2, sizeString());
    const auto path = foundation::Bundle::mainBundle().pathForResource(name, "", kPictureFolder);
    if (!path) return nullptr;
    // Straight alpha, as the file stores it: the face-in-hole shader weighs the colours itself.
    graphics::DecodeOptions options;
    options.format = graphics::PixelFormat::RGBA;
    return graphics::ImageFile::readResource(*path, options);
}

std::shared_ptr<gpu::PictureSource> LSPictureLens::processedPictureSource(const std::string& pattern) const {
    auto source = gpu::PictureSource::create(pictureNamed(pattern), true);
    if (source) source->processImage();
    return source;
}
