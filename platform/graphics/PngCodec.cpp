#include "platform/graphics/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

namespace graphics {

namespace {

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void setError(foundation::ErrorPtr* out, foundation::ErrorPtr error) {
    if (out) *out = std::move(error);
}

// Chunks that carry text or other data we never use, and whose declared length libpng would otherwise
// allocate before reading a byte of it: skipped unread, a file that claims gigabytes fails at its end.
constexpr png_byte kSkippedChunks[] = "tEXt\0zTXt\0iTXt\0sPLT\0pCAL\0sCAL\0eXIf";  // five bytes each
// What any other chunk (an ICC profile, unknown chunks) may make libpng allocate, and how many it keeps.
constexpr png_alloc_size_t kChunkMemoryLimit = 4 << 20;
constexpr png_uint_32 kCachedChunkLimit = 128;
// libpng's own default, stated: wider or taller files are refused while the header is read.
constexpr png_uint_32 kSideLimit = 1'000'000;

// One read through libpng's full interface. Every libpng call that can fail must be made under the
// setjmp of read(); what a failure needs afterwards lives here, outside the frames it unwinds.
class PngRead {
public:
    explicit PngRead(std::span<const uint8_t> data) : data_(data) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngRead::onError, &PngRead::onWarning);
        if (png_) info_ = png_create_info_struct(png_);
    }
    ~PngRead() {
        if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
    }
    PngRead(const PngRead&) = delete;
    PngRead& operator=(const PngRead&) = delete;

    bool isReady() const { return png_ && info_; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }
    const std::string& failure() const { return failure_; }

    // Everything before the image data: limits, then the chunks up to the first IDAT.
    void readHeader() {
        png_set_read_fn(png_, this, &PngRead::readFromMemory);
        png_set_sig_bytes(png_, 0);
        png_set_user_limits(png_, kSideLimit, kSideLimit);
        png_set_chunk_cache_max(png_, kCachedChunkLimit);
        png_set_chunk_malloc_max(png_, kChunkMemoryLimit);
        png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks,
                                    int(sizeof kSkippedChunks / 5));
        png_read_info(png_, info_);
    }

    // Asks for 8-bit four-channel pixels with straight alpha in sRGB, the way libpng's own high-level
    // reader converts: 16-bit files without gamma information hold linear light, 8-bit ones sRGB.
    void requestFourChannels(bool rgbOrder) {
        const png_byte colorType = png_get_color_type(png_, info_);
        const png_byte bitDepth = png_get_bit_depth(png_, info_);
        png_set_expand(png_);
        if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png_);
        // The first call only fills in the file's gamma where the file gives none.
        png_set_alpha_mode_fixed(png_, PNG_ALPHA_PNG, bitDepth == 16 ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
        png_set_alpha_mode_fixed(png_, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
        if (bitDepth == 16) png_set_scale_16(png_);
        if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png_, info_, PNG_INFO_tRNS))
            png_set_add_alpha(png_, 0xFF, PNG_FILLER_AFTER);
        if (!rgbOrder) png_set_bgr(png_);
        png_set_interlace_handling(png_);
        png_read_update_info(png_, info_);
        if (png_get_rowbytes(png_, info_) != size_t(png_get_image_width(png_, info_)) * 4)
            png_error(png_, "unexpected pixel layout");
    }

private:
    static void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
        auto* self = static_cast<PngRead*>(png_get_io_ptr(png));
        if (length > self->data_.size() - self->offset_) png_error(png, "the file ends early");
        std::memcpy(out, self->data_.data() + self->offset_, length);
        self->offset_ += length;
    }
    [[noreturn]] static void onError(png_structp png, png_const_charp message) {
        static_cast<PngRead*>(png_get_error_ptr(png))->failure_ = message ? message : "unknown error";
        png_longjmp(png, 1);
    }
    // Damaged ancillary chunks are dropped with a warning; the picture itself is still good.
    static void onWarning(png_structp, png_const_charp) {}

    std::span<const uint8_t> data_;
    size_t offset_ = 0;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    std::string failure_;
};

bool isPng(std::span<const uint8_t> data, foundation::ErrorPtr* error) {
    if (data.size() >= sizeof kSignature && std::memcmp(data.data(), kSignature, sizeof kSignature) == 0)
        return true;
    setError(error, corruptImageError("not a PNG file"));
    return false;
}

bool isTooLarge(png_uint_32 width, png_uint_32 height) {
    return int64_t(width) * height > kMaximumImagePixels;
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
    if (!isPng(data, error)) return nullptr;
    PngRead read(data);
    if (!read.isReady()) {
        setError(error, corruptImageError("out of memory"));
        return nullptr;
    }
    ImagePtr image;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(read.png()))) {
        setError(error, corruptImageError(read.failure()));
        return nullptr;
    }
    read.readHeader();
    const png_uint_32 width = png_get_image_width(read.png(), read.info());
    const png_uint_32 height = png_get_image_height(read.png(), read.info());
    if (isTooLarge(width, height)) {
        setError(error, tooLargeImageError(width, height));
        return nullptr;
    }
    read.requestFourChannels(options.format == PixelFormat::RGBA ||
                             options.format == PixelFormat::RGBAPremultiplied);
    image = allocateDecodedImage(int(width), int(height), options, ImageOrientation::Up, error);
    if (!image) return nullptr;
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = image->mutablePixels() + size_t(y) * image->bytesPerRow();
    png_read_image(read.png(), rows.data());
    // A file with alpha read as BGRX shows as if laid on black, like any other premultiplied picture.
    if (options.format != PixelFormat::RGBA) premultiply(*image);
    return image;
}

std::optional<ImageInfo> PngCodec::readInfo(std::span<const uint8_t> data, foundation::ErrorPtr* error) {
    if (!isPng(data, error)) return std::nullopt;
    PngRead read(data);
    if (!read.isReady()) {
        setError(error, corruptImageError("out of memory"));
        return std::nullopt;
    }
    if (setjmp(png_jmpbuf(read.png()))) {
        setError(error, corruptImageError(read.failure()));
        return std::nullopt;
    }
    read.readHeader();
    const png_uint_32 width = png_get_image_width(read.png(), read.info());
    const png_uint_32 height = png_get_image_height(read.png(), read.info());
    if (isTooLarge(width, height)) {
        setError(error, tooLargeImageError(width, height));
        return std::nullopt;
    }
    return ImageInfo{ImageFileType::PNG, int(width), int(height), ImageOrientation::Up};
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
