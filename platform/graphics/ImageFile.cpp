#include "platform/graphics/ImageFile.h"

#include <cstring>

#include "platform/graphics/DecodeMemoryBudget.h"
#include "platform/graphics/ImageFileReader.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"

namespace graphics {

namespace {

// Far above what a compressed picture of kMaximumImagePixels needs; stops a stray huge file from filling
// memory.
constexpr long kMaximumFileBytes = 1L << 30;
// The headers of nearly every photo (EXIF with its embedded thumbnail included) fit in this.
constexpr size_t kInfoPrefixBytes = 256 * 1024;

std::optional<std::vector<uint8_t>> decodableBytes(ImageFileReader& reader, foundation::ErrorPtr* error) {
    // Asked of the open file before any byte is read: reading a gigabyte only to refuse it takes seconds.
    if (reader.size() > kMaximumFileBytes) {
        setError(error, makeImageError(ImageErrorCode::TooLarge, "The file is too large to be a picture."));
        return std::nullopt;
    }
    return reader.readDecodable(error);
}

}  // namespace

ImageFileType ImageFile::typeOf(std::span<const uint8_t> data) {
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageFileType::JPEG;
    if (data.size() >= 8 && std::memcmp(data.data(), "\x89PNG\r\n\x1a\n", 8) == 0) return ImageFileType::PNG;
    return ImageFileType::Unknown;
}

std::optional<std::vector<uint8_t>> ImageFile::readBytes(const std::string& path,
                                                         foundation::ErrorPtr* error) {
    auto reader = ImageFileReader::open(path, error);
    if (!reader) return std::nullopt;
    return decodableBytes(*reader, error);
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

ImagePtr ImageFile::readResource(const std::string& path, const DecodeOptions& options,
                                 foundation::ErrorPtr* error) {
    const DecodeMemoryBudget::Scope memory(DecodeMemoryBudget::unbounded());  // the decode's scopes join it
    return read(path, options, error);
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
    auto reader = ImageFileReader::open(path, error);
    if (!reader) return std::nullopt;
    auto bytes = reader->readPrefix(kInfoPrefixBytes, error);
    if (!bytes) return std::nullopt;
    if (int64_t(bytes->size()) == reader->size()) return infoOf(*bytes, error);
    foundation::ErrorPtr prefixError;
    if (auto info = infoOf(*bytes, &prefixError)) return info;
    // Unusually long headers: fall back to the whole file.
    if (prefixError && prefixError->code() == int(ImageErrorCode::TooLarge)) {
        setError(error, prefixError);
        return std::nullopt;
    }
    const auto all = decodableBytes(*reader, error);
    if (!all) return std::nullopt;
    return infoOf(*all, error);
}

}  // namespace graphics
