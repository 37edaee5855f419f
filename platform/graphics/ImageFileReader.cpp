#include "platform/graphics/ImageFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/graphics/ImageFile.h"

namespace graphics {

namespace {

foundation::ErrorPtr readFailure() {
    return makeImageError(ImageErrorCode::Unreadable, "The file could not be read.");
}

ssize_t readAt(int fd, uint8_t* into, size_t count, int64_t offset) {
    ssize_t n;
    do n = ::pread(fd, into, count, off_t(offset));
    while (n < 0 && errno == EINTR);
    return n;
}

// The file from its start through a small window, never past the size it had when opened: a file that
// grows meanwhile is read as it was, one that shrinks simply ends sooner.
class Source {
public:
    Source(int fd, int64_t end) : fd_(fd), end_(end) {}

    bool failed() const { return failed_; }

    // The next byte, or -1 at the end of the file.
    int next() {
        if (position_ == length_ && !fill()) return -1;
        return buffer_[position_++];
    }
    // Appends the next `count` bytes; false when the file ends first (what there was is appended).
    bool copy(uint64_t count, std::vector<uint8_t>& out) {
        while (count > 0) {
            if (position_ == length_ && !fill()) return false;
            const size_t n = size_t(std::min<uint64_t>(count, length_ - position_));
            out.insert(out.end(), buffer_.data() + position_, buffer_.data() + position_ + n);
            position_ += n;
            count -= n;
        }
        return true;
    }
    // Passes over the next `count` bytes without reading them; false when the file ends first.
    bool skip(uint64_t count) {
        const size_t buffered = length_ - position_;
        if (count <= buffered) {
            position_ += size_t(count);
            return true;
        }
        count -= buffered;
        position_ = length_ = 0;
        if (count > uint64_t(end_ - offset_)) {
            offset_ = end_;
            return false;
        }
        offset_ += int64_t(count);
        return true;
    }
    // Appends the bytes before the next 0xFF and stops there; false when the file ends first.
    bool copyUpToMarkerByte(std::vector<uint8_t>& out) {
        while (true) {
            if (position_ == length_ && !fill()) return false;
            const uint8_t* start = buffer_.data() + position_;
            const auto* found = static_cast<const uint8_t*>(std::memchr(start, 0xFF, length_ - position_));
            const uint8_t* stop = found ? found : buffer_.data() + length_;
            out.insert(out.end(), start, stop);
            position_ += size_t(stop - start);
            if (found) return true;
        }
    }

private:
    bool fill() {
        if (offset_ >= end_ || failed_) return false;
        const ssize_t n =
            readAt(fd_, buffer_.data(), size_t(std::min<int64_t>(kWindow, end_ - offset_)), offset_);
        if (n < 0) failed_ = true;
        if (n <= 0) {
            end_ = offset_;
            return false;
        }
        position_ = 0;
        length_ = size_t(n);
        offset_ += n;
        return true;
    }

