#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/CairoOwners.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace graphics {

class TextLayout;

// The platform's raw values: 0 default, 1 none, 2 low, 3 high, 4 medium.
enum class InterpolationQuality { Default = 0, None = 1, Low = 2, High = 3, Medium = 4 };

// Which way user space runs before any transform is applied.
enum class DrawingConvention {
    View,    // origin top left, y down, units are points (pixels times the context's scale)
    Bitmap,  // origin bottom left, y up, units are pixels
};

// How the ends of stroked lines look.
enum class LineCap { Butt, Round, Square };

// How what is drawn combines with what is there.
enum class BlendMode {
    Normal,      // over what is there
    SourceAtop,  // only where something is drawn already, keeping its coverage
};

// A copy of text drawn under it, offset, in its own colour; none while the colour is fully transparent.
struct TextShadow {
    Color color = Color::clearColor();
    Size offset;
};

// 2D drawing on Cairo into BGRAPremultiplied pixels (BGRX when opaque). Transform, colours, line width
// and cap, blend mode, alpha, clip and interpolation are graphics state, kept by saveGState/restoreGState
// (DrawingStateSaver pairs them for a scope). Not thread safe: one context belongs to one thread at a
// time.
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
    void setLineCap(LineCap cap) { state_.lineCap = cap; }
    void setBlendMode(BlendMode mode);
    void setAlpha(float alpha) { state_.alpha = alpha; }  // multiplies everything drawn afterwards
    void setInterpolationQuality(InterpolationQuality quality) { state_.interpolation = quality; }
    InterpolationQuality interpolationQuality() const { return state_.interpolation; }
    float lineWidth() const { return state_.lineWidth; }

    // Path construction; fill and stroke consume the path.
    void beginPath();
    void moveTo(Point p);
    void addLineTo(Point p);
    void addRect(const Rect& rect);
    // A closed rectangle with quarter-circle corners, the radius at most half the shorter side; square
    // corners when the radius is not positive.
    void addRoundedRect(const Rect& rect, float radius);
    void addEllipseInRect(const Rect& rect);
    // A full circle as a sub-path of its own, starting and ending on the positive x axis.
    void addCircle(Point center, float radius);
    // Angles in radians from the positive x axis; clockwise false runs towards increasing angles (which looks
    // clockwise on screen in the view convention, where y points down).
    void addArc(Point center, float radius, float startAngle, float endAngle, bool clockwise);
    void closePath();
    void fillPath();
    // Fills the path, then strokes it, as one shape.
    void fillAndStrokePath();
    // Fills the path with colours blended evenly from `fromColor` at `from` to `toColor` at `to`, each
    // colour carried on past its end.
    void fillPathWithLinearGradient(Point from, Point to, Color fromColor, Color toColor);
    void strokePath();
    void clip();  // intersects the clip with the current path, consuming it

    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);
    void fillEllipseInRect(const Rect& rect);
    void strokeEllipseInRect(const Rect& rect);
    void clearRect(const Rect& rect);  // transparent (black when opaque)
    void clipToRect(const Rect& rect);
    // The smallest rect in user space that holds whatever can still be drawn: drawing outside it shows
    // nothing.
    Rect clipBoundingBox() const;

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
    // Draws the upright picture into `rect` with its `caps` (points) kept unscaled and the middle
    // stretched; where the rect is too small for the caps they shrink together.
    void drawStretchableImage(const Image& image, const EdgeInsets& caps, const Rect& rect);

    // Draws laid-out text with the top left corner of its lines' box at `origin`, in `color` (times the
    // alpha), over its shadow when it has one.
    void drawText(const TextLayout& text, Point origin, Color color, const TextShadow& shadow = {});

    // A copy of the pixels drawn so far: BGRAPremultiplied (BGRX when opaque), the context's scale,
    // orientation up.
    ImagePtr makeImage();
    // For the renderer's compositing (opacity groups, shadow masks); the caller leaves the Cairo state
    // as it found it.
    cairo_t* cairoContext() const { return cr_.get(); }

private:
    struct State {
        Color fill = Color::blackColor();
        Color stroke = Color::blackColor();
        float lineWidth = 1;
        LineCap lineCap = LineCap::Butt;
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
    CairoSurfacePtr surface_;
    CairoContextPtr cr_;
    State state_;
    std::vector<State> saved_;
};

using DrawingContextPtr = std::shared_ptr<DrawingContext>;

}  // namespace graphics
