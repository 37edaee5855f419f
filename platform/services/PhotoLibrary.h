#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/graphics/Image.h"
#include "platform/services/ExclusiveFile.h"

namespace services {

class PictureFile;

// The user's photo library: albums are folders of the pictures directory, and pictures saved into no
// album go into the library's own folder, the pictures directory itself. Saves run off the calling
// thread; every completion is called exactly once, on the main queue.
class PhotoLibrary : public std::enable_shared_from_this<PhotoLibrary> {
public:
    using Completion = std::function<void(foundation::ErrorPtr error)>;
    // The new picture's address (a file URL; empty on failure) and the error.
    using WriteCompletion = std::function<void(const std::string& assetURL, foundation::ErrorPtr error)>;

    // The library at the user's pictures folder (TWINKLENOOK_HOME/Pictures when that is set).
    static std::shared_ptr<PhotoLibrary> create();
    // A library rooted elsewhere; tests give the calls by which a new picture takes its name, to reach
    // what only other file systems (or a full one) do.
    static std::shared_ptr<PhotoLibrary> createAtFolder(
        std::string rootFolder, const NameClaimCalls& calls = NameClaimCalls::system());

    // Pictures that the library shows: the library's own folder (its name empty) and each album folder.
    struct Album {
        std::string name;
        std::string folder;
        std::vector<std::string> photoPaths;  // JPEG and PNG files by name, oldest stamp first
    };
    // The library's own folder first, then the albums by name. Hidden files (a save in progress) are left
    // out.
    std::vector<Album> albums() const;

    const std::string& rootFolder() const { return rootFolder_; }
    // The folder of an album; nothing for a name that is not a plain folder name.
    std::optional<std::string> folderForAlbum(const std::string& albumName) const;

    // Writes the image's bitmap, with `orientation` as its EXIF orientation, into the library's own folder.
    void writeImageToSavedPhotosAlbum(graphics::ImagePtr image, graphics::ImageOrientation orientation,
                                      WriteCompletion completion);
    // Writes the image, with its own orientation, into the album of that name, creating the album's folder
    // when it is absent.
    void saveImage(graphics::ImagePtr image, const std::string& albumName, Completion completion);

    // Saves into the album (or, with no name, the library's own folder) and returns only when the save has
    // finished: the error, or nullptr. On the main thread the main run loop keeps turning meanwhile, so the
    // completion (and any other queued main-thread work) runs; elsewhere the thread simply waits for it.
    foundation::ErrorPtr synchronizedSaveImage(graphics::ImagePtr image,
                                               const std::optional<std::string>& albumName);
    // The same for a picture file, copied byte for byte: nothing is decoded or encoded again, so the copy
    // is the file itself, its EXIF, colour profile and comments included, and the file is never held in
    // memory. A PNG is saved as one. A file no longer as it was when opened is not saved: the error is
    // then the file's own (PictureFile::Changed) and nothing of it is left in the library.
    foundation::ErrorPtr synchronizedSaveImageFile(std::shared_ptr<const PictureFile> file,
                                                   const std::optional<std::string>& albumName);

    static constexpr const char* kErrorDomain = "PhotoLibrary";

private:
    PhotoLibrary(std::string rootFolder, const NameClaimCalls& calls)
        : rootFolder_(std::move(rootFolder)), calls_(calls) {}
    // What writes the file's content into the folder, made on the writing thread before anything is
    // written; empty and *error when it cannot be (a picture that cannot be encoded).
    using FileContent =
        std::function<FileContentWriter(const std::string& folder, foundation::ErrorPtr* error)>;
    void writeInBackground(FileContent content, std::string extension, std::optional<std::string> folder,
                           WriteCompletion completion);
    void writeInAlbum(FileContent content, std::string extension, const std::optional<std::string>& albumName,
                      Completion completion);
    // Starts a save and waits for its completion (see synchronizedSaveImage).
    static foundation::ErrorPtr waitForSave(const std::function<void(Completion)>& start);

    std::string rootFolder_;
    NameClaimCalls calls_;
};

}  // namespace services
