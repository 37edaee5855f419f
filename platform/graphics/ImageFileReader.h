#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/graphics/FileByteSource.h"

namespace graphics {

// Opens a picture file for its decoder. Only a plain file is opened (a pipe or a device is refused at
// once), and nothing past the size the file had when it was opened is read. The decoder reads it through
// windows (FileByteSource), a piece at a time, never the whole file. Used by one thread.
class ImageFileReader {
public:
    ~ImageFileReader();
    ImageFileReader(ImageFileReader&& other) noexcept;
    ImageFileReader& operator=(ImageFileReader&&) = delete;
    ImageFileReader(const ImageFileReader&) = delete;

    // nullopt and *error (Unreadable) when the path is missing, unreadable or not a plain file.
    static std::optional<ImageFileReader> open(const std::string& path, foundation::ErrorPtr* error);

    // The size the file had when it was opened.
    int64_t size() const { return size_; }

    // A window on the file, to be used while the reader is open.
    FileByteSource window() const { return FileByteSource(fd_, uint64_t(size_)); }

private:
    ImageFileReader(int fd, int64_t size) : fd_(fd), size_(size) {}

    int fd_ = -1;
    int64_t size_ = 0;
};

}  // namespace graphics
