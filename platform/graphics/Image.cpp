/*
 * Holds four-byte-per-pixel pictures whose pixel buffers are shared through reference-counted
 * pointers, so several Image objects can view one buffer, each with its own size, stride, scale
 * and orientation. create and createForOverwrite allocate a tightly packed buffer and hand it to
 * wrap, which checks the layout and fills the fields. convertedTo copies the pixels into another
 * layout. For premultiplied targets it tries a pixman composite first, and otherwise it runs a
 * per-pixel readPixel/writePixel loop. drawable keeps one BGRAPremultiplied copy per image,
 * guarded by a once flag, for layouts that drawing cannot read in place.
 */
#include "platform/graphics/Image.h"

#include <pixman.h>

#include <cstring>
#include <stdexcept>

namespace graphics {

// The enum's raw values (0-7) differ from EXIF's 1-8, so the switch decides rather than a cast:
// Right is raw 3 but EXIF 6. The trailing return covers values outside the enum.
int exifFromOrientation(ImageOrientation o) {
    switch (o) {
        case ImageOrientation::Up:
            return 1;
        case ImageOrientation::UpMirrored:
            return 2;
        case ImageOrientation::Down:
            return 3;
        case ImageOrientation::DownMirrored:
            return 4;
        case ImageOrientation::LeftMirrored:
            return 5;
        case ImageOrientation::Right:
            return 6;
        case ImageOrientation::RightMirrored:
            return 7;
        case ImageOrientation::Left:
            return 8;
    }
    return 1;
}

// 1 and every value outside 2-8 (0, 9, negatives) fall to Up.
ImageOrientation orientationFromExif(int exif) {
    switch (exif) {
        case 2:
            return ImageOrientation::UpMirrored;
        case 3:
            return ImageOrientation::Down;
        case 4:
            return ImageOrientation::DownMirrored;
        case 5:
            return ImageOrientation::LeftMirrored;
        case 6:
            return ImageOrientation::Right;
        case 7:
            return ImageOrientation::RightMirrored;
        case 8:
            return ImageOrientation::Left;
        default:
            return ImageOrientation::Up;
    }
}

bool isSideways(ImageOrientation o) {
    return o == ImageOrientation::Left || o == ImageOrientation::Right ||
           o == ImageOrientation::LeftMirrored || o == ImageOrientation::RightMirrored;
}

std::shared_ptr<Image> Image::create(int w, int h, PixelFormat format, float scale,
                                     ImageOrientation orientation) {
    // Sizes are checked before multiplying, and the size_t arithmetic keeps w*h*4 from overflowing
    // int: 40000x40000 is 6.4e9 bytes.
    if (w < 0 || h < 0) throw std::invalid_argument("negative image size");
    const size_t bytes = size_t(w) * size_t(h) * 4;
    // The trailing () value-initialises every byte to zero. A zero-area image still gets a
    // one-byte buffer, so its pointer is non-null. The array deleter matches new[].
    std::shared_ptr<uint8_t> pixels(new uint8_t[bytes > 0 ? bytes : 1](), std::default_delete<uint8_t[]>());
    return wrap(w, h, format, size_t(w) * 4, std::move(pixels), scale, orientation);
}

std::shared_ptr<Image> Image::createForOverwrite(int w, int h, PixelFormat format, float scale,
                                                 ImageOrientation orientation) {
    if (w < 0 || h < 0) throw std::invalid_argument("negative image size");
    const size_t bytes = size_t(w) * size_t(h) * 4;
    // make_shared_for_overwrite skips the zero fill that create pays for, so callers must write
    // every byte before reading any.
    std::shared_ptr<uint8_t[]> storage = std::make_shared_for_overwrite<uint8_t[]>(bytes > 0 ? bytes : 1);
    // Aliasing constructor: the uint8_t pointer shares the array's control block, so the buffer
    // lives as long as any image holding it.
    std::shared_ptr<uint8_t> pixels(storage, storage.get());
    return wrap(w, h, format, size_t(w) * 4, std::move(pixels), scale, orientation);
}

std::shared_ptr<Image> Image::wrap(int w, int h, PixelFormat format, size_t bytesPerRow,
                                   std::shared_ptr<uint8_t> pixels, float scale,
                                   ImageOrientation orientation) {
    // A row must hold at least width*4 bytes. Wider strides, such as padding or a parent buffer's
    // stride for a crop, are accepted.
    if (w < 0 || h < 0 || bytesPerRow < size_t(w) * 4) throw std::invalid_argument("bad image layout");
    // Plain new is used because make_shared cannot reach the private constructor.
    std::shared_ptr<Image> image(new Image());
    image->width_ = w;
    image->height_ = h;
    image->bytesPerRow_ = bytesPerRow;
    image->format_ = format;
    // A zero or negative scale becomes 1, so size() never divides by zero or yields negative
    // points.
    image->scale_ = scale > 0 ? scale : 1;
    image->orientation_ = orientation;
    image->pixels_ = std::move(pixels);
    return image;
}

Size Image::size() const {
    // For example, 400x300 pixels at scale 2 give 200x150 points, and with Right they are reported
    // as 150x200.
    const float w = float(width_) / scale_, h = float(height_) / scale_;
    return isSideways(orientation_) ? Size{h, w} : Size{w, h};
}

std::shared_ptr<Image> Image::withScaleAndOrientation(float scale, ImageOrientation orientation) const {
    // Shares pixels_ without copying, so writes through either image show in both. The new image
    // starts with no cached drawable copy.
    return wrap(width_, height_, format_, bytesPerRow_, pixels_, scale, orientation);
}

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

// Returns straight-alpha RGBA. BGRX gets alpha 255 whatever its fourth byte holds. Premultiplied
// channels are divided by alpha with rounding: c=100, a=128 gives (25500+64)/128 = 199. A channel
// above its alpha is clamped to 255, and alpha 0 yields transparent black instead of a division.
Rgba readPixel(const uint8_t* p, PixelFormat f) {
    switch (f) {
        case PixelFormat::RGBA:
            return {p[0], p[1], p[2], p[3]};
        case PixelFormat::BGRX:
            return {p[2], p[1], p[0], 255};
        case PixelFormat::RGBAPremultiplied:
        case PixelFormat::BGRAPremultiplied: {
            const bool bgr = f == PixelFormat::BGRAPremultiplied;
            const uint8_t r = bgr ? p[2] : p[0], g = p[1], b = bgr ? p[0] : p[2], a = p[3];
            if (a == 0) return {0, 0, 0, 0};
            auto un = [a](uint8_t c) { return uint8_t(std::min(255, (c * 255 + a / 2) / a)); };
            return {un(r), un(g), un(b), a};
        }
    }
    return {0, 0, 0, 0};
}

void writePixel(uint8_t* p, PixelFormat f, Rgba c) {
    // Premultiplies with rounding: v=200, a=128 gives (25600+127)/255 = 100. BGRX forces its
    // fourth byte to 255.
    auto pre = [a = c.a](uint8_t v) { return uint8_t((v * a + 127) / 255); };
    switch (f) {
        case PixelFormat::RGBA:
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            break;
        case PixelFormat::BGRX:
            p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = 255;
            break;
        case PixelFormat::RGBAPremultiplied:
            p[0] = pre(c.r), p[1] = pre(c.g), p[2] = pre(c.b), p[3] = c.a;
            break;
        case PixelFormat::BGRAPremultiplied:
            p[0] = pre(c.b), p[1] = pre(c.g), p[2] = pre(c.r), p[3] = c.a;
            break;
    }
}

}  // namespace

