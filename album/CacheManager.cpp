/*
 * Keeps image files made from album photos under the caches folder, one file per key inside a
 * named subfolder. Every read, write and removal first turns key and subfolder into a path through
 * cacheBasePathWithSubPath, which makes the subfolder on demand. If the folder cannot be made,
 * each call gives an empty answer or does nothing. Images are stored as JPEG at the current
 * compressionQuality and decoded at the current imageScale. Decode failures are remembered only in
 * memory, keyed by entry path with the photo's size and modification time, and removing an entry
 * forgets its failure.
 */
#include "album/CacheManager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>

#include "app/CommonFilePath.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Directories.h"
#include "platform/foundation/ProcessWide.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/JpegCodec.h"

// The constructor is private, so the instance is built with new inside the factory rather than
// with make_shared.
std::shared_ptr<CacheManager> CacheManager::defaultManager() {
    return foundation::processWide([] { return std::shared_ptr<CacheManager>(new CacheManager()); });
}

std::optional<std::string> CacheManager::cacheBasePathWithSubPath(const std::string& subpath) const {
    // The folder is looked up on every call, and creation is tried whenever stat fails for any
    // reason.
    const std::string path = CommonFilePath::cacheDirectory() + "/" + subpath;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return path;
    if (!foundation::Directories::createDirectory(path)) return std::nullopt;
    return path;
}

std::optional<std::string> CacheManager::entryPath(const std::string& key, const std::string& subpath) const {
    auto base = cacheBasePathWithSubPath(subpath);
    if (!base) return std::nullopt;
    return *base + "/" + key;
}

graphics::ImagePtr CacheManager::cachedImageForKey(const std::string& key, const std::string& subpath) const {
    const auto data = cachedDataForKey(key, subpath);
    if (!data) return nullptr;
    graphics::DecodeOptions options;
    const float scale = imageScale();
    // A scale at or below 1 decodes at 1: an imageScale of 0.5 decodes at 1, and one of 2 decodes
    // at 2.
    options.scale = scale > 1 ? scale : 1;
    return graphics::ImageFile::decode(*data, options);
}

void CacheManager::cacheImage(const graphics::Image& image, const std::string& key,
                              const std::string& subpath) {
    const auto bytes = graphics::JpegCodec::encode(image, compressionQuality());
    // An image the codec cannot encode gives no bytes and leaves any existing entry untouched.
    if (!bytes.empty()) cacheData(bytes, key, subpath);
}

bool CacheManager::cacheImageOfFile(const graphics::Image& image, const std::string& key,
                                    const std::string& subpath, const std::string& sourcePath) {
    struct stat info {};
    if (::lstat(sourcePath.c_str(), &info) != 0) return false;
    cacheImage(image, key, subpath);
    // Looked at again once the entry is in place: a deletion that removed the entries before this write
    // has removed the file by now (the album removes the photo first, then its entries).
    if (::lstat(sourcePath.c_str(), &info) == 0) return true;
    // The photo disappeared while the entry was being written, so the fresh entry and any
    // remembered failure for it are dropped.
    removeCacheForKey(key, subpath);
    return false;
}

std::optional<std::vector<uint8_t>> CacheManager::cachedDataForKey(const std::string& key,
                                                                   const std::string& subpath) const {
    const auto path = entryPath(key, subpath);
    if (!path) return std::nullopt;
    const auto bytes = foundation::readFile(*path);
    if (!bytes) return std::nullopt;
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

void CacheManager::cacheData(const std::vector<uint8_t>& data, const std::string& key,
                             const std::string& subpath) {
    const auto path = entryPath(key, subpath);
    if (!path) return;
    foundation::writeFileAtomically(*path,
                                    std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                                    foundation::Durability::Rebuildable);
}

std::optional<CacheManager::SourceVersion> CacheManager::versionOfFile(const std::string& sourcePath) {
    struct stat info {};
    if (::stat(sourcePath.c_str(), &info) != 0) return std::nullopt;
    // Size and modification time together, the time as whole nanoseconds: 3 seconds and 250
    // nanoseconds give 3000000250. A rewrite that keeps both the same compares equal.
    return SourceVersion{int64_t(info.st_size),
                         int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

void CacheManager::rememberFailureForKey(const std::string& key, const std::string& subpath,
                                         SourceVersion version) {
    const auto path = entryPath(key, subpath);
    if (!path) return;
    std::lock_guard lock(failuresMutex_);
    failures_[*path] = version;
}

bool CacheManager::hasFailedForKey(const std::string& key, const std::string& subpath,
                                   SourceVersion version) const {
    const auto path = entryPath(key, subpath);
    if (!path) return false;
    std::lock_guard lock(failuresMutex_);
    const auto failure = failures_.find(*path);
    // A photo whose size or time changed since its failure compares unequal, so it is reported as
    // not failed and gets decoded again.
    return failure != failures_.end() && failure->second == version;
}

bool CacheManager::removeCacheForKey(const std::string& key, const std::string& subpath) {
    const auto path = entryPath(key, subpath);
    if (!path) return false;
    {
        std::lock_guard lock(failuresMutex_);
        // The failure is forgotten before the file is looked at, so it goes even when there is no
        // file.
        failures_.erase(*path);
    }
    struct stat info {};
    if (::lstat(path->c_str(), &info) != 0) return false;
    ::unlink(path->c_str());
    return true;
}

std::int32_t CacheManager::removeCacheSubpath(const std::string& subpath) {
    const auto base = cacheBasePathWithSubPath(subpath);
    if (!base) return 0;
    const auto entries = CommonFilePath::contentsSortedByModDate(*base);
    if (!entries) return 0;
    std::int32_t removed = 0;
    for (const auto& entry : *entries) {
        std::error_code error;
        // remove_all takes a nested folder whole but counts it as one removal; an entry counts
        // only when something went and no error was reported.
        if (std::filesystem::remove_all(*base + "/" + entry.path, error) > 0 && !error) ++removed;
    }
    return removed;
}
