/*
 * Saves pictures into a folder-based photo library and lists what it holds. Each save goes through
 * writeInAlbum, which checks an album name with folderForAlbum, or straight to writeInBackground.
 * On a global queue, writeInBackground builds the content writer, creates the folder, writes a new
 * timestamp-named file and posts the completion to the main queue. Content comes from a
 * FileContent factory: encoded turns a decoded image into JPEG bytes, while
 * synchronizedSaveImageFile copies a PictureFile as it is. The synchronized entry points wrap an
 * asynchronous save in waitForSave, which blocks, or turns the main run loop, until the completion
 * arrives.
 */
#include "platform/services/PhotoLibrary.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Directories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/services/ExclusiveFile.h"
#include "platform/services/PictureFile.h"

namespace services {

namespace {

// Pictures in the library are kept at full quality; the album's own files are the compact copies.
constexpr float kLibraryQuality = 0.95f;

// Every library write error shares one domain and one prefix, and the code is carried through, so
// a caller can still match a POSIX value such as ENOSPC.
foundation::ErrorPtr cannotWrite(const std::string& reason, int code = 0) {
    return foundation::makeError(PhotoLibrary::kErrorDomain, code,
                                 "The photo library cannot be written: " + reason);
}

// A write into `folder` that failed, as the user can act on it: a full disk is said to be one, in the
// folder that was being written, whichever step of the write met it.
foundation::ErrorPtr writeFailure(const foundation::ErrorPtr& error, const std::string& folder) {
    // Only POSIX errors count as a full disk. For example, ENOSPC while writing into /p/Trips
    // becomes "/p/Trips is full (…)" with code ENOSPC, while any other error keeps its own
    // description and code.
    const int code = error->code();
    if (error->domain() == foundation::kPosixErrorDomain && (code == ENOSPC || code == EDQUOT))
        return cannotWrite(folder + " is full (" + std::strerror(code) + ")", code);
    return cannotWrite(error->localizedDescription(), code);
}

}  // namespace

std::shared_ptr<PhotoLibrary> PhotoLibrary::create() {
    return createAtFolder(foundation::Directories::pictures());
}

std::shared_ptr<PhotoLibrary> PhotoLibrary::createAtFolder(std::string rootFolder,
                                                           const NameClaimCalls& calls) {
    return std::shared_ptr<PhotoLibrary>(new PhotoLibrary(std::move(rootFolder), calls));
}

namespace {

// Hidden names are rejected first, so temporary files of a save in progress never appear. The
// extension test ignores case, so "A.JPG" and "b.Png" both count, and a name with no extension
// does not.
bool isPictureFileName(const std::string& name) {
    if (name.empty() || name.front() == '.') return false;
    std::string extension = std::filesystem::path(name).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".jpg" || extension == ".jpeg" || extension == ".png";
}

std::vector<std::string> picturesIn(const std::filesystem::path& folder) {
    std::vector<std::string> paths;
    std::error_code error;
    // The error_code overloads mean a missing or unreadable folder gives an empty list instead of
    // throwing. An entry whose status cannot be read is skipped.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error) && isPictureFileName(entry.path().filename().string()))
            paths.push_back(entry.path().string());
    // Full paths in one folder differ only by file name, so this is a byte-wise order by name, the
    // same on every call.
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace

std::vector<PhotoLibrary::Album> PhotoLibrary::albums() const {
    // The root album has an empty name and always comes first. Its list holds only pictures lying
    // directly in the root, not those inside album folders.
    std::vector<Album> albums{{"", rootFolder_, picturesIn(rootFolder_)}};
    std::vector<Album> named;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(rootFolder_, error)) {
        const std::string name = entry.path().filename().string();
        // Hidden directories are not albums, and plain files in the root are skipped here because
        // they were already listed in the root album.
        if (!name.empty() && name.front() != '.' && entry.is_directory(error))
            named.push_back({name, entry.path().string(), picturesIn(entry.path())});
    }
    // Only the named albums are sorted, so the root entry stays first. The comparison is
    // byte-wise, so "Zoo" comes before "apple".
    std::sort(named.begin(), named.end(), [](const Album& a, const Album& b) { return a.name < b.name; });
    albums.insert(albums.end(), named.begin(), named.end());
    return albums;
}

std::optional<std::string> PhotoLibrary::folderForAlbum(const std::string& albumName) const {
    // An album is one folder directly in the library; a name must not lead anywhere else.
    if (albumName.empty() || albumName == "." || albumName == ".." ||
        albumName.find('/') != std::string::npos || albumName.find('\0') != std::string::npos)
        return std::nullopt;
    // For example, root "/p" and name "Trips" give "/p/Trips". The folder need not exist yet,
    // because writeInBackground creates it.
    return rootFolder_ + "/" + albumName;
}

namespace {

// A decoded picture's file: JPEG at the library's quality.
std::function<FileContentWriter(const std::string&, foundation::ErrorPtr*)> encoded(
    graphics::ImagePtr image) {
    // Encoding waits until the background thread calls this factory, so the JPEG encode never runs
    // on the caller's thread; the folder argument is ignored. A null image returns an empty writer
    // without setting *error, which writeInBackground reports as there being no picture to save.
    return [image = std::move(image)](const std::string&, foundation::ErrorPtr* error) -> FileContentWriter {
        if (!image) return {};
        foundation::ErrorPtr encodeError;
        // The bytes are held by a shared pointer, so copies of the returned writer all use one
        // buffer.
        auto bytes = std::make_shared<const std::vector<uint8_t>>(
            graphics::JpegCodec::encode(*image, kLibraryQuality, &encodeError));
        // An empty encode counts as failure. The codec's own error is preferred, and a generic one
        // is used only when it gives none.
        if (bytes->empty()) {
            *error = encodeError ? encodeError
                                 : foundation::makeError(PhotoLibrary::kErrorDomain, 0,
                                                         "the picture cannot be encoded");
            return {};
        }
        // errno is read right after writeAll fails, before any other call can change it.
        return [bytes](int fd) -> foundation::ErrorPtr {
            if (foundation::writeAll(
                    fd, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())))
                return nullptr;
            return foundation::posixError("cannot write", "the picture", errno);
        };
    };
}

}  // namespace

void PhotoLibrary::writeImageToSavedPhotosAlbum(graphics::ImagePtr image,
                                                graphics::ImageOrientation orientation,
                                                WriteCompletion completion) {
    // The image is re-tagged only when its orientation differs, and its scale is kept. A null
    // image passes through, and the save then fails with no picture to save.
    if (image && image->orientation() != orientation)
        image = image->withScaleAndOrientation(image->scale(), orientation);
    // The root folder is passed as is, so this path never goes through the album-name check.
    writeInBackground(encoded(std::move(image)), "jpg", rootFolder_, std::move(completion));
}

void PhotoLibrary::saveImage(graphics::ImagePtr image, const std::string& albumName, Completion completion) {
    // albumName is always present here, so saveImage always goes through folderForAlbum and never
    // writes into the root.
    writeInAlbum(encoded(std::move(image)), "jpg", albumName, std::move(completion));
}

void PhotoLibrary::writeInAlbum(FileContent content, std::string extension,
                                const std::optional<std::string>& albumName, Completion completion) {
    // Adapts the caller's error-only completion to the URL-taking one that writeInBackground
    // calls; the URL is dropped.
    auto done = [completion = std::move(completion)](const std::string&, foundation::ErrorPtr error) {
        if (completion) completion(std::move(error));
    };
    if (!albumName) {
        writeInBackground(std::move(content), std::move(extension), rootFolder_, std::move(done));
        return;
    }
    auto folder = folderForAlbum(*albumName);
    if (!folder) {
        // A rejected name never touches the disk, but its error still arrives through the main
        // queue, so the completion is asynchronous, as it is for a real save.
        foundation::ErrorPtr error = cannotWrite("\"" + *albumName + "\" is not a usable album name");
        foundation::dispatch::mainQueue().async([done = std::move(done), error] { done({}, error); });
        return;
    }
    writeInBackground(std::move(content), std::move(extension), std::move(folder), std::move(done));
}

void PhotoLibrary::writeInBackground(FileContent content, std::string extension,
                                     std::optional<std::string> folder, WriteCompletion completion) {
    // The task captures calls_ by value and does not capture this, so the write does not depend on
    // the PhotoLibrary still existing when it runs.
    foundation::dispatch::globalQueue().async([content = std::move(content), extension = std::move(extension),
                                               folder = std::move(folder), calls = calls_,
                                               completion = std::move(completion)]() mutable {
        std::string url;
        foundation::ErrorPtr error;
        foundation::ErrorPtr contentError;
        // The factory runs first, so an encode failure is reported before any folder is created.
        const FileContentWriter write = content(*folder, &contentError);
        if (!write) {
            error = cannotWrite(contentError ? contentError->localizedDescription()
                                             : "there is no picture to save");
        } else if (!foundation::Directories::createDirectory(*folder)) {
            error = cannotWrite("the folder " + *folder + " cannot be created");
        } else {
            std::string path;
            // The base name is "IMG_" plus a local-time stamp. On success writeNewFile sets path
            // to the file it wrote, using the library's name-claim calls.
            const foundation::ErrorPtr writeError =
                writeNewFile(*folder, "IMG_" + foundation::localDateTimeStamp(foundation::wallTimeNow()),
                             extension, write, &path, calls);
            // PictureFile errors such as Changed pass through unwrapped, so callers can test their
            // domain and code. Every other error gets the library's domain, and a full-disk
            // message where that applies.
            if (writeError && writeError->domain() == PictureFile::kErrorDomain)
                error = writeError;  // the picture's own, for the caller to tell apart
            else if (writeError)
                error = writeFailure(writeError, *folder);
            else
                url = "file://" + path;
        }
        // url stays empty whenever error is set, so the completion gets either an address or an
        // error.
        foundation::dispatch::mainQueue().async([completion = std::move(completion), url, error] {
            if (completion) completion(url, error);
        });
    });
}

foundation::ErrorPtr PhotoLibrary::synchronizedSaveImage(graphics::ImagePtr image,
                                                         const std::optional<std::string>& albumName) {
    // The orientation is read before the image is moved into the save below. With no image, Up
    // only fills the argument.
    const auto orientation = image ? image->orientation() : graphics::ImageOrientation::Up;
    // The lambda captures by reference, which works because waitForSave calls start before it
    // returns.
    return waitForSave([&](Completion finish) {
        if (albumName) {
            saveImage(std::move(image), *albumName, std::move(finish));
        } else {
            // Passing the image's own orientation means writeImageToSavedPhotosAlbum leaves the
            // image as it is.
            writeImageToSavedPhotosAlbum(
                std::move(image), orientation,
                [finish = std::move(finish)](const std::string&, foundation::ErrorPtr error) {
                    finish(std::move(error));
                });
        }
    });
}

foundation::ErrorPtr PhotoLibrary::synchronizedSaveImageFile(std::shared_ptr<const PictureFile> file,
                                                             const std::optional<std::string>& albumName) {
    // The extension follows the detected type: a PNG keeps .png, and everything else, including an
    // unknown type or a null file, is saved as .jpg.
    const std::string extension = file && file->type() == graphics::ImageFileType::PNG ? "png" : "jpg";
    return waitForSave([&](Completion finish) {
        writeInAlbum(
            [file = std::move(file)](const std::string& folder, foundation::ErrorPtr*) -> FileContentWriter {
                if (!file) return {};
                return [file, folder](int fd) { return file->copyTo(fd, "a new picture in " + folder); };
            },
            extension, albumName, std::move(finish));
    });
}

foundation::ErrorPtr PhotoLibrary::waitForSave(const std::function<void(Completion)>& start) {
    // The state is held through a shared pointer, so the completion keeps it alive whenever it
    // runs.
    struct Shared {
        std::atomic<bool> done{false};
        foundation::ErrorPtr error;
        foundation::dispatch::Semaphore semaphore{0};
    };
    auto shared = std::make_shared<Shared>();
    // Runs on the main thread; the error is written before `done` is published.
    start([shared](foundation::ErrorPtr error) {
        shared->error = std::move(error);
        // The completion both signals the semaphore, for a waiter off the main thread, and sets
        // done, for a main-thread waiter, so either kind of wait ends.
        shared->semaphore.signal();
        shared->done.store(true);
    });

    // A semaphore wait on the main thread would never end, because the completion is queued on the
    // main queue behind it.
    if (foundation::dispatch::isMainThread()) {
        // The completion comes through the main queue, so waiting here must keep draining it.
        const auto done = [shared] { return shared->done.load(); };
        while (!done()) foundation::RunLoop::main().runUntil(done, 3600);
    } else {
        shared->semaphore.wait();
    }
    // This read is ordered after the completion's write of error, through the semaphore or through
    // done.
    return shared->error;
}

}  // namespace services
