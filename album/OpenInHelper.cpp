/*
 * Prepares album photos for hand-over to other applications through a document interaction
 * controller. For Instagram, pathForInstagram copies the photo whole into the hand-off folder
 * under its stem with the Instagram extension, or reuses a copy already there. The controller then
 * carries the Instagram document type and the caption. Just before sending, prepareSendToInstagram
 * reads the file. Only a hand-off copy smaller than the minimum side is replaced, atomically, by a
 * centred square crop. Plain open-in sharing hands over the album path as it is.
 */
#include "album/OpenInHelper.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "app/CommonFilePath.h"
#include "app/CommonInfo.h"
#include "app/Setting.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Directories.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/DecodeMemoryBudget.h"
#include "platform/graphics/DrawableImage.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/ImageScaling.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/services/DialogPresenter.h"
#include "platform/services/DocumentInteractionController.h"
#include "platform/services/URLHandler.h"

namespace {

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The folder and the last extension go: "a/IMG_1.JPG" gives "IMG_1".
std::string stemOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// True only for a file of ours in the hand-off folder; links and anything elsewhere are never rewritten.
bool isHandOffCopy(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file(path);
    if (file.extension() != std::string(".") + OpenInHelper::kInstagramExtension) return false;
    // The link test comes first because is_regular_file follows links and would accept a link to a
    // regular file.
    if (fs::is_symlink(file, error) || !fs::is_regular_file(file, error)) return false;
    // weakly_canonical resolves ".." and linked folders on both sides, so only a file that really
    // lies inside the hand-off folder matches.
    const fs::path folder = fs::weakly_canonical(file.parent_path(), error);
    if (error) return false;
    return folder == fs::weakly_canonical(OpenInHelper::instagramFolder(), error) && !error;
}

// Scales the picture (loaded at scale 1, so points are pixels) to cover side x side pixels and keeps
// the centre.
graphics::ImagePtr squareCrop(const graphics::Image& image, int side) {
    const graphics::Size shown = image.size();
    // Float division, and the larger factor wins so both sides reach side: a 1000x500 picture with
    // side 612 gives max(0.612, 1.224) = 1.224, hence 1224x612.
    const float ratio = std::max(side / shown.width, side / shown.height);
    // The small offset stops float error such as 612.0001 from rounding up to 613.
    const int width = std::max(side, int(std::ceil(shown.width * ratio - 1e-3f)));
    const int height = std::max(side, int(std::ceil(shown.height * ratio - 1e-3f)));
    auto resized = graphics::resizeImage(image, width, height, graphics::InterpolationQuality::High);
    if (!resized) return nullptr;
    // The surplus lies along the longer side: for 1224x612 the crop starts at x = 306, y = 0.
    const graphics::Rect crop = side < width
                                    ? graphics::Rect::make(std::round((width - side) / 2.0f), 0, side, side)
                                    : graphics::Rect::make(0, std::round((height - side) / 2.0f), side, side);
    return graphics::cropBitmap(resized, crop);
}

}  // namespace

std::string OpenInHelper::instagramFolder() {
    return CommonFilePath::cacheDirectory() + "/" + kInstagramFolderName;
}

bool OpenInHelper::instagramAvailable() {
    return services::URLHandler::canOpenURL(kInstagramURL);
}

std::optional<std::string> OpenInHelper::pathForInstagram(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    const std::string folder = instagramFolder();
    // The result is not checked; a folder that cannot be made shows up as a failed write below.
    foundation::Directories::createDirectory(folder);
    const std::string destination = folder + "/" + stemOf(*path) + "." + kInstagramExtension;
    // Copies only ever appear under their name whole (below), so one found there is complete.
    if (exists(destination)) return destination;

    const auto bytes = foundation::readFile(*path);
    // A non-null result from writeFileAtomically means failure, as in prepareSendToInstagram. In
    // that case, and when the album file cannot be read, the album path itself is returned, which
    // prepareSendToInstagram will not rewrite.
    if (!bytes || foundation::writeFileAtomically(destination, *bytes)) return path;
    Setting::sharedInstance()->setClearCacheNeeded(true);
    return destination;
}

std::shared_ptr<services::DocumentInteractionController>
OpenInHelper::photoInteractionControllerInstagramSupportedWithPath(const std::optional<std::string>& path,
                                                                   const std::string& caption) {
    // Without Instagram the album path goes straight to the controller, still with the Instagram
    // type and caption.
    const std::optional<std::string> target = instagramAvailable() ? pathForInstagram(path) : path;
    if (!target) return nullptr;
    auto controller = services::DocumentInteractionController::create(*target);
    controller->setUTI(kInstagramUTI);
    controller->setAnnotation({{kInstagramCaptionKey, caption}});
    return controller;
}

std::shared_ptr<services::DocumentInteractionController> OpenInHelper::photoInteractionControllerWithPath(
    const std::optional<std::string>& path) {
    if (!path) return nullptr;
    auto controller = services::DocumentInteractionController::create(*path);
    controller->setUTI(kJpegUTI);
    return controller;
}

bool OpenInHelper::presentOpenInMenu(services::DocumentInteractionController& controller,
                                     const std::shared_ptr<ui::View>& anchor) {
    if (controller.presentOpenInMenu(anchor, true)) return true;
    // With no dialog presenter there is no alert, and the answer is still false.
    if (auto presenter = services::DialogPresenter::current())
        presenter->showAlert(foundation::localizedString("Open In"),
                             foundation::localizedString("No application can open this photo."),
                             foundation::localizedString("OK"));
    return false;
}

bool OpenInHelper::prepareSendToInstagram(const services::DocumentInteractionController& controller) {
    const std::string& path = controller.path();
    graphics::ImagePtr image;
    {
        // The user waits for the hand-off: it goes before the thumbnails still waiting for decode memory.
        const graphics::DecodeMemoryBudget::Scope memory(graphics::DecodeMemoryBudget::Priority::User);
        // The priority scope ends as soon as the read is done, before the size check and crop.
        image = graphics::ImageFile::read(path);
    }
    if (!image) return false;
    const graphics::Size size = image->size();
    // A picture already large enough on both sides is sent unchanged, whatever folder it is in.
    if (size.width >= kInstagramMinimumSide && size.height >= kInstagramMinimumSide) return true;
    // Never touch an album photo: only our own hand-off copies may become the square crop.
    if (!isHandOffCopy(path)) return false;

    // A screen scale of 2 gives a square of 1224 pixels; scales below 1 count as 1, giving 612.
    const float scale = std::max(1.0f, CommonInfo::mainScreenScale());
    // A narrow panorama longer than can be drawn is cropped from a shrunk copy: the square is far smaller.
    const auto drawable = graphics::shrinkToDrawable(image);
    if (!drawable) return false;
    const auto square = squareCrop(*drawable, int(std::lround(kInstagramMinimumSide * scale)));
    if (!square) return false;
    const auto bytes = graphics::JpegCodec::encode(*square, kInstagramQuality);
    if (bytes.empty()) return false;
    // Ready only when the atomic write reports no error.
    return foundation::writeFileAtomically(
               path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) == nullptr;
}

bool OpenInHelper::willSendInstagram(const std::string& applicationIdentifier) {
    return applicationIdentifier.ends_with(kInstagramAppSuffix);
}
