/*
 * Opens a picture file read-only, records its status at opening and tells its type from the first
 * bytes. Later it copies the file while checking that it is still the same one. open accepts only
 * regular files. copyTo copies size() bytes with copyFileContent and then calls isUnchanged, which
 * compares both the open descriptor and the path against the recorded status.
 */
#include "platform/services/PictureFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/foundation/AtomicFile.h"
#include "platform/graphics/ImageFile.h"
#include "platform/services/FileContentCopy.h"

namespace services {

namespace {

foundation::ErrorPtr pictureFileError(PictureFile::Code code, const std::string& description) {
    return foundation::makeError(PictureFile::kErrorDomain, code, description);
}

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The same file, not written, truncated, renamed or removed since `then`: a write moves the modification
// time, and anything done to the file at all moves its status-change time, which no program can set back.
bool sameFileAsThen(const struct stat& now, const struct stat& then) {
    // The st_nlink test catches a file that was removed while still open, which fstat on its
    // descriptor still reports.
    return now.st_dev == then.st_dev && now.st_ino == then.st_ino && now.st_size == then.st_size &&
           now.st_nlink != 0 && sameTime(now.st_mtim, then.st_mtim) && sameTime(now.st_ctim, then.st_ctim);
}

}  // namespace

PictureFile::PictureFile(std::string path, int fd, const struct stat& opened)
    : path_(std::move(path)), fd_(fd), opened_(opened) {
    uint8_t head[8] = {};
    ssize_t n;
    // Retries only on EINTR. A short file gives fewer than eight bytes, and a read error passes an
    // empty span instead of a negative size.
    do n = ::pread(fd_, head, sizeof head, 0);
    while (n < 0 && errno == EINTR);
    type_ = graphics::ImageFile::typeOf(std::span<const uint8_t>(head, size_t(n > 0 ? n : 0)));
}

PictureFile::~PictureFile() {
    ::close(fd_);
}

std::shared_ptr<PictureFile> PictureFile::open(const std::string& path, foundation::ErrorPtr* error) {
    // Without waiting for a writer, and looked at before any byte is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = pictureFileError(Unreadable,
                                      "The file " + path + " could not be opened: " + std::strerror(errno));
        return nullptr;
    }
    struct stat opened {};
    // fstat runs on the descriptor, so the regular-file check applies to the file actually opened,
    // whatever the path names afterwards.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        if (error) *error = pictureFileError(Unreadable, "The file " + path + " is not a plain file.");
        return nullptr;
    }
    return std::shared_ptr<PictureFile>(new PictureFile(path, fd, opened));
}

bool PictureFile::isUnchanged() const {
    struct stat now {};
    struct stat named {};
    // The descriptor check catches writes to the opened file, and the path check catches a rename
    // or a different file put in its place.
    return ::fstat(fd_, &now) == 0 && sameFileAsThen(now, opened_) && ::stat(path_.c_str(), &named) == 0 &&
           sameFileAsThen(named, opened_);
}

foundation::ErrorPtr PictureFile::copyTo(int to, const std::string& toName) const {
    CopyFailure failure = CopyFailure::None;
    // size() is the size at opening, so a file that has grown is copied only up to that length,
    // and the status check then reports it changed.
    const int64_t copied = copyFileContent(fd_, to, size(), &failure);
    // errno is saved at once, before the later calls can overwrite it.
    const int code = errno;
    if (copied < 0 && failure == CopyFailure::Reading)
        return foundation::posixError("cannot read", path_, code);
    if (copied < 0) return foundation::posixError("cannot write", toName, code);
    // A short copy means the file shrank since opening.
    if (copied != size() || !isUnchanged())
        return pictureFileError(Changed, "The file " + path_ + " changed while it was copied.");
    return nullptr;
}

}  // namespace services
