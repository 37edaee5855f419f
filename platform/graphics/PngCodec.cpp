#include "platform/graphics/PngCodec.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/ByteSource.h"
#include "platform/graphics/PngStream.h"

namespace graphics {

namespace {

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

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
    explicit PngRead(PngStream& stream) : stream_(stream) {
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
        png_set_read_fn(png_, this, &PngRead::readFromStream);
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
    // With `wholeRows`, libpng puts an interlaced file's passes together into whole rows, which needs the
    // whole picture in memory; without it, each pass comes as a picture of its own (see ReducedRows).
    void requestFourChannels(bool rgbOrder, bool wholeRows = true) {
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
        if (wholeRows) png_set_interlace_handling(png_);
        png_read_update_info(png_, info_);
        if (png_get_rowbytes(png_, info_) != size_t(png_get_image_width(png_, info_)) * 4)
            png_error(png_, "unexpected pixel layout");
    }

private:
    static void readFromStream(png_structp png, png_bytep out, png_size_t length) {
        auto* self = static_cast<PngRead*>(png_get_io_ptr(png));
        while (length > 0) {
            if (self->piece_.empty()) self->piece_ = self->stream_.next();
            if (self->piece_.empty()) png_error(png, "the file ends early");
            const size_t taken = std::min(length, self->piece_.size());
            std::memcpy(out, self->piece_.data(), taken);
            self->piece_ = self->piece_.subspan(taken);
            out += taken, length -= taken;
        }
    }
    [[noreturn]] static void onError(png_structp png, png_const_charp message) {
        static_cast<PngRead*>(png_get_error_ptr(png))->failure_ = message ? message : "unknown error";
        png_longjmp(png, 1);
    }
    // Damaged ancillary chunks are dropped with a warning; the picture itself is still good.
    static void onWarning(png_structp, png_const_charp) {}

    PngStream& stream_;
    std::span<const uint8_t> piece_;  // what is left of the stream's latest piece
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

// The shrink for a decode that asks for at least `minimumLongSide` pixels on the long side: the largest whole
// factor whose (rounded up) long side still reaches it. Blocks of factor x factor pixels become one; kept
// small enough that a block's sum fits its 32-bit accumulator.
png_uint_32 shrinkFactorFor(png_uint_32 width, png_uint_32 height, int minimumLongSide) {
    constexpr png_uint_32 kLargestFactor = 4096;  // 4096 * 4096 * 255 < 2^32
    if (minimumLongSide <= 0) return 1;
    const png_uint_32 longSide = std::max(width, height);
    if (png_uint_32(minimumLongSide) >= longSide) return 1;
    const png_uint_32 factor =
        minimumLongSide == 1 ? longSide : (longSide - 1) / png_uint_32(minimumLongSide - 1);
    return std::clamp<png_uint_32>(factor, 1, kLargestFactor);
}

// Straight-alpha rows as libpng hands them out, summed into blocks of the reduced picture: premultiplied
// first, so that transparent pixels lend no colour to their block. The full picture is never held: a plain
// file needs the sums of one row of blocks at a time; an interlaced one delivers every row of blocks in
// each of its passes, so the sums of the whole reduced picture are kept.
class ReducedRows {
public:
    ReducedRows(png_uint_32 width, png_uint_32 height, png_uint_32 factor, bool interlaced)
        : width_(width),
          height_(height),
          factor_(factor),
          interlaced_(interlaced),
          reducedWidth_((width + factor - 1) / factor),
          reducedHeight_((height + factor - 1) / factor),
          sums_(size_t(reducedWidth_) * 4 * (interlaced ? reducedHeight_ : 1)),
          row_(size_t(width) * 4) {}

    png_uint_32 reducedWidth() const { return reducedWidth_; }
    png_uint_32 reducedHeight() const { return reducedHeight_; }

    // Reads the rows one at a time into `image` (reducedWidth x reducedHeight), pass by pass for an
    // interlaced file; premultiplied, or with straight alpha divided out again. Under read()'s setjmp:
    // everything a jump out of here would leave behind lives in this object.
    void readInto(PngRead& read, Image& image, bool premultiplied) {
        png_structp png = read.png();
        if (!interlaced_) {
            for (png_uint_32 y = 0; y < height_; ++y) {
                png_read_row(png, row_.data(), nullptr);
                add(sums_.data(), 0, 1, width_);
                if ((y + 1) % factor_ != 0 && y + 1 != height_) continue;
                writeBlockRow(y / factor_, sums_.data(), image, premultiplied);
                std::fill(sums_.begin(), sums_.end(), 0);
            }
            return;
        }
        for (int pass = 0; pass < 7; ++pass) {
            const png_uint_32 columns = PNG_PASS_COLS(width_, pass), rows = PNG_PASS_ROWS(height_, pass);
            // libpng leaves out the passes that hold no pixel.
            if (columns == 0 || rows == 0) continue;
            for (png_uint_32 r = 0; r < rows; ++r) {
                png_read_row(png, row_.data(), nullptr);
                const png_uint_32 y = PNG_ROW_FROM_PASS_ROW(r, pass);
                add(sums_.data() + size_t(y / factor_) * reducedWidth_ * 4, PNG_PASS_START_COL(pass),
                    png_uint_32(1) << PNG_PASS_COL_SHIFT(pass), columns);
            }
        }
        for (png_uint_32 by = 0; by < reducedHeight_; ++by)
            writeBlockRow(by, sums_.data() + size_t(by) * reducedWidth_ * 4, image, premultiplied);
    }

private:
    // The `count` pixels of row_ into one row of block sums: the first at column `x0`, then one every `step`.
    void add(uint32_t* blockRow, png_uint_32 x0, png_uint_32 step, png_uint_32 count) {
        const uint8_t* p = row_.data();
        for (png_uint_32 i = 0, x = x0; i < count; ++i, x += step, p += 4) {
            uint32_t* sum = blockRow + size_t(x / factor_) * 4;
            const unsigned a = p[3];
            sum[0] += (p[0] * a + 127) / 255;
            sum[1] += (p[1] * a + 127) / 255;
            sum[2] += (p[2] * a + 127) / 255;
            sum[3] += a;
        }
    }

    // Each block's mean; the blocks of the last row and column may be cut short by the picture's edge.
    void writeBlockRow(png_uint_32 by, const uint32_t* sum, Image& image, bool premultiplied) const {
        const uint32_t rows = std::min(factor_, height_ - by * factor_);
        uint8_t* out = image.mutablePixels() + size_t(by) * image.bytesPerRow();
        for (png_uint_32 bx = 0; bx < reducedWidth_; ++bx, sum += 4, out += 4) {
            const uint32_t count = rows * std::min(factor_, width_ - bx * factor_);
            uint8_t mean[4];
            for (int c = 0; c < 4; ++c) mean[c] = uint8_t((sum[c] + count / 2) / count);
            if (!premultiplied) {
                for (int c = 0; c < 3; ++c)
                    mean[c] = mean[3] ? uint8_t(std::min(255u, (mean[c] * 255u + mean[3] / 2) / mean[3])) : 0;
            }
            std::memcpy(out, mean, 4);
        }
    }

    png_uint_32 width_, height_, factor_;
    bool interlaced_;
    png_uint_32 reducedWidth_, reducedHeight_;
    std::vector<uint32_t> sums_;
    std::vector<uint8_t> row_;
};

}  // namespace

ImagePtr PngCodec::decode(std::span<const uint8_t> data, const DecodeOptions& options,
                          foundation::ErrorPtr* error) {
    if (!isPng(data, error)) return nullptr;
    MemoryByteSource source(data);
    PngStream stream(source);
    return decode(
        stream, [&options](const ImageInfo&) { return options; }, error);
}

std::optional<ImageInfo> PngCodec::readInfo(std::span<const uint8_t> data, foundation::ErrorPtr* error) {
    if (!isPng(data, error)) return std::nullopt;
    MemoryByteSource source(data);
    PngStream stream(source);
    return readInfo(stream, error);
}

ImagePtr PngCodec::decode(PngStream& stream, const DecodeOptionsFor& optionsFor,
                          foundation::ErrorPtr* error) {
    PngRead read(stream);
    if (!read.isReady()) {
        setError(error, corruptImageError("out of memory"));
        return nullptr;
    }
    ImagePtr image;
    std::vector<png_bytep> rows;
    std::optional<ReducedRows> reduced;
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
    const DecodeOptions options =
        optionsFor(ImageInfo{ImageFileType::PNG, int(width), int(height), ImageOrientation::Up});
    const bool rgbOrder =
        options.format == PixelFormat::RGBA || options.format == PixelFormat::RGBAPremultiplied;
    if (const png_uint_32 factor = shrinkFactorFor(width, height, options.minimumLongSide); factor > 1) {
        read.requestFourChannels(rgbOrder, false);
        reduced.emplace(width, height, factor,
                        png_get_interlace_type(read.png(), read.info()) == PNG_INTERLACE_ADAM7);
        image = allocateDecodedImage(int(reduced->reducedWidth()), int(reduced->reducedHeight()), options,
                                     ImageOrientation::Up, error);
        if (!image) return nullptr;
        reduced->readInto(read, *image, options.format != PixelFormat::RGBA);
        return image;
    }
    read.requestFourChannels(rgbOrder);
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

std::optional<ImageInfo> PngCodec::readInfo(PngStream& stream, foundation::ErrorPtr* error) {
    PngRead read(stream);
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