    static constexpr size_t kWindow = 64 * 1024;
    int fd_;
    int64_t end_;
    int64_t offset_ = 0;  // of the byte after the window
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(kWindow);
    size_t position_ = 0, length_ = 0;
    bool failed_ = false;
};

enum class Walk { Done, Unusual };

bool isRestartMarker(int marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

// APP2 to APP13 and APP15 (colour profiles, other programs' data) and comments. APP0 (JFIF), APP1 (EXIF,
// which holds the orientation) and APP14 (Adobe's, which says how the colours are coded) are read.
bool isUnreadJpegSegment(int marker) {
    return (marker >= 0xE2 && marker <= 0xED) || marker == 0xEF || marker == 0xFE;
}

// Segment by segment as libjpeg's marker reader goes, copying all but the unread segments, through the
// scans' entropy-coded data (where 0xFF is followed by a stuffed zero or a restart marker) up to the end
// marker, after which nothing is read. A file that ends early yields what it holds.
Walk walkJpeg(Source& in, std::vector<uint8_t>& out) {
    if (in.next() != 0xFF || in.next() != 0xD8) return Walk::Unusual;
    out.insert(out.end(), {0xFF, 0xD8});
    int pending = -1;  // a marker met at the end of entropy-coded data
    while (true) {
        int marker = pending;
        pending = -1;
        if (marker < 0) {
            const int first = in.next();
            if (first < 0) return Walk::Done;
            // Bytes between segments: libjpeg passes over them with a warning, as the whole file shows.
            if (first != 0xFF) return Walk::Unusual;
            do marker = in.next();
            while (marker == 0xFF);  // fill bytes
            if (marker < 0) return Walk::Done;
        }
        if (marker == 0xD9) {
            out.insert(out.end(), {0xFF, 0xD9});
            return Walk::Done;
        }
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || isRestartMarker(marker))
            return Walk::Unusual;
        const int high = in.next(), low = in.next();
        if (low < 0) return Walk::Done;
        const int length = high << 8 | low;
        if (length < 2) return Walk::Unusual;
        if (isUnreadJpegSegment(marker)) {
            if (!in.skip(uint64_t(length - 2))) return Walk::Done;
            continue;
        }
        out.insert(out.end(), {0xFF, uint8_t(marker), uint8_t(high), uint8_t(low)});
        if (!in.copy(uint64_t(length - 2), out)) return Walk::Done;
        if (marker != 0xDA) continue;  // not a scan
        while (true) {
            if (!in.copyUpToMarkerByte(out)) return Walk::Done;
            in.next();
            int next;
            do next = in.next();
            while (next == 0xFF);
            if (next < 0) {
                out.push_back(0xFF);
                return Walk::Done;
            }
            if (next == 0x00 || isRestartMarker(next)) {
                out.insert(out.end(), {0xFF, uint8_t(next)});
                continue;
            }
            pending = next;
            break;
        }
    }
}

// The ancillary chunks libpng reads by default; every other one (text, private data) it passes over.
bool isReadPngChunk(const uint8_t* type) {
    static constexpr const char* kRead[] = {"bKGD", "cHRM", "gAMA", "hIST", "iCCP", "oFFs",
                                            "pHYs", "sBIT", "sRGB", "tIME", "tRNS"};
    if ((type[0] & 0x20) == 0) return true;  // critical
    return std::any_of(std::begin(kRead), std::end(kRead),
                       [type](const char* name) { return std::memcmp(type, name, 4) == 0; });
}

// Chunk by chunk up to the end chunk, after which nothing is read. Chunks before the header are copied
// whatever they are: libpng refuses such a file, and so it must stay.
Walk walkPng(Source& in, std::vector<uint8_t>& out) {
    if (!in.copy(8, out)) return Walk::Done;
    bool headerSeen = false;
    while (true) {
        std::vector<uint8_t> head;
        if (!in.copy(8, head)) {
            out.insert(out.end(), head.begin(), head.end());
            return Walk::Done;
        }
        const uint32_t length =
            uint32_t(head[0]) << 24 | uint32_t(head[1]) << 16 | uint32_t(head[2]) << 8 | head[3];
        if (length > 0x7FFFFFFFu) return Walk::Unusual;
        const uint8_t* type = head.data() + 4;
        if (headerSeen && !isReadPngChunk(type)) {
            if (!in.skip(uint64_t(length) + 4)) return Walk::Done;
            continue;
        }
        headerSeen = headerSeen || std::memcmp(type, "IHDR", 4) == 0;
        out.insert(out.end(), head.begin(), head.end());
        if (!in.copy(uint64_t(length) + 4, out)) return Walk::Done;
        if (std::memcmp(type, "IEND", 4) == 0) return Walk::Done;
    }
}

}  // namespace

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

std::optional<std::vector<uint8_t>> ImageFileReader::readPrefix(size_t limit, foundation::ErrorPtr* error) {
    std::vector<uint8_t> bytes(size_t(std::min<int64_t>(int64_t(limit), size_)));
    size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = readAt(fd_, bytes.data() + filled, bytes.size() - filled, int64_t(filled));
        if (n < 0) {
            setError(error, readFailure());
            return std::nullopt;
        }
        if (n == 0) break;  // shrunk since it was opened
        filled += size_t(n);
    }
    bytes.resize(filled);
    return bytes;
}

std::optional<std::vector<uint8_t>> ImageFileReader::readWhole(foundation::ErrorPtr* error) {
    return readPrefix(size_t(size_), error);
}

std::optional<std::vector<uint8_t>> ImageFileReader::readDecodable(foundation::ErrorPtr* error) {
    const auto start = readPrefix(8, error);
    if (!start) return std::nullopt;
    const ImageFileType type = ImageFile::typeOf(*start);
    if (type == ImageFileType::Unknown) return readWhole(error);
    std::vector<uint8_t> bytes;
    // Room for the whole file, taken once; only the pages written to cost memory.
    bytes.reserve(size_t(size_));
    Source source(fd_, size_);
    const Walk walk = type == ImageFileType::JPEG ? walkJpeg(source, bytes) : walkPng(source, bytes);
    if (source.failed()) {
        setError(error, readFailure());
        return std::nullopt;
    }
    if (walk == Walk::Unusual) {
        bytes = {};
        return readWhole(error);
    }
    return bytes;
}

}  // namespace graphics
