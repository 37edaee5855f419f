#include "platform/graphics/PngCodec.h"

#include <png.h>

#include <cstring>
#include <string>

namespace graphics {

namespace {

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void setError(foundation::ErrorPtr* out, foundation::ErrorPtr error) {
    if (out) *out = std::move(error);
}

foundation::ErrorPtr corrupt(const png_image& image) {
    return makeImageError(ImageErrorCode::Corrupt,
                          std::string("The picture could not be read: ") + image.message);
}

// Begins reading; on success the caller must png_image_free (finish_read frees too).
bool beginRead(png_image& image, std::span<const uint8_t> data, foundation::ErrorPtr* error) {
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (data.size() < sizeof kSignature || std::memcmp(data.data(), kSignature, sizeof kSignature) != 0) {
        setError(error,
                 makeImageError(ImageErrorCode::Corrupt, "The picture could not be read: not a PNG file"));
        return false;
    }
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        setError(error, corrupt(image));
        png_image_free(&image);
        return false;
    }
    if (image.width == 0 || image.height == 0 || int64_t(image.width) * image.height > kMaximumImagePixels) {
        setError(error, makeImageError(ImageErrorCode::TooLarge,
                                       "The picture is too large (" + std::to_string(image.width) + " by " +
                                           std::to_string(image.height) + " pixels)."));
        png_image_free(&image);
        return false;
    }
    return true;
}

// libpng hands out straight alpha only; premultiplying has no faster library path here.
void premultiply(Image& image) {
    for (int y = 0; y < image.pixelHeight(); ++y) {
        uint8_t* p = image.mutablePixels() + size_t(y) * image.bytesPerRow();
        for (int x = 0; x < image.pixelWidth(); ++x, p += 4) {
            const unsigned a = p[3];
            if (a == 255) continue;
            p[0] = uint8_t((p[0] * a + 127) / 255);
            p[1] = uint8_t((p[1] * a + 127) / 255);
            p[2] = uint8_t((p[2] * a + 127) / 255);
        }
    }
}

}  // namespace

ImagePtr PngCodec::decode(std::span<const uint8_t> data, const DecodeOptions& options,
                          foundation::ErrorPtr* error) {
    png_image png;
    if (!beginRead(png, data, error)) return nullptr;
    const bool rgbOrder =
        options.format == PixelFormat::RGBA || options.format == PixelFormat::RGBAPremultiplied;
    png.format = rgbOrder ? PNG_FORMAT_RGBA : PNG_FORMAT_BGRA;
    auto image = allocateDecodedImage(int(png.width), int(png.height), options, ImageOrientation::Up, error);
    if (!image) {
        png_image_free(&png);
        return nullptr;
    }
    if (!png_image_finish_read(&png, nullptr, image->mutablePixels(), png_int_32(image->bytesPerRow()),
                               nullptr)) {
        setError(error, corrupt(png));
        png_image_free(&png);
        return nullptr;
    }
    // A file with alpha read as BGRX shows as if laid on black, like any other premultiplied picture.
    if (options.format != PixelFormat::RGBA) premultiply(*image);
    return image;
}

std::optional<ImageInfo> PngCodec::readInfo(std::span<const uint8_t> data, foundation::ErrorPtr* error) {
    png_image png;
    if (!beginRead(png, data, error)) return std::nullopt;
    ImageInfo info{ImageFileType::PNG, int(png.width), int(png.height), ImageOrientation::Up};
    png_image_free(&png);
    return info;
}

std::vector<uint8_t> PngCodec::encode(const Image& image, foundation::ErrorPtr* error) {
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0 || !image.pixels()) {
        setError(error, makeImageError(ImageErrorCode::EncodeFailed, "An empty picture cannot be saved."));
        return {};
    }
    // The file wants straight alpha: premultiplied and opaque layouts are converted first.
    ImagePtr straight;
    const Image* source = &image;
    if (image.format() != PixelFormat::RGBA) {
        straight = image.convertedTo(PixelFormat::RGBA);
        source = straight.get();
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(source->pixelWidth());
    png.height = png_uint_32(source->pixelHeight());
    png.format = PNG_FORMAT_RGBA;
    // One pass into a buffer of the worst-case size rather than encoding twice to learn the size.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    const png_int_32 stride = png_int_32(source->bytesPerRow());
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, source->pixels(), stride, nullptr)) {
        setError(error, makeImageError(ImageErrorCode::EncodeFailed, png.message));
        return {};
    }
    bytes.resize(size);
    return bytes;
}

}  // namespace graphics
