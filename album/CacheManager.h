#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"

// Cache subfolders: grid thumbnails, and quick-view previews (emptied when the application goes to
// the background).
inline constexpr const char* kThumbCacheSubpath = "_thumb";
inline constexpr const char* kPreviewCacheSubpath = "_preview";

// Images derived from album photos, kept as JPEG files in subfolders of the caches folder under the
// photo's file name. Usable from any thread: every entry is written atomically, so a reader sees an
// old or a new whole file, and the remembered failures are guarded by their own lock.
class CacheManager {
public:
    static std::shared_ptr<CacheManager> defaultManager();

    // The entry decoded, at imageScale when that is above 1; nothing when there is no entry.
    graphics::ImagePtr cachedImageForKey(const std::string& key, const std::string& subpath) const;
    // Stores the image as JPEG at compressionQuality; failures are ignored (the next load tries again).
    void cacheImage(const graphics::Image& image, const std::string& key, const std::string& subpath);
    // Stores an image made from the file at sourcePath, only while that file exists: a photo deleted while
    // its thumbnail was being made leaves no thumbnail behind. Answers whether the entry is stored.
    bool cacheImageOfFile(const graphics::Image& image, const std::string& key, const std::string& subpath,
                          const std::string& sourcePath);
    std::optional<std::vector<uint8_t>> cachedDataForKey(const std::string& key,
                                                         const std::string& subpath) const;
    void cacheData(const std::vector<uint8_t>& data, const std::string& key, const std::string& subpath);
    // A photo file as it is now, to tell whether it changed since an image of it failed.
    struct SourceVersion {
        int64_t size = 0;
        int64_t modifiedNanoseconds = 0;
        bool operator==(const SourceVersion&) const = default;
    };
    // Nothing when the file does not exist.
    static std::optional<SourceVersion> versionOfFile(const std::string& sourcePath);
    // Remembers, in memory, that no image could be made for the entry from this version of its photo, so
    // that a damaged photo is not decoded again at every showing; a changed photo gets another try.
    void rememberFailureForKey(const std::string& key, const std::string& subpath, SourceVersion version);
    bool hasFailedForKey(const std::string& key, const std::string& subpath, SourceVersion version) const;

    // True when the entry existed (whether or not it could be removed); forgets a remembered failure too.
    bool removeCacheForKey(const std::string& key, const std::string& subpath);
    // Removes every entry of the subfolder; answers how many removals succeeded.
    std::int32_t removeCacheSubpath(const std::string& subpath);
    // The subfolder, created when absent; nothing when it cannot be made.
    std::optional<std::string> cacheBasePathWithSubPath(const std::string& subpath) const;

    float compressionQuality() const { return compressionQuality_.load(); }
    void setCompressionQuality(float q) { compressionQuality_.store(q); }
    float imageScale() const { return imageScale_.load(); }
    void setImageScale(float s) { imageScale_.store(s); }

private:
    CacheManager() = default;
    std::optional<std::string> entryPath(const std::string& key, const std::string& subpath) const;

    std::atomic<float> compressionQuality_{0.7f};
    std::atomic<float> imageScale_{1.0f};
    mutable std::mutex failuresMutex_;
    std::map<std::string, SourceVersion> failures_;  // by entry path; guarded by failuresMutex_
};
