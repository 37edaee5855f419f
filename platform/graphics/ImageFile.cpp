#include "platform/graphics/ImageFile.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/ByteSource.h"
#include "platform/graphics/DecodeMemoryBudget.h"
#include "platform/graphics/ImageFileReader.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/JpegStream.h"
#include "platform/graphics/PngCodec.h"
#include "platform/graphics/PngStream.h"

namespace graphics {

namespace {

// Far above what a compressed picture of kMaximumImagePixels needs; stops a stray huge file from costing
// minutes of reading.
constexpr int64_t kMaximumFileBytes = int64_t(1) << 30;

foundation::ErrorPtr notAPicture() {
    return makeImageError(ImageErrorCode::Corrupt, "The file is not a JPEG or PNG picture.");
}

// The type from the first bytes alone.
ImageFileType typeOfSource(ByteSource& source) {
    uint8_t start[8];
    size_t filled = 0;
    while (filled < sizeof start) {
        const auto bytes = source.bytesFrom(filled);
        if (bytes.empty()) break;
        const size_t count = std::min(bytes.size(), sizeof start - filled);
        std::memcpy(start + filled, bytes.data(), count);
        filled += count;
    }
    return ImageFile::typeOf({start, filled});
}

// One walk of the picture's bytes, through two windows on them (JpegStream says why), whether they lie
// in a file or in memory: the two cannot disagree.
ImagePtr decodeFrom(ByteSource& layout, ByteSource& bytes, const DecodeOptionsFor& optionsFor,
                    foundation::ErrorPtr* error) {
    const DecodeMemoryBudget::Scope memory;  // counts what either decoder takes while it decodes
    switch (typeOfSource(bytes)) {
        case ImageFileType::JPEG: {
            JpegStream stream(layout, bytes);
            return JpegCodec::decode(stream, optionsFor, error);
        }
        case ImageFileType::PNG: {
            PngStream stream(bytes);
            return PngCodec::decode(stream, optionsFor, error);
        }
        case ImageFileType::Unknown:
            break;
    }
    setError(error, notAPicture());
    return nullptr;
}

std::optional<ImageInfo> infoFrom(ByteSource& layout, ByteSource& bytes, foundation::ErrorPtr* error) {
    switch (typeOfSource(bytes)) {
        case ImageFileType::JPEG: {
            JpegStream stream(layout, bytes);
            return JpegCodec::readInfo(stream, error);
        }
        case ImageFileType::PNG: {
            PngStream stream(bytes);
            return PngCodec::readInfo(stream, error);
        }
        case ImageFileType::Unknown:
            break;
    }
    setError(error, notAPicture());
    return std::nullopt;
}

// Runs `walk` over two windows on the file. A read that failed is the file's fault, not the picture's:
// it says so, whatever the decoder made of the bytes it did not get.
template <typename Result, typename Walk>
Result walkFile(ImageFileReader& reader, foundation::ErrorPtr* error, const Walk& walk) {
    FileByteSource layout = reader.window(), bytes = reader.window();
    foundation::ErrorPtr walkError;
    Result result = walk(layout, bytes, &walkError);
    if (layout.failed() || bytes.failed()) {
        setError(error, makeImageError(ImageErrorCode::Unreadable, "The file could not be read."));
        return Result{};
    }
    if (!result) setError(error, walkError);
    return result;
}

}  // namespace

ImageFileType ImageFile::typeOf(std::span<const uint8_t> data) {
    // A JPEG is told by its start marker alone: what follows may be a stray byte, which the decoder
    // passes over.
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8) return ImageFileType::JPEG;
    if (data.size() >= 8 && std::memcmp(data.data(), "\x89PNG\r\n\x1a\n", 8) == 0) return ImageFileType::PNG;
    return ImageFileType::Unknown;
}

ImagePtr ImageFile::decode(std::span<const uint8_t> data, const DecodeOptions& options,
                           foundation::ErrorPtr* error) {
    MemoryByteSource layout(data), bytes(data);
    return decodeFrom(
        layout, bytes, [&options](const ImageInfo&) { return options; }, error);
}

ImagePtr ImageFile::read(const std::string& path, const DecodeOptions& options, foundation::ErrorPtr* error) {
    return readWithOptionsFor(
        path, [&options](const ImageInfo&) { return options; }, error);
}

ImagePtr ImageFile::readWithOptionsFor(const std::string& path, const DecodeOptionsFor& optionsFor,
                                       foundation::ErrorPtr* error) {
    auto reader = ImageFileReader::open(path, error);
    if (!reader) return nullptr;
    // Asked of the open file before any byte is read: reading a gigabyte only to refuse it takes seconds.
    if (reader->size() > kMaximumFileBytes) {
        setError(error, makeImageError(ImageErrorCode::TooLarge, "The file is too large to be a picture."));
        return nullptr;
    }
    return walkFile<ImagePtr>(*reader, error,
                              [&](ByteSource& layout, ByteSource& bytes, foundation::ErrorPtr* e) {
                                  return decodeFrom(layout, bytes, optionsFor, e);
                              });
}

ImagePtr ImageFile::readResource(const std::string& path, const DecodeOptions& options,
                                 foundation::ErrorPtr* error) {
    const DecodeMemoryBudget::Scope memory(DecodeMemoryBudget::unbounded());  // the decode's scopes join it
    return read(path, options, error);
}

std::optional<ImageInfo> ImageFile::infoOf(std::span<const uint8_t> data, foundation::ErrorPtr* error) {
    MemoryByteSource layout(data), bytes(data);
    return infoFrom(layout, bytes, error);
}

std::optional<ImageInfo> ImageFile::readInfo(const std::string& path, foundation::ErrorPtr* error) {
    auto reader = ImageFileReader::open(path, error);
    if (!reader) return std::nullopt;
    // The header alone is read, however large the file.
    return walkFile<std::optional<ImageInfo>>(
        *reader, error, [](ByteSource& layout, ByteSource& bytes, foundation::ErrorPtr* e) {
            return infoFrom(layout, bytes, e);
        });
}

}  // namespace graphics
