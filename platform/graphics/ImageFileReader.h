#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"

namespace graphics {

// Reads a picture file for its decoder. Only a plain file is opened (a pipe or a device is refused at
// once), nothing past the size the file had when it was opened is read, and what is read goes into one
// buffer that never grows by copying. JPEG segments and PNG chunks that no decoder looks at (comments,
// text, colour profiles, other programs' private data, EXIF segments after the first) are passed over
// unread: a few kilobytes of picture padded to hundreds of megabytes costs its few kilobytes. A JPEG's
// EXIF segment whose length is broken is left out up to its real end, as JpegSegmentWalker finds it,
// before anything in it can pass for the end of the picture. Where the file's layout is not what the
// format says, the whole file is read as it is, and the decoder says what is wrong with it. Used by one
// thread.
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

    // At most `limit` bytes from the start of the file.
    std::optional<std::vector<uint8_t>> readPrefix(size_t limit, foundation::ErrorPtr* error);
    // The bytes a decoder reads: the file less the parts no decoder looks at.
    std::optional<std::vector<uint8_t>> readDecodable(foundation::ErrorPtr* error);

private:
    ImageFileReader(int fd, int64_t size) : fd_(fd), size_(size) {}
    std::optional<std::vector<uint8_t>> readWhole(foundation::ErrorPtr* error);

    int fd_ = -1;
    int64_t size_ = 0;
};

}  // namespace graphics
