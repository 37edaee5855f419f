#include "album/AlbumManager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "album/CacheManager.h"
#include "app/CommonString.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Directories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ProcessWide.h"
#include "platform/graphics/DecodeMemoryBudget.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/services/DialogPresenter.h"
#include "platform/services/ExclusiveFile.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/PictureFile.h"

namespace {

constexpr const char* kAlbumExtension = "jpg";
// A photo write takes well under a second; an hour-old temporary file belongs to nobody.
constexpr double kStaleTemporaryFileAge = 3600;

constexpr const char* kAlbumErrorDomain = "AlbumManager";

std::string lastPathComponent(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only finished photos count: temporary files of atomic writes are hidden or carry another ending,
// and folders or links are never photos.
bool isAlbumPhotoName(const std::string& name) {
    const std::string ending = std::string(".") + kAlbumExtension;
    return !name.empty() && name.front() != '.' && name.size() > ending.size() && name.ends_with(ending);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Why an album file could not be written or removed, in words the user can act on; the rarer causes
// keep the system's own wording.
std::string plainReason(int code, const std::string& folder) {
    using foundation::localizedString;
    switch (code) {
        case ENOSPC:
        case EDQUOT:
            return localizedString("The disk is full.");
        case EROFS:
            return localizedString("The disk that holds the album cannot be written to.");
        case EACCES:
        case EPERM:
            return foundation::format(
                localizedString(
                    "This program is not allowed to make changes in the album folder \u201c%@\u201d."),
                folder);
        case ENOENT:
        case ENOTDIR:
            return foundation::format(
                localizedString("The album folder \u201c%@\u201d is missing or is not a folder."), folder);
        case EISDIR:
            return localizedString("A folder has taken the photo\u2019s name.");
        case EBUSY:
        case ETXTBSY:
            return localizedString("Another program is using the photo.");
        case EIO:
            return localizedString("The disk could not be read or written.");
        default:
            return std::string(std::strerror(code)) + ".";
    }
}

// The write's own error, said as the user hears it: that the photo was not saved, and why.
foundation::ErrorPtr saveFailure(const foundation::ErrorPtr& error, const std::string& folder) {
    const std::string reason = error->domain() == foundation::kPosixErrorDomain
                                   ? plainReason(error->code(), folder)
                                   : error->localizedDescription();
    return foundation::makeError(
        error->domain(), error->code(),
        foundation::format(foundation::localizedString("The photo could not be saved. %@"), reason));
}

void showErrorAlert(const foundation::ErrorPtr& error) {
    foundation::dispatch::mainQueue().async([error] {
        if (auto presenter = services::DialogPresenter::current())
            presenter->showAlert(foundation::localizedString("Error"), error->localizedDescription(),
                                 foundation::localizedString("OK"));
    });
}

}  // namespace

std::shared_ptr<AlbumManager> AlbumManager::defaultManager() {
    return foundation::processWide([] { return std::shared_ptr<AlbumManager>(new AlbumManager()); });
}

std::shared_ptr<AssetsManager> AssetsManager::defaultManager() {
    return foundation::processWide([] { return std::shared_ptr<AssetsManager>(new AssetsManager()); });
}

std::string AlbumManager::newFileName() const {
    return CommonString::currentDateTimeString() + "." + kAlbumExtension;
}

std::string AlbumManager::newFilePathString() const {
    return CommonFilePath::documentDirectory() + "/" + newFileName();
}

void AlbumManager::writeImage(const graphics::ImagePtr& image,
                              const std::shared_ptr<const void>& /*metadata*/,
                              const AlbumWriteCompletionBlock& completionBlock) {
    foundation::ErrorPtr error;
    std::vector<uint8_t> bytes;
    if (image)
        bytes = graphics::JpegCodec::encode(*image, compressionQuality(), &error);
    else
        error =
            graphics::makeImageError(graphics::ImageErrorCode::EncodeFailed, "There is no photo to write.");

    const std::string folder = CommonFilePath::documentDirectory();
    const std::string stem = CommonString::currentDateTimeString();
    std::string path = folder + "/" + stem + "." + kAlbumExtension;
    if (!bytes.empty()) {
        // The path of the folder is looked up once per run, but the folder itself can be removed while
        // the application runs; without it every later photo would fail.
        foundation::Directories::createDirectory(folder);
        error = services::writeNewFile(
            folder, stem, kAlbumExtension,
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &path);
    } else if (!error) {
        error =
            graphics::makeImageError(graphics::ImageErrorCode::EncodeFailed, "The photo cannot be encoded.");
    }
    if (error) error = saveFailure(error, folder);
    if (completionBlock) completionBlock(path, error);
}

std::optional<std::vector<FileModDateEntry>> AlbumManager::list() const {
    const std::string folder = CommonFilePath::documentDirectory();
    // The folder's one read gives each entry's kind with its date: no second look at any file.
    return CommonFilePath::contentsSortedByModDate(folder, [](const foundation::DirectoryEntry& entry) {
        return entry.isRegularFile && isAlbumPhotoName(entry.name);
    });
}

int AlbumManager::removeStaleTemporaryFiles() {
    return services::removeStaleTemporaryFiles(CommonFilePath::documentDirectory(), foundation::wallTimeNow(),
                                               kStaleTemporaryFileAge);
}

bool AlbumManager::deleteFile(const std::string& fullPath, foundation::ErrorPtr* error) {
    // The photo goes first: a thumbnail being made meanwhile is written only while the photo exists, and
    // looks again after writing, so the entries removed here cannot come back.
    struct stat info {};
    const bool removed = ::lstat(fullPath.c_str(), &info) == 0 && ::unlink(fullPath.c_str()) == 0;
    const std::string key = lastPathComponent(fullPath);
    if (!removed && error) {
        const int code = errno;
        const std::string reason = code == ENOENT ? foundation::localizedString("It is no longer there.")
                                                  : plainReason(code, folderOf(fullPath));
        *error = foundation::makeError(
            kAlbumErrorDomain, code,
            foundation::format(
                foundation::localizedString("The photo \u201c%@\u201d could not be deleted. %@"), key,
                reason));
    }
    auto cache = CacheManager::defaultManager();
    cache->removeCacheForKey(key, kThumbCacheSubpath);
    cache->removeCacheForKey(key, kPreviewCacheSubpath);
    return removed;
}

bool AlbumManager::isAlreadyGone(const foundation::ErrorPtr& error) {
    return error && error->domain() == kAlbumErrorDomain && error->code() == ENOENT;
}

std::string AlbumManager::deletionFailureMessage(const std::vector<foundation::ErrorPtr>& errors) {
    if (errors.empty()) return {};
    if (errors.size() == 1) return errors.front()->localizedDescription();
    // Each cause once, in the order met: a hundred photos in a folder that cannot be changed have one.
    std::vector<std::string> reasons;
    for (const auto& error : errors) {
        const std::string reason = plainReason(error->code(), CommonFilePath::documentDirectory());
        if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end()) reasons.push_back(reason);
    }
    std::string message = foundation::format(foundation::localizedString("%u photos could not be deleted."),
                                             unsigned(errors.size()));
    for (const auto& reason : reasons) message += " " + reason;
    return message;
}

bool AlbumManager::saveToCameraRollWithFullPath(const std::optional<std::string>& fullPath,
                                                foundation::ErrorPtr* error) {
    if (!fullPath) return false;
    // The photo goes into the library as it is in the album: decoded and encoded again it would lose
    // quality and its EXIF, and a panorama longer than the encoder takes would not go at all; the bytes a
    // decoder reads would leave out its colour profile and comments. It is decoded only to know that it
    // is a whole picture, shrunk as far as the decoder can, and then copied file to file, never held in
    // memory. The file is held open from before the decode to after the copy, which goes into the
    // library only if the file is still what it was when opened, and so what was decoded.
    auto file = services::PictureFile::open(*fullPath, error);
    if (!file) return false;
    graphics::DecodeOptions check;
    check.minimumLongSide = 1;
    {
        // The user waits for the save: it goes before the thumbnails still waiting for decode memory.
        const graphics::DecodeMemoryBudget::Scope memory(graphics::DecodeMemoryBudget::Priority::User);
        if (!graphics::ImageFile::read(*fullPath, check, error)) return false;
    }
    auto library = services::PhotoLibrary::create();
    const std::string album = foundation::localizedString("NUVEL_AppTitle");
    const foundation::ErrorPtr saveError = library->synchronizedSaveImageFile(std::move(file), album);
    if (saveError && saveError->domain() == services::PictureFile::kErrorDomain) {
        if (error) *error = saveError;
        return false;
    }
    if (saveError) showErrorAlert(saveError);
    return true;
}

bool AlbumManager::saveToCameraRollWithImage(const graphics::ImagePtr& image) {
    auto library = services::PhotoLibrary::create();
    const std::string album = foundation::localizedString("NUVEL_AppTitle");
    const foundation::ErrorPtr error = library->synchronizedSaveImage(image, album);
    if (error) showErrorAlert(error);
    return error == nullptr;
}
