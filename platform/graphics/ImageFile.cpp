#include "platform/graphics/ImageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/graphics/DecodeMemoryBudget.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"

namespace graphics {

namespace {

// Far above what a compressed picture of kMaximumImagePixels needs; stops a stray huge file from filling
// memory.
constexpr long kMaximumFileBytes = 1L << 30;
// The headers of nearly every photo (EXIF with its embedded thumbnail included) fit in this.
constexpr size_t kInfoPrefixBytes = 256 * 1024;

void setError(foundation::ErrorPtr* out, foundation::ErrorPtr error) {
    if (out) *out = std::move(error);
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Only a plain file is read. A pipe or a device named like a photo would hold its reader for ever, or feed
// it without end: it is opened without waiting for a writer and looked at before any byte is read.
File openForReading(const std::string& path, struct stat& status, foundation::ErrorPtr* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        setError(error, makeImageError(ImageErrorCode::Unreadable,
                                       "The file could not be opened: " + std::string(std::strerror(errno))));
        return nullptr;
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        setError(error, makeImageError(ImageErrorCode::Unreadable, "The file is not a plain file."));
        return nullptr;
    }
    File file(::fdopen(fd, "rb"));
    if (!file) {
        ::close(fd);
        setError(error, makeImageError(ImageErrorCode::Unreadable, "The file could not be opened."));
    }
    return file;
}

std::optional<std::vector<uint8_t>> readUpTo(FILE* file, size_t limit, foundation::ErrorPtr* error) {
    std::vector<uint8_t> bytes;
    size_t filled = 0;
    bytes.resize(std::min<size_t>(limit, 64 * 1024));
    while (true) {
        filled += std::fread(bytes.data() + filled, 1, bytes.size() - filled, file);
        if (filled < bytes.size()) break;
        if (bytes.size() >= limit) break;
        bytes.resize(std::min(limit, bytes.size() * 2));
    }
    if (std::ferror(file)) {
        setError(error, makeImageError(ImageErrorCode::Unreadable, "The file could not be read."));
        return std::nullopt;
    }
    bytes.resize(filled);
    return bytes;
}

}  // namespace

ImageFileType ImageFile::typeOf(std::span<const uint8_t> data) {
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageFileType::JPEG;
    if (data.size() >= 8 && std::memcmp(data.data(), "\x89PNG\r\n\x1a\n", 8) == 0) return ImageFileType::PNG;
    return ImageFileType::Unknown;
}

std::optional<std::vector<uint8_t>> ImageFile::readBytes(const std::string& path,
                                                         foundation::ErrorPtr* error) {
    struct stat status {};
    File file = openForReading(path, status, error);
    if (!file) return std::nullopt;
    const auto tooLarge = [error] {
        setError(error, makeImageError(ImageErrorCode::TooLarge, "The file is too large to be a picture."));
        return std::nullopt;
    };
    // Asked of the open file before any byte is read: reading a gigabyte only to refuse it takes seconds.
    // A file that grows meanwhile is still held to the limit while it is read.
    if (status.st_size > kMaximumFileBytes) return tooLarge();
    auto bytes = readUpTo(file.get(), size_t(kMaximumFileBytes) + 1, error);
    if (bytes && bytes->size() > size_t(kMaximumFileBytes)) return tooLarge();
    return bytes;
}

ImagePtr ImageFile::decode(std::span<const uint8_t> data, const DecodeOptions& options,
                           foundation::ErrorPtr* error) {
    const DecodeMemoryBudget::Scope memory;  // counts what either decoder takes while it decodes
    switch (typeOf(data)) {
        case ImageFileType::JPEG:
            return JpegCodec::decode(data, options, error);
        case ImageFileType::PNG:
            return PngCodec::decode(data, options, error);
        case ImageFileType::Unknown:
            break;
    }
    setError(error, makeImageError(ImageErrorCode::Corrupt, "The file is not a JPEG or PNG picture."));
    return nullptr;
}

ImagePtr ImageFile::read(const std::string& path, const DecodeOptions& options, foundation::ErrorPtr* error) {
    const auto bytes = readBytes(path, error);
    if (!bytes) return nullptr;
    return decode(*bytes, options, error);
}

std::optional<ImageInfo> ImageFile::infoOf(std::span<const uint8_t> data, foundation::ErrorPtr* error) {
    switch (typeOf(data)) {
        case ImageFileType::JPEG:
            return JpegCodec::readInfo(data, error);
        case ImageFileType::PNG:
            return PngCodec::readInfo(data, error);
        case ImageFileType::Unknown:
            break;
    }
    setError(error, makeImageError(ImageErrorCode::Corrupt, "The file is not a JPEG or PNG picture."));
    return std::nullopt;
}

std::optional<ImageInfo> ImageFile::readInfo(const std::string& path, foundation::ErrorPtr* error) {
    struct stat status {};
    File file = openForReading(path, status, error);
    if (!file) return std::nullopt;
    auto bytes = readUpTo(file.get(), kInfoPrefixBytes, error);
    if (!bytes) return std::nullopt;
    const bool wholeFile = bytes->size() < kInfoPrefixBytes;
    if (wholeFile) return infoOf(*bytes, error);
    foundation::ErrorPtr prefixError;
    if (auto info = infoOf(*bytes, &prefixError)) return info;
    // Unusually long headers: fall back to the whole file.
    if (prefixError && prefixError->code() == int(ImageErrorCode::TooLarge)) {
        setError(error, prefixError);
        return std::nullopt;
    }
    const auto all = readBytes(path, error);
    if (!all) return std::nullopt;
    return infoOf(*all, error);
}

}  // namespace graphics
