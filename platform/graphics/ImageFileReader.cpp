#include "platform/graphics/ImageFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/graphics/ImageCoding.h"

namespace graphics {

ImageFileReader::~ImageFileReader() {
    if (fd_ >= 0) ::close(fd_);
}

ImageFileReader::ImageFileReader(ImageFileReader&& other) noexcept : fd_(other.fd_), size_(other.size_) {
    other.fd_ = -1;
}

std::optional<ImageFileReader> ImageFileReader::open(const std::string& path, foundation::ErrorPtr* error) {
    // Opened without waiting for a writer, and looked at before any byte is read: a pipe or a device named
    // like a photo would hold its reader for ever, or feed it without end.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        setError(error, makeImageError(ImageErrorCode::Unreadable,
                                       "The file could not be opened: " + std::string(std::strerror(errno))));
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        setError(error, makeImageError(ImageErrorCode::Unreadable, "The file is not a plain file."));
        return std::nullopt;
    }
    return ImageFileReader(fd, int64_t(status.st_size));
}

}  // namespace graphics
