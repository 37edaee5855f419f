#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/graphics/Geometry.h"

namespace graphics {

// The platform's orientation numbering (raw values 0-7): how the stored pixels must be turned
// to show the picture upright.
enum class ImageOrientation {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    UpMirrored = 4,
    DownMirrored = 5,
    LeftMirrored = 6,
    RightMirrored = 7,
};

// EXIF numbering 1-8 and back; out-of-range EXIF values answer Up.
int exifFromOrientation(ImageOrientation orientation);
ImageOrientation orientationFromExif(int exif);
// Left, Right and their mirrored forms show the stored pixels transposed.
bool isSideways(ImageOrientation orientation);

// Byte order in memory, four bytes per pixel.
enum class PixelFormat {
    RGBA,  // straight alpha
    RGBAPremultiplied,
    BGRAPremultiplied,  // Cairo's ARGB32 on little-endian machines
    BGRX,               // camera frames: alpha byte ignored, opaque
};

// Pixels with a point scale and an orientation. Pixel storage is shared and reference-counted:
// an image made over someone else's buffer keeps that buffer alive (and whatever its owner
// attached to its release) for as long as any image refers to it.
class Image {
public:
    // Zero-filled pixels, tightly packed, owned by the image.
    static std::shared_ptr<Image> create(int pixelWidth, int pixelHeight, PixelFormat format, float scale = 1,
                                         ImageOrientation orientation = ImageOrientation::Up);
    // Like create, but the pixels are left unset: for decoders and read-backs that overwrite every byte.
    static std::shared_ptr<Image> createForOverwrite(int pixelWidth, int pixelHeight, PixelFormat format,
                                                     float scale = 1,
                                                     ImageOrientation orientation = ImageOrientation::Up);
    // Shares `pixels`; rows are `bytesPerRow` apart (at least 4 * width).
    static std::shared_ptr<Image> wrap(int pixelWidth, int pixelHeight, PixelFormat format,
                                       size_t bytesPerRow, std::shared_ptr<uint8_t> pixels, float scale = 1,
                                       ImageOrientation orientation = ImageOrientation::Up);

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    size_t bytesPerRow() const { return bytesPerRow_; }
    PixelFormat format() const { return format_; }
    float scale() const { return scale_; }
    ImageOrientation orientation() const { return orientation_; }

    const uint8_t* pixels() const { return pixels_.get(); }
    uint8_t* mutablePixels() { return pixels_.get(); }
    const std::shared_ptr<uint8_t>& sharedPixels() const { return pixels_; }

    // True for formats whose alpha byte is always opaque or ignored.
    bool isOpaqueFormat() const { return format_ == PixelFormat::BGRX; }

    // Size in points as shown: pixel size divided by scale, transposed for sideways orientations.
    Size size() const;

    // Same pixels, other scale or orientation (no copy).
    std::shared_ptr<Image> withScaleAndOrientation(float scale, ImageOrientation orientation) const;
    // A tightly packed copy in another layout (a copy even when the layout is the same).
    std::shared_ptr<Image> convertedTo(PixelFormat format) const;
    // Whether drawing reads the pixels in place: BGRAPremultiplied or BGRX, rows four-byte aligned.
    bool isDrawableInPlace() const;
    // The picture in a layout that drawing reads in place: itself when it is one, otherwise a copy converted
    // on the first call and kept with the picture, so that a picture shown frame after frame is converted
    // once. Pictures are not changed in place once they are drawn this way. Safe from any thread.
    const Image& drawable() const;

private:
    Image() = default;
    bool convertWithPixman(Image& out) const;

    int width_ = 0;
    int height_ = 0;
    size_t bytesPerRow_ = 0;
    PixelFormat format_ = PixelFormat::RGBA;
    float scale_ = 1;
    ImageOrientation orientation_ = ImageOrientation::Up;
    std::shared_ptr<uint8_t> pixels_;
    mutable std::once_flag drawableOnce_;
    mutable std::shared_ptr<Image> drawable_;
};

using ImagePtr = std::shared_ptr<Image>;

// What views draw of a picture they may or may not have: nullptr for none or an empty one, else its
// drawable() form.
const Image* drawableImage(const ImagePtr& image);

}  // namespace graphics