namespace {

// pixman names channels from the most significant bit of a 32-bit word, so on little-endian
// a8r8g8b8 lies in memory as B, G, R, A. Straight and premultiplied RGBA share one code, because
// pixman cannot tell the alpha conventions apart.
pixman_format_code_t pixmanFormat(PixelFormat f) {
    switch (f) {
        case PixelFormat::RGBA:
        case PixelFormat::RGBAPremultiplied:
            return PIXMAN_a8b8g8r8;  // R, G, B, A in memory on little-endian
        case PixelFormat::BGRAPremultiplied:
            return PIXMAN_a8r8g8b8;
        case PixelFormat::BGRX:
            return PIXMAN_x8r8g8b8;
    }
    return PIXMAN_a8r8g8b8;
}

// Wraps existing bytes without copying, so the bytes must outlive it. The const_cast is there
// because pixman takes a mutable pointer even for a source. Copying is deleted so that the unref
// happens once.
struct PixmanImage {
    pixman_image_t* image;
    PixmanImage(pixman_format_code_t format, int w, int h, const uint8_t* pixels, size_t stride)
        : image(pixman_image_create_bits(
              format, w, h, reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(pixels)), int(stride))) {}
    ~PixmanImage() {
        if (image) pixman_image_unref(image);
    }
    PixmanImage(const PixmanImage&) = delete;
    PixmanImage& operator=(const PixmanImage&) = delete;
};

}  // namespace

