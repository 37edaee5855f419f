#include "platform/graphics/JpegCodec.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/foundation/Log.h"
#include "platform/graphics/ExifOrientation.h"

namespace graphics {

namespace {

struct HandleDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleDeleter>;

struct BufferDeleter {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

// Our formats map onto TurboJPEG's without a conversion: JPEG has no alpha, so straight and premultiplied
// four-byte layouts differ only in what the encoder ignores.
int tjFormatFor(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA:
        case PixelFormat::RGBAPremultiplied:
            return TJPF_RGBA;
        case PixelFormat::BGRAPremultiplied:
            return TJPF_BGRA;
        case PixelFormat::BGRX:
            return TJPF_BGRX;
    }
    return TJPF_RGBA;
}

foundation::ErrorPtr corrupt(const std::string& detail) {
    return makeImageError(ImageErrorCode::Corrupt, "The picture could not be read: " + detail);
}

void setError(foundation::ErrorPtr* out, foundation::ErrorPtr error) {
    if (out) *out = std::move(error);
}

struct Header {
    int width = 0, height = 0;
};

std::optional<Header> readHeader(void* handle, std::span<const uint8_t> data, foundation::ErrorPtr* error) {
    if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8) {
        setError(error, corrupt("not a JPEG file"));
        return std::nullopt;
    }
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle, data.data(), (unsigned long)data.size(), &width, &height, &subsampling,
                            &colorspace) != 0 ||
        width <= 0 || height <= 0) {
        setError(error, corrupt(tjGetErrorStr2(handle)));
        return std::nullopt;
    }
    if (int64_t(width) * height > kMaximumImagePixels) {
        setError(error, makeImageError(ImageErrorCode::TooLarge, "The picture is too large (" +
                                                                     std::to_string(width) + " by " +
                                                                     std::to_string(height) + " pixels)."));
        return std::nullopt;
    }
    return Header{width, height};
}

}  // namespace

int JpegCodec::shrinkFactorFor(int width, int height, int minimumLongSide) {
    if (minimumLongSide <= 0) return 1;
    const int longSide = std::max(width, height);
    for (int factor : {8, 4, 2}) {
        // TurboJPEG rounds scaled sizes up.
        if ((longSide + factor - 1) / factor >= minimumLongSide) return factor;
    }
    return 1;
}

std::vector<uint8_t> JpegCodec::encode(const Image& image, float quality, foundation::ErrorPtr* error) {
    const int width = image.pixelWidth(), height = image.pixelHeight();
    if (width <= 0 || height <= 0 || !image.pixels()) {
        setError(error, makeImageError(ImageErrorCode::EncodeFailed, "An empty picture cannot be saved."));
        return {};
    }
    Handle handle(tjInitCompress());
    if (!handle) {
        setError(error, makeImageError(ImageErrorCode::EncodeFailed, tjGetErrorStr2(nullptr)));
        return {};
    }
    const int jpegQuality = std::clamp(int(std::lround(std::clamp(quality, 0.0f, 1.0f) * 100)), 1, 100);
    unsigned long capacity = tjBufSize(width, height, TJSAMP_420);
    std::unique_ptr<unsigned char, BufferDeleter> buffer(tjAlloc(int(capacity)));
    unsigned char* out = buffer.get();
    unsigned long size = capacity;
    const int status =
        tjCompress2(handle.get(), image.pixels(), width, int(image.bytesPerRow()), height,
                    tjFormatFor(image.format()), &out, &size, TJSAMP_420, jpegQuality, TJFLAG_NOREALLOC);
    if (status != 0) {
        setError(error, makeImageError(ImageErrorCode::EncodeFailed, tjGetErrorStr2(handle.get())));
        return {};
    }

    // The orientation segment goes after the JFIF header that TurboJPEG always writes first.
    const std::vector<uint8_t> exif = makeExifOrientationSegment(exifFromOrientation(image.orientation()));
    size_t insertAt = 2;
    if (size > 6 && out[2] == 0xFF && out[3] == 0xE0) insertAt = 4 + ((size_t(out[4]) << 8) | out[5]);
    insertAt = std::min<size_t>(insertAt, size);
    std::vector<uint8_t> bytes;
    bytes.reserve(size + exif.size());
    bytes.insert(bytes.end(), out, out + insertAt);
    bytes.insert(bytes.end(), exif.begin(), exif.end());
    bytes.insert(bytes.end(), out + insertAt, out + size);
    return bytes;
}

ImagePtr JpegCodec::decode(std::span<const uint8_t> data, const DecodeOptions& options,
                           foundation::ErrorPtr* error) {
    Handle handle(tjInitDecompress());
    if (!handle) {
        setError(error, corrupt(tjGetErrorStr2(nullptr)));
        return nullptr;
    }
    const auto header = readHeader(handle.get(), data, error);
    if (!header) return nullptr;
    const int factor = shrinkFactorFor(header->width, header->height, options.minimumLongSide);
    const tjscalingfactor scaling{1, factor};
    const int width = TJSCALED(header->width, scaling), height = TJSCALED(header->height, scaling);
    const int exif = readJpegExifOrientation(data);
    auto image = allocateDecodedImage(width, height, options, orientationFromExif(exif), error);
    if (!image) return nullptr;
    if (tjDecompress2(handle.get(), data.data(), (unsigned long)data.size(), image->mutablePixels(), width,
                      int(image->bytesPerRow()), height, tjFormatFor(options.format), 0) != 0) {
        const std::string message = tjGetErrorStr2(handle.get());
        // Warnings such as stray bytes before a marker still give the whole picture, as every viewer shows
        // it; a file that ends early leaves part of it grey, and that we refuse.
        const bool truncated = message.find("Premature end") != std::string::npos;
        if (tjGetErrorCode(handle.get()) != TJERR_WARNING || truncated) {
            setError(error, corrupt(message));
            return nullptr;
        }
        foundation::log(foundation::LogLevel::Debug, "graphics", "JPEG warning: " + message);
    }
    return image;
}

std::optional<ImageInfo> JpegCodec::readInfo(std::span<const uint8_t> data, foundation::ErrorPtr* error) {
    Handle handle(tjInitDecompress());
    if (!handle) {
        setError(error, corrupt(tjGetErrorStr2(nullptr)));
        return std::nullopt;
    }
    const auto header = readHeader(handle.get(), data, error);
    if (!header) return std::nullopt;
    return ImageInfo{ImageFileType::JPEG, header->width, header->height,
                     orientationFromExif(readJpegExifOrientation(data))};
}

}  // namespace graphics
