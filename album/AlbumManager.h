#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommonFilePath.h"
#include "platform/foundation/Error.h"
#include "platform/graphics/Image.h"

// Called once a photo is written: the file's full path (also when the write failed) and the error,
// nullptr on success. Runs on the writing thread.
using AlbumWriteCompletionBlock = std::function<void(const std::string& path, foundation::ErrorPtr error)>;

// The application's photo store: every photo is a JPEG file directly in the documents folder, named
// by the moment it was written ("yyyyMMdd_HHmmss_SSS.jpg"). Lists, deletes and copies into the
// photo library go through here. Used from any thread: it keeps no state but the atomic quality,
// and its failure alerts are shown on the main queue.
class AlbumManager {
public:
    static std::shared_ptr<AlbumManager> defaultManager();

    // "yyyyMMdd_HHmmss_SSS.jpg" for now.
    std::string newFileName() const;
    // The documents folder joined with a fresh newFileName().
    std::string newFilePathString() const;

    // Writes the image as a new album file and calls the completion once, before returning, on this
    // thread. A write never replaces an album file: a name already taken gets a suffix ("..._SSS_1.jpg").
    // A failed write's error says "The photo could not be saved." and why, in words for the user.
    // The metadata plays no part.
    void writeImage(const graphics::ImagePtr& image, const std::shared_ptr<const void>& metadata,
                    const AlbumWriteCompletionBlock& completionBlock);

    // The album's photos, newest first: the regular, visible "*.jpg" files of the documents folder.
    // Nothing when the folder cannot be read.
    std::optional<std::vector<FileModDateEntry>> list() const;

    // Removes the temporary files that photo writes cut short by a crash left in the documents folder:
    // only files of the writer's own hidden naming pattern, and only ones old enough that no write still
    // in progress (in this or another process) can own them. Run at start-up; answers how many went.
    int removeStaleTemporaryFiles();

    // Removes the photo, then its cached thumbnail and preview; true only when a file was removed,
    // else the reason in *error when asked for (its code the system's: ENOENT for a photo already gone).
    bool deleteFile(const std::string& fullPath, foundation::ErrorPtr* error = nullptr);
    // Whether a deletion failed only because the photo had already gone: to the user it is deleted.
    static bool isAlreadyGone(const foundation::ErrorPtr& error);
    // The one message for the photos that could not be deleted (deleteFile's errors): the photo, or
    // how many, and why.
    static std::string deletionFailureMessage(const std::vector<foundation::ErrorPtr>& errors);

    // Copies the photo into the photo-library album named by the application's short title, waiting
    // until the copy is done; a failed copy is shown in an alert. The album file goes in unchanged, byte
    // for byte. false, and *error, only when there is no path, the file is not a picture that can be
    // read (the library is not touched then), or it changed while it was copied (nothing of it is left
    // in the library).
    bool saveToCameraRollWithFullPath(const std::optional<std::string>& fullPath,
                                      foundation::ErrorPtr* error = nullptr);
    bool saveToCameraRollWithImage(const graphics::ImagePtr& image);

    float compressionQuality() const { return compressionQuality_.load(); }
    void setCompressionQuality(float quality) { compressionQuality_.store(quality); }

private:
    AlbumManager() = default;
    std::atomic<float> compressionQuality_{0.95f};
};

// A second shared object with nothing to do; kept because its class operation is part of the store.
class AssetsManager {
public:
    static std::shared_ptr<AssetsManager> defaultManager();

private:
    AssetsManager() = default;
};
