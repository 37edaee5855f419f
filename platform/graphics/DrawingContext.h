#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace graphics {

// The platform's raw values: 0 default, 1 none, 2 low, 3 high, 4 medium.
enum class InterpolationQuality { Default = 0, None = 1, Low = 2, High = 3, Medium = 4 };

// Which way user space runs before any transform is applied.
enum class DrawingConvention {
    View,    // origin top left, y down, units are points (pixels times the context's scale)
    Bitmap,  // origin bottom left, y up, units are pixels
};

// 2D drawing on Cairo into BGRAPremultiplied pixels (BGRX when opaque). Transform, colours, line width,
// alpha, clip and interpolation are graphics state, kept by saveGState/restoreGState. Not thread safe:
// one context belongs to one thread at a time.
class DrawingContext {
public:
    // A new image context of `size` points at `scale` (pixel size rounded up), view convention.
    // nullptr when the size is empty or too large (a side beyond 32767 pixels, or more than the pixels a
    // decoded picture may have).
    static std::shared_ptr<DrawingContext> createImageContext(Size size, bool opaque, float scale = 1);
    // A new bitmap context of whole pixels, bitmap convention.
    static std::shared_ptr<DrawingContext> createBitmapContext(int pixelWidth, int pixelHeight, bool opaque);
    // Draws into an existing image's pixels (BGRAPremultiplied or BGRX); the context keeps the pixels alive.
    // Units are points of the image's scale in the view convention, pixels in the bitmap convention.
    static std::shared_ptr<DrawingContext> createForImage(const ImagePtr& target,
                                                          DrawingConvention convention);
    ~DrawingContext();
    DrawingContext(const DrawingContext&) = delete;
    DrawingContext& operator=(const DrawingContext&) = delete;

    DrawingConvention convention() const { return convention_; }
    int pixelWidth() const { return target_->pixelWidth(); }
    int pixelHeight() const { return target_->pixelHeight(); }
    float scale() const { return scale_; }
    Size size() const { return {float(pixelWidth()) / scale_, float(pixelHeight()) / scale_}; }
    bool isOpaque() const { return target_->format() == PixelFormat::BGRX; }

    void saveGState();
    void restoreGState();

    // Each step acts on user space before the current transform, as a bitmap context's CTM did.
    void translateCTM(float x, float y);
    void scaleCTM(float sx, float sy);
    void rotateCTM(float radians);
    void concatCTM(const AffineTransform& transform);
    // Everything concatenated since the context was made (identity at first), without the convention's base.
    AffineTransform currentTransform() const;

    void setFillColor(Color color) { state_.fill = color; }
    void setStrokeColor(Color color) { state_.stroke = color; }
    void setLineWidth(float width) { state_.lineWidth = width; }
    void setAlpha(float alpha) { state_.alpha = alpha; }  // multiplies everything drawn afterwards
    void setInterpolationQuality(InterpolationQuality quality) { state_.interpolation = quality; }
    InterpolationQuality interpolationQuality() const { return state_.interpolation; }
    float lineWidth() const { return state_.lineWidth; }

    // Path construction; fill and stroke consume the path.
    void beginPath();
    void moveTo(Point p);
    void addLineTo(Point p);
    void addRect(const Rect& rect);
    void addEllipseInRect(const Rect& rect);
    // Angles in radians from the positive x axis; clockwise false runs towards increasing angles (which looks
    // clockwise on screen in the view convention, where y points down).
    void addArc(Point center, float radius, float startAngle, float endAngle, bool clockwise);
    void closePath();
    void fillPath();
    void strokePath();
    void clip();  // intersects the clip with the current path, consuming it

    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);
    void fillEllipseInRect(const Rect& rect);
    void strokeEllipseInRect(const Rect& rect);
    void clearRect(const Rect& rect);  // transparent (black when opaque)
    void clipToRect(const Rect& rect);

    // Draws the picture as it shows (its orientation applied), scaled into `rect`, upright in this context's
    // convention: its top edge along the rect's minY in the view convention, along its maxY in the bitmap
    // one.
    void drawImage(const Image& image, const Rect& rect);
    // drawImage at the picture's own size in points, its top left corner (as shown) at `point`.
    void drawImageAtPoint(const Image& image, Point point) { drawImage(image, Rect{point, image.size()}); }
    // Draws the stored pixels, ignoring the orientation, with the first row along the rect's maxY edge:
    // upright in the bitmap convention, upside down in the view convention unless the transform flips it.
    void drawBitmap(const Image& image, const Rect& rect);
    // Repeats the picture (as drawImage would show it) from `tile`'s origin over the whole clip, tile-sized.
    void drawTiledImage(const Image& image, const Rect& tile);

    // A copy of the pixels drawn so far: BGRAPremultiplied (BGRX when opaque), the context's scale,
    // orientation up.
    ImagePtr makeImage();
    // For the renderer's text drawing; the caller leaves the Cairo state as it found it.
    cairo_t* cairoContext() const { return cr_; }

private:
    struct State {
        Color fill = Color::blackColor();
        Color stroke = Color::blackColor();
        float lineWidth = 1;
        float alpha = 1;
        InterpolationQuality interpolation = InterpolationQuality::Default;
    };

    DrawingContext() = default;
    static std::shared_ptr<DrawingContext> make(ImagePtr target, DrawingConvention convention, float scale);
    void setSource(Color color);
    AffineTransform shownPixelsToUser(const Image& image, const Rect& rect) const;
    void paintImage(const Image& image, const AffineTransform& pixelToUser, const Rect& clipRect, bool tiled);

    ImagePtr target_;
    DrawingConvention convention_ = DrawingConvention::View;
    float scale_ = 1;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    State state_;
    std::vector<State> saved_;
};

using DrawingContextPtr = std::shared_ptr<DrawingContext>;

}  // namespace graphics
