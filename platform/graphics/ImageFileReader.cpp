#include "platform/graphics/ImageFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/graphics/ByteSource.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/JpegSegmentWalker.h"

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

// The file through a small window, never past the size it had when opened: a file that grows meanwhile
// is read as it was, one that shrinks simply ends sooner.
class FileByteSource : public ByteSource {
public:
    FileByteSource(int fd, int64_t size) : fd_(fd), size_(uint64_t(size)) {}

    bool failed() const { return failed_; }

    uint64_t size() const override { return size_; }
    std::span<const uint8_t> bytesFrom(uint64_t offset) override {
        if (offset >= start_ && offset < start_ + length_)
            return {buffer_.data() + (offset - start_), size_t(start_ + length_ - offset)};
        if (offset >= size_ || failed_) return {};
        // Reading on from the window streams the file; a jump, over a segment or chunk that no one reads
        // or to look ahead, takes only what a few headers need.
        const size_t wanted = offset == start_ + length_ ? kWindow : kGlance;
        const ssize_t n =
            readAt(fd_, buffer_.data(), size_t(std::min<uint64_t>(wanted, size_ - offset)), int64_t(offset));
        if (n < 0) failed_ = true;
        if (n <= 0) {
            size_ = offset;
            length_ = 0;
            return {};
        }
        start_ = offset;
        length_ = size_t(n);
        return {buffer_.data(), length_};
    }

private:
    static constexpr size_t kWindow = 64 * 1024;
    static constexpr size_t kGlance = 4 * 1024;
    int fd_;
    uint64_t size_;
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(kWindow);
    uint64_t start_ = 0;  // of the window
    size_t length_ = 0;
    bool failed_ = false;
};

enum class Walk { Done, Unusual };

// APP2 to APP13 and APP15 (colour profiles, other programs' data) and comments. APP0 (JFIF) and APP14
// (Adobe's, which says how the colours are coded) are read, and of APP1 the first EXIF segment, which holds
// the orientation; other APP1 segments (more EXIF, XMP) no decoder reads.
bool isUnreadJpegSegment(const JpegSegment& segment) {
    const int marker = segment.marker;
    return (marker >= 0xE2 && marker <= 0xED) || marker == 0xEF || marker == 0xFE ||
           (marker == 0xE1 && !segment.firstExif);
}

// Segment by segment as libjpeg's marker reader goes, copying all but the unread segments, through the
// scans' entropy-coded data up to the end marker, after which nothing is read. An EXIF segment whose
// length is broken is left out up to the real next marker, as the decoder would otherwise lose its way
// there. A file that ends early yields what it holds.
Walk walkJpeg(ByteSource& in, std::vector<uint8_t>& out) {
    JpegSegmentWalker walker(in);
    if (!walker.startOfImage()) return Walk::Unusual;
    out.insert(out.end(), {0xFF, 0xD8});
    const auto append = [&out](std::span<const uint8_t> bytes) {
        out.insert(out.end(), bytes.begin(), bytes.end());
    };
    while (const auto segment = walker.next()) {
        const int marker = segment->marker;
        // Bytes between segments: libjpeg passes over them with a warning, as the whole file shows.
        if (segment->strayBytesBefore) return Walk::Unusual;
        if (marker == 0xD9) {
            out.insert(out.end(), {0xFF, 0xD9});
            return Walk::Done;
        }
        if (segment->length < 2) return Walk::Unusual;
        if (segment->brokenExif || isUnreadJpegSegment(*segment)) continue;
        out.insert(out.end(),
                   {0xFF, uint8_t(marker), uint8_t(segment->length >> 8), uint8_t(segment->length)});
        if (!walker.read(segment->start + 4, segment->end, append)) return Walk::Done;
        if (marker == 0xDA && !walker.passEntropyCodedData(append)) return Walk::Done;
    }
    return Walk::Done;
}

// The ancillary chunks libpng reads by default; every other one (text, private data) it passes over.
bool isReadPngChunk(const uint8_t* type) {
    static constexpr const char* kRead[] = {"bKGD", "cHRM", "gAMA", "hIST", "iCCP", "oFFs",
                                            "pHYs", "sBIT", "sRGB", "tIME", "tRNS"};
    if ((type[0] & 0x20) == 0) return true;  // critical
    return std::any_of(std::begin(kRead), std::end(kRead),
                       [type](const char* name) { return std::memcmp(type, name, 4) == 0; });
}

// Appends the bytes from `from` to `to`; false when the file ends first (what there was is appended).
bool copy(ByteSource& in, uint64_t from, uint64_t to, std::vector<uint8_t>& out) {
    while (from < to) {
        const auto bytes = in.bytesFrom(from);
        if (bytes.empty()) return false;
        const size_t count = size_t(std::min<uint64_t>(bytes.size(), to - from));
        out.insert(out.end(), bytes.begin(), bytes.begin() + long(count));
        from += count;
    }
    return true;
}

// Chunk by chunk up to the end chunk, after which nothing is read. Chunks before the header are copied
// whatever they are: libpng refuses such a file, and so it must stay.
Walk walkPng(ByteSource& in, std::vector<uint8_t>& out) {
    if (!copy(in, 0, 8, out)) return Walk::Done;
    uint64_t at = 8;
    bool headerSeen = false;
    while (true) {
        std::vector<uint8_t> head;
        if (!copy(in, at, at + 8, head)) {
            out.insert(out.end(), head.begin(), head.end());
            return Walk::Done;
        }
        const uint32_t length =
            uint32_t(head[0]) << 24 | uint32_t(head[1]) << 16 | uint32_t(head[2]) << 8 | head[3];
        if (length > 0x7FFFFFFFu) return Walk::Unusual;
        const uint8_t* type = head.data() + 4;
        const uint64_t end = at + 8 + length + 4;
        if (headerSeen && !isReadPngChunk(type)) {
            if (end > in.size()) return Walk::Done;
            at = end;
            continue;
        }
        headerSeen = headerSeen || std::memcmp(type, "IHDR", 4) == 0;
        out.insert(out.end(), head.begin(), head.end());
        if (!copy(in, at + 8, end, out)) return Walk::Done;
        if (std::memcmp(type, "IEND", 4) == 0) return Walk::Done;
        at = end;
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
    FileByteSource source(fd_, size_);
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