// Conversions into premultiplied layouts are pixman composites: swizzles are a plain copy, and straight alpha
// is premultiplied by masking the colour (read with its alpha ignored) with the same pixels' alpha.
bool Image::convertWithPixman(Image& out) const {
    const PixelFormat to = out.format_;
    // Straight RGBA is the only source that needs premultiplying; every other source only needs a
    // swizzle.
    const bool straight = format_ == PixelFormat::RGBA;
    // Read as x8b8g8r8, the alpha byte is ignored, so the source is opaque colour; the mask reads
    // the same bytes with their alpha.
    PixmanImage src(straight ? PIXMAN_x8b8g8r8 : pixmanFormat(format_), width_, height_, pixels_.get(),
                    bytesPerRow_);
    PixmanImage mask(PIXMAN_a8b8g8r8, width_, height_, pixels_.get(), bytesPerRow_);
    PixmanImage dst(pixmanFormat(to), width_, height_, out.pixels_.get(), out.bytesPerRow_);
    // When any wrapper could not be made, the caller falls back to the per-pixel loop.
    if (!src.image || !mask.image || !dst.image) return false;
    // With PIXMAN_OP_SRC and a mask, each colour is multiplied by the mask's alpha and that alpha
    // is stored, which is premultiplication.
    pixman_image_composite32(PIXMAN_OP_SRC, src.image, straight ? mask.image : nullptr, dst.image, 0, 0, 0, 0,
                             0, 0, width_, height_);
    return true;
}

std::shared_ptr<Image> Image::convertedTo(PixelFormat format) const {
    const bool toPremultiplied =
        format == PixelFormat::BGRAPremultiplied || format == PixelFormat::RGBAPremultiplied;
    // pixman addresses rows in 32-bit words, so the stride must be a multiple of four. Same-format
    // copies and empty images skip pixman.
    if (format != format_ && toPremultiplied && bytesPerRow_ % 4 == 0 && width_ > 0 && height_ > 0) {
        auto out = createForOverwrite(width_, height_, format, scale_, orientation_);
        // When pixman could not be set up, this buffer is dropped and another one is made below.
        if (convertWithPixman(*out)) return out;
    }
    // Every byte of every row is written below, so the new pixels need no clearing first.
    auto out = createForOverwrite(width_, height_, format, scale_, orientation_);
    for (int y = 0; y < height_; ++y) {
        const uint8_t* src = pixels_.get() + size_t(y) * bytesPerRow_;
        // Source rows are stepped at the source's stride and output rows at width*4, so any source
        // padding is left behind.
        uint8_t* dst = out->mutablePixels() + size_t(y) * out->bytesPerRow();
        if (format == format_) {
            std::memcpy(dst, src, size_t(width_) * 4);
            continue;
        }
        // Every pixel passes through straight RGBA, so a premultiplied-to-premultiplied swap is
        // unpremultiplied and premultiplied again, rounding at each step.
        for (int x = 0; x < width_; ++x) writePixel(dst + x * 4, format, readPixel(src + x * 4, format_));
    }
    return out;
}

bool Image::isDrawableInPlace() const {
    return (format_ == PixelFormat::BGRAPremultiplied || format_ == PixelFormat::BGRX) &&
           bytesPerRow_ % 4 == 0;
}

const Image& Image::drawable() const {
    // Empty images are returned unchanged and never converted.
    if (isDrawableInPlace() || width_ < 1 || height_ < 1) return *this;
    // call_once makes concurrent first calls wait for a single conversion and orders the write to
    // drawable_ before every later read. If convertedTo throws, the flag stays unset and the next
    // call tries again.
    std::call_once(drawableOnce_, [this] { drawable_ = convertedTo(PixelFormat::BGRAPremultiplied); });
    return *drawable_;
}

const Image* drawableImage(const ImagePtr& image) {
    if (!image || image->pixelWidth() < 1 || image->pixelHeight() < 1) return nullptr;
    return &image->drawable();
}

}  // namespace graphics
