#include "album/AlbumManager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "album/CacheManager.h"
#include "app/CommonString.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Directories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ProcessWide.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/services/DialogPresenter.h"
#include "platform/services/ExclusiveFile.h"
#include "platform/services/PhotoLibrary.h"

namespace {

constexpr const char* kAlbumExtension = "jpg";
// A photo write takes well under a second; an hour-old temporary file belongs to nobody.
constexpr double kStaleTemporaryFileAge = 3600;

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
    if (!removed && error) {
        const int code = errno;
        *error = foundation::makeError(
            "AlbumManager", code,
            foundation::format(foundation::localizedString("The photo \u201c%@\u201d cannot be deleted: %@."),
                               lastPathComponent(fullPath), std::string(std::strerror(code))));
    }
    const std::string key = lastPathComponent(fullPath);
    auto cache = CacheManager::defaultManager();
    cache->removeCacheForKey(key, kThumbCacheSubpath);
    cache->removeCacheForKey(key, kPreviewCacheSubpath);
    return removed;
}

bool AlbumManager::saveToCameraRollWithFullPath(const std::optional<std::string>& fullPath) {
    if (!fullPath) return false;
    auto image = graphics::ImageFile::read(*fullPath);
    if (!image) return false;
    return saveToCameraRollWithImage(image);
}

bool AlbumManager::saveToCameraRollWithImage(const graphics::ImagePtr& image) {
    auto library = services::PhotoLibrary::create();
    const std::string album = foundation::localizedString("NUVEL_AppTitle");
    const foundation::ErrorPtr error = library->synchronizedSaveImage(image, album);
    if (error) showErrorAlert(error);
    return error == nullptr;
}
