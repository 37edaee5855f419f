/*
 * Draws into an Image's pixels through a Cairo context over them: make wraps the target in a Cairo
 * surface and sets the base transform, a y flip for the Bitmap convention or a points-to-pixels
 * scale for View. Fill, stroke, alpha, line and interpolation settings live in state_; each fill
 * or stroke reads them, and they are saved and restored in step with Cairo's state. Paths built by
 * the add methods are consumed by a fill, stroke or clip. Pictures go through paintImage, and
 * makeImage reads the result back.
 */
#include "platform/graphics/DrawingContext.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "platform/graphics/DrawingStateSaver.h"
#include "platform/graphics/ImageCoding.h"
#include "platform/graphics/TextLayout.h"

namespace graphics {

// Without this, the BGRA and BGRX layouts handed to Cairo in make and surfaceOver would be read
// with their bytes in the wrong order.
static_assert(std::endian::native == std::endian::little,
              "Cairo's ARGB32 is BGRA in memory only on little-endian");

namespace {

// Cairo refuses surfaces beyond this side; larger contexts are answered with nullptr.
constexpr int kMaximumSide = 32767;

// A corner rounded wider than any screen bends nothing a pixel could show, while Cairo would cut its
// arc into as many segments as the radius is long in device pixels over its tolerance: billions.
constexpr float kLargestCornerRadius = 100'000;

// The fields map to Cairo's xx, yx, xy, yy, x0, y0 in that order, so a point goes to (a*x + c*y +
// tx, b*x + d*y + ty); fromCairo reads the same fields back.
cairo_matrix_t toCairo(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

AffineTransform fromCairo(const cairo_matrix_t& m) {
    return {float(m.xx), float(m.yx), float(m.xy), float(m.yy), float(m.x0), float(m.y0)};
}

// Where a stored pixel lands in the picture as shown (origin top left, y down), for each orientation.
AffineTransform storedToShown(ImageOrientation orientation, float w, float h) {
    // The matrices use toCairo's field order; for Right, stored (x, y) goes to (h - y, x), so
    // stored (0, 0) lands at (h, 0), the top right of a picture shown h wide.
    switch (orientation) {
        case ImageOrientation::Up:
            return {1, 0, 0, 1, 0, 0};
        case ImageOrientation::Down:
            return {-1, 0, 0, -1, w, h};
        case ImageOrientation::Left:
            return {0, -1, 1, 0, 0, w};
        case ImageOrientation::Right:
            return {0, 1, -1, 0, h, 0};
        case ImageOrientation::UpMirrored:
            return {-1, 0, 0, 1, w, 0};
        case ImageOrientation::DownMirrored:
            return {1, 0, 0, -1, 0, h};
        case ImageOrientation::LeftMirrored:
            return {0, 1, 1, 0, 0, 0};
        case ImageOrientation::RightMirrored:
            return {0, -1, -1, 0, h, w};
    }
    return {};
}

// `shrink` is the fewest device pixels one picture pixel covers along either axis.
cairo_filter_t filterFor(InterpolationQuality quality, double shrink) {
    switch (quality) {
        case InterpolationQuality::None:
            return CAIRO_FILTER_NEAREST;
        case InterpolationQuality::Low:
            return CAIRO_FILTER_BILINEAR;
        // Bilinear sampling still sees every source pixel down to half size; only beyond that does the
        // default need an area filter, which costs many times more.
        case InterpolationQuality::Default:
            // For example, a picture 4000 pixels wide drawn across 1000 device pixels gives a
            // shrink of 0.25 and the area filter; drawn across 2000, it gives 0.5 and stays
            // bilinear.
            return shrink >= 0.5 ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_GOOD;
        case InterpolationQuality::Medium:
            return CAIRO_FILTER_GOOD;
        case InterpolationQuality::High:
            return CAIRO_FILTER_BEST;
    }
    return CAIRO_FILTER_GOOD;
}

// A Cairo surface over pixels in Cairo's own layout; it reads them in place.
CairoSurfacePtr surfaceOver(const Image& image) {
    // BGRX is read as RGB24, whose fourth byte Cairo ignores, and anything else as ARGB32, so
    // callers pass pixels already in one of those layouts. The surface borrows the pixels, which
    // must outlive it.
    const cairo_format_t format =
        image.format() == PixelFormat::BGRX ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    return CairoSurfacePtr(cairo_image_surface_create_for_data(const_cast<uint8_t*>(image.pixels()), format,
                                                               image.pixelWidth(), image.pixelHeight(),
                                                               int(image.bytesPerRow())));
}

// Cairo reads BGRAPremultiplied and BGRX in place; other layouts are converted for the one draw
// (pictures drawn again and again are handed over in their drawable() form instead).
struct SourceSurface {
    // Declared before surface, so it is destroyed after it: the converted pixels outlive the
    // surface that reads them.
    ImagePtr converted;
    CairoSurfacePtr surface;

    explicit SourceSurface(const Image& image) {
        if (image.isDrawableInPlace()) {
            surface = surfaceOver(image);
        } else {
            converted = image.convertedTo(PixelFormat::BGRAPremultiplied);
            surface = surfaceOver(*converted);
        }
    }
};

// A transform with a zero or non-finite determinant, such as a scale by (0, 1), or with a
// non-finite offset is refused before it can reach Cairo.
bool isUsable(const AffineTransform& t) {
    const float det = t.a * t.d - t.b * t.c;
    return std::isfinite(det) && det != 0 && std::isfinite(t.tx) && std::isfinite(t.ty);
}

}  // namespace

// The context keeps the target in target_, so the pixels the surface writes into live as long as
// it does; a Cairo error gives nullptr. In View, at scale 2 a 10-point line covers 20 pixels.
std::shared_ptr<DrawingContext> DrawingContext::make(ImagePtr target, DrawingConvention convention,
                                                     float scale) {
    std::shared_ptr<DrawingContext> context(new DrawingContext());
    const cairo_format_t format =
        target->format() == PixelFormat::BGRX ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    context->surface_.reset(cairo_image_surface_create_for_data(target->mutablePixels(), format,
                                                                target->pixelWidth(), target->pixelHeight(),
                                                                int(target->bytesPerRow())));
    context->cr_.reset(cairo_create(context->surface_.get()));
    if (cairo_status(context->cr_.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    context->target_ = std::move(target);
    context->convention_ = convention;
    context->scale_ = scale;
    if (convention == DrawingConvention::Bitmap) {
        cairo_matrix_t flip;
        // Maps user y to height - y, so user y = 0 is the target's bottom edge and y grows upward.
        cairo_matrix_init(&flip, 1, 0, 0, -1, 0, context->target_->pixelHeight());
        cairo_set_matrix(context->cr_.get(), &flip);
    } else {
        cairo_scale(context->cr_.get(), scale, scale);
    }
    return context;
}

std::shared_ptr<DrawingContext> DrawingContext::createImageContext(Size size, bool opaque, float scale) {
    if (!(scale > 0) || !(size.width > 0) || !(size.height > 0)) return nullptr;
    // Rounded up, with a little slack so that a width of 720.00006 from float arithmetic stays 720 pixels.
    const double w = std::ceil(double(size.width) * scale - 1e-3),
                 h = std::ceil(double(size.height) * scale - 1e-3);
    // Sides are checked after rounding: a width of 100.3 points at scale 2 is 200.6 and becomes
    // 201 pixels. The area is multiplied in double, where it cannot overflow.
    if (w < 1 || h < 1 || w > kMaximumSide || h > kMaximumSide || w * h > double(kMaximumImagePixels))
        return nullptr;
    auto target =
        Image::create(int(w), int(h), opaque ? PixelFormat::BGRX : PixelFormat::BGRAPremultiplied, scale);
    return make(std::move(target), DrawingConvention::View, scale);
}

std::shared_ptr<DrawingContext> DrawingContext::createBitmapContext(int pixelWidth, int pixelHeight,
                                                                    bool opaque) {
    if (pixelWidth < 1 || pixelHeight < 1 || pixelWidth > kMaximumSide || pixelHeight > kMaximumSide ||
        int64_t(pixelWidth) * pixelHeight > kMaximumImagePixels) {
        return nullptr;
    }
    auto target =
        Image::create(pixelWidth, pixelHeight, opaque ? PixelFormat::BGRX : PixelFormat::BGRAPremultiplied);
    return make(std::move(target), DrawingConvention::Bitmap, 1);
}

std::shared_ptr<DrawingContext> DrawingContext::createForImage(const ImagePtr& target,
                                                               DrawingConvention convention) {
    // Only pixels Cairo can take in place are drawn into: rows a whole number of 32-bit words
    // apart, in one of the two layouts Cairo shares.
    if (!target || target->pixelWidth() < 1 || target->pixelHeight() < 1 || target->bytesPerRow() % 4 != 0) {
        return nullptr;
    }
    if (target->format() != PixelFormat::BGRAPremultiplied && target->format() != PixelFormat::BGRX)
        return nullptr;
    return make(target, convention, convention == DrawingConvention::View ? target->scale() : 1);
}

DrawingContext::~DrawingContext() = default;

// Cairo's saved state (transform, clip, operator, source) and state_ are pushed together, so each
// restore must pop both; Cairo does not save the path.
void DrawingContext::saveGState() {
    cairo_save(cr_.get());
    saved_.push_back(state_);
}

void DrawingContext::restoreGState() {
    if (saved_.empty()) return;  // unbalanced restores are ignored rather than corrupting Cairo's stack
    cairo_restore(cr_.get());
    state_ = saved_.back();
    saved_.pop_back();
}

void DrawingContext::translateCTM(float x, float y) {
    cairo_translate(cr_.get(), x, y);
}

void DrawingContext::scaleCTM(float sx, float sy) {
    if (sx == 0 || sy == 0) return;  // a singular matrix would put Cairo into a permanent error state
    cairo_scale(cr_.get(), sx, sy);
}

void DrawingContext::rotateCTM(float radians) {
    cairo_rotate(cr_.get(), radians);
}

void DrawingContext::concatCTM(const AffineTransform& transform) {
    if (!isUsable(transform)) return;
    const cairo_matrix_t m = toCairo(transform);
    cairo_transform(cr_.get(), &m);
}

AffineTransform DrawingContext::currentTransform() const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_.get(), &m);
    // Taking out the convention's base transform means that a context just made reports no
    // transform of its own, in either convention.
    const AffineTransform base = convention_ == DrawingConvention::Bitmap
                                     ? AffineTransform{1, 0, 0, -1, 0, float(pixelHeight())}
                                     : AffineTransform::makeScale(scale_, scale_);
    return fromCairo(m).concat(base.inverted());
}

void DrawingContext::setSource(Color color) {
    // The state's alpha multiplies the colour's own: a colour at alpha 0.5 under a state alpha of
    // 0.5 is drawn at 0.25.
    cairo_set_source_rgba(cr_.get(), color.red, color.green, color.blue, color.alpha * state_.alpha);
}

void DrawingContext::beginPath() {
    cairo_new_path(cr_.get());
}
void DrawingContext::moveTo(Point p) {
    cairo_move_to(cr_.get(), p.x, p.y);
}
void DrawingContext::addLineTo(Point p) {
    cairo_line_to(cr_.get(), p.x, p.y);
}
void DrawingContext::closePath() {
    cairo_close_path(cr_.get());
}

void DrawingContext::addRect(const Rect& rect) {
    cairo_rectangle(cr_.get(), rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

void DrawingContext::addRoundedRect(const Rect& rect, float radius) {
    // The radius never passes half the shorter side: a 40 by 10 rect with radius 8 gets 5, and its
    // ends become half circles.
    radius = std::min({radius, rect.width() / 2, rect.height() / 2, kLargestCornerRadius});
    if (!(radius > 0)) {  // also a radius that is no number: square corners
        addRect(rect);
        return;
    }
    const double pi = std::numbers::pi;
    // A new sub-path draws no line from the previous point; between arcs, Cairo adds the straight
    // sides.
    cairo_new_sub_path(cr_.get());
    cairo_arc(cr_.get(), rect.maxX() - radius, rect.minY() + radius, radius, -pi / 2, 0);
    cairo_arc(cr_.get(), rect.maxX() - radius, rect.maxY() - radius, radius, 0, pi / 2);
    cairo_arc(cr_.get(), rect.minX() + radius, rect.maxY() - radius, radius, pi / 2, pi);
    cairo_arc(cr_.get(), rect.minX() + radius, rect.minY() + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr_.get());
}

void DrawingContext::addEllipseInRect(const Rect& rect) {
    if (rect.isEmpty()) return;
    cairo_new_sub_path(cr_.get());
    {
        // A unit circle in a scaled space: the path keeps its shape when the scale is undone.
        const DrawingStateSaver saver(*this);
        cairo_translate(cr_.get(), rect.midX(), rect.midY());
        // A side of zero here would give Cairo a singular matrix.
        cairo_scale(cr_.get(), rect.width() / 2, rect.height() / 2);
        cairo_arc(cr_.get(), 0, 0, 1, 0, 2 * std::numbers::pi);
    }
    cairo_close_path(cr_.get());
}

void DrawingContext::addCircle(Point center, float radius) {
    cairo_new_sub_path(cr_.get());
    cairo_arc(cr_.get(), center.x, center.y, radius, 0, 2 * std::numbers::pi);
    cairo_close_path(cr_.get());
}

void DrawingContext::addArc(Point center, float radius, float startAngle, float endAngle, bool clockwise) {
    // When clockwise is set, Cairo draws its arc with decreasing angles; either way, Cairo draws a
    // line from the current point, if there is one, to the arc's start.
    if (clockwise) {
        cairo_arc_negative(cr_.get(), center.x, center.y, radius, startAngle, endAngle);
    } else {
        cairo_arc(cr_.get(), center.x, center.y, radius, startAngle, endAngle);
    }
}

void DrawingContext::fillPath() {
    setSource(state_.fill);
    // Cairo consumes the path here, so a stroke that follows has nothing to draw.
    cairo_fill(cr_.get());
}

void DrawingContext::fillAndStrokePath() {
    setSource(state_.fill);
    // Preserving the path lets strokePath draw its outline over the fill.
    cairo_fill_preserve(cr_.get());
    strokePath();
}

void DrawingContext::fillPathWithLinearGradient(Point from, Point to, Color fromColor, Color toColor) {
    // Cairo's set_source takes its own reference, so releasing the gradient at scope end leaves
    // the fill unaffected; state_.fill is not used here.
    const CairoPatternPtr gradient(cairo_pattern_create_linear(from.x, from.y, to.x, to.y));
    // Stops at 0 and 1 run the colour from `from` to `to`, each multiplied by the state's alpha.
    for (const auto& [offset, c] : {std::pair{0.0, fromColor}, std::pair{1.0, toColor}})
        cairo_pattern_add_color_stop_rgba(gradient.get(), offset, c.red, c.green, c.blue,
                                          c.alpha * state_.alpha);
    cairo_set_source(cr_.get(), gradient.get());
    cairo_fill(cr_.get());
}

void DrawingContext::strokePath() {
    setSource(state_.stroke);
    // Width and cap come from state_ at each stroke; Cairo reads the width in the user space
    // current at the stroke.
    cairo_set_line_width(cr_.get(), state_.lineWidth);
    cairo_set_line_cap(cr_.get(), state_.lineCap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                                  : state_.lineCap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                                      : CAIRO_LINE_CAP_BUTT);
    cairo_stroke(cr_.get());
}

void DrawingContext::setBlendMode(BlendMode mode) {
    // Cairo keeps the operator in the state that saveGState saves.
    cairo_set_operator(cr_.get(), mode == BlendMode::SourceAtop ? CAIRO_OPERATOR_ATOP : CAIRO_OPERATOR_OVER);
}

void DrawingContext::clip() {
    cairo_clip(cr_.get());
}

void DrawingContext::fillRect(const Rect& rect) {
    beginPath();
    addRect(rect);
    fillPath();
}

void DrawingContext::strokeRect(const Rect& rect) {
    beginPath();
    addRect(rect);
    strokePath();
}

void DrawingContext::fillEllipseInRect(const Rect& rect) {
    beginPath();
    addEllipseInRect(rect);
    fillPath();
}

void DrawingContext::strokeEllipseInRect(const Rect& rect) {
    beginPath();
    addEllipseInRect(rect);
    strokePath();
}

void DrawingContext::clearRect(const Rect& rect) {
    const DrawingStateSaver saver(*this);
    // CLEAR zeroes the covered pixels whatever the source: transparent on an alpha target, black
    // on a BGRX one. Any path the caller was building is discarded.
    cairo_set_operator(cr_.get(), CAIRO_OPERATOR_CLEAR);
    cairo_new_path(cr_.get());
    addRect(rect);
    cairo_fill(cr_.get());
}

void DrawingContext::clipToRect(const Rect& rect) {
    // Any path being built is discarded first, so the clip becomes just this rect within the
    // existing clip.
    beginPath();
    addRect(rect);
    cairo_clip(cr_.get());
}

Rect DrawingContext::clipBoundingBox() const {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr_.get(), &x0, &y0, &x1, &y1);
    return Rect::make(float(x0), float(y0), float(x1 - x0), float(y1 - y0));
}

void DrawingContext::paintImage(const Image& image, const AffineTransform& pixelToUser, const Rect& clipRect,
                                bool tiled) {
    if (image.pixelWidth() < 1 || image.pixelHeight() < 1 || !image.pixels() || !isUsable(pixelToUser))
        return;
    const SourceSurface source(image);
    const DrawingStateSaver saver(*this);
    // The clip is set before the transform below, while clipRect is still in user coordinates; a
    // tiled draw skips it and fills the whole current clip.
    if (!tiled) {
        cairo_new_path(cr_.get());
        addRect(clipRect);
        cairo_clip(cr_.get());
    }
    const cairo_matrix_t m = toCairo(pixelToUser);
    cairo_transform(cr_.get(), &m);
    cairo_matrix_t pixelToDevice;
    cairo_get_matrix(cr_.get(), &pixelToDevice);
    // The lengths of the transformed unit vectors are the device pixels each picture pixel covers
    // along its two axes, and the smaller one picks the filter. A picture 4000 pixels wide drawn
    // 1000 points wide at scale 2 gives 0.5.
    const double shrink = std::min(std::hypot(pixelToDevice.xx, pixelToDevice.yx),
                                   std::hypot(pixelToDevice.xy, pixelToDevice.yy));
    cairo_set_source_surface(cr_.get(), source.surface.get(), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr_.get());
    // Padding rather than transparency past the edges keeps a scaled picture's border pixels solid.
    cairo_pattern_set_extend(pattern, tiled ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, filterFor(state_.interpolation, shrink));
    cairo_paint_with_alpha(cr_.get(), state_.alpha);
}

AffineTransform DrawingContext::shownPixelsToUser(const Image& image, const Rect& rect) const {
    const float pw = float(image.pixelWidth()), ph = float(image.pixelHeight());
    const bool sideways = isSideways(image.orientation());
    // A sideways orientation swaps the shown sides: a 4000 by 3000 stored picture turned Right
    // shows 3000 wide, so in a 300 by 400 rect both sx and sy are 0.1.
    const float sx = rect.size.width / (sideways ? ph : pw), sy = rect.size.height / (sideways ? pw : ph);
    // In the Bitmap convention, y is flipped so that the shown top row lands at the rect's top,
    // its larger y.
    const AffineTransform shownToUser =
        convention_ == DrawingConvention::View
            ? AffineTransform{sx, 0, 0, sy, rect.origin.x, rect.origin.y}
            : AffineTransform{sx, 0, 0, -sy, rect.origin.x, rect.origin.y + rect.size.height};
    return storedToShown(image.orientation(), pw, ph).concat(shownToUser);
}

void DrawingContext::drawImage(const Image& image, const Rect& rect) {
    if (rect.isEmpty()) return;
    paintImage(image, shownPixelsToUser(image, rect), rect, false);
}

// Draws the stored pixels as they are, ignoring orientation, with the first row at the rect's
// larger y, which is the top in the Bitmap convention.
void DrawingContext::drawBitmap(const Image& image, const Rect& rect) {
    if (rect.isEmpty()) return;
    const float sx = rect.size.width / float(image.pixelWidth()),
                sy = rect.size.height / float(image.pixelHeight());
    paintImage(image, {sx, 0, 0, -sy, rect.origin.x, rect.origin.y + rect.size.height}, rect, false);
}

// The tile gives the position and size of one copy; the repeated picture fills the whole current
// clip.
void DrawingContext::drawTiledImage(const Image& image, const Rect& tile) {
    if (tile.isEmpty()) return;
    paintImage(image, shownPixelsToUser(image, tile), tile, true);
}

void DrawingContext::drawStretchableImage(const Image& image, const EdgeInsets& caps, const Rect& rect) {
    if (image.pixelWidth() < 1 || image.pixelHeight() < 1 || rect.isEmpty()) return;
    ImagePtr upright;
    const Image* source = &image;
    if (!image.isDrawableInPlace() || image.orientation() != ImageOrientation::Up) {
        // Stretch images are drawn from their stored pixels: bring them upright in Cairo's layout first.
        auto context = createImageContext(image.size(), false, image.scale());
        if (!context) return;
        context->drawImage(image, Rect{{0, 0}, image.size()});
        upright = context->makeImage();
        source = upright.get();
    }
    const float scale = source->scale();
    const Size s = source->size();
    // Caps are in points and clamped to the picture, the right and bottom ones to what the left
    // and top leave.
    const float l = std::min(caps.left, s.width), r = std::min(caps.right, s.width - l);
    const float t = std::min(caps.top, s.height), bt = std::min(caps.bottom, s.height - t);
    // Caps never overlap in the target either: they shrink together when the target is small.
    const float kx = (l + r) > rect.width() ? rect.width() / (l + r) : 1;
    const float ky = (t + bt) > rect.height() ? rect.height() / (t + bt) : 1;
    const float srcX[4] = {0, l, s.width - r, s.width};
    const float srcY[4] = {0, t, s.height - bt, s.height};
    const float dstX[4] = {rect.minX(), rect.minX() + l * kx, rect.maxX() - r * kx, rect.maxX()};
    const float dstY[4] = {rect.minY(), rect.minY() + t * ky, rect.maxY() - bt * ky, rect.maxY()};

    const CairoSurfacePtr whole = surfaceOver(*source);
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const float sw = srcX[i + 1] - srcX[i], sh = srcY[j + 1] - srcY[j];
            const float dw = dstX[i + 1] - dstX[i], dh = dstY[j + 1] - dstY[j];
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
            // Each piece samples only its own pixels, so a stretched middle never picks up a cap's colour.
            const CairoSurfacePtr piece(cairo_surface_create_for_rectangle(
                whole.get(), srcX[i] * scale, srcY[j] * scale, sw * scale, sh * scale));
            const CairoPatternPtr pattern(cairo_pattern_create_for_surface(piece.get()));
            // Padding extends each piece's border pixels, so filtering at its edge does not blend
            // in transparency.
            cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
            cairo_matrix_t m;
            // The pattern matrix maps user space to piece pixels, where x becomes (x - dstX[i]) *
            // sw * scale / dw. A 10-point piece at scale 2 in a 40-point cell maps the cell's
            // right edge to pixel 20.
            cairo_matrix_init_scale(&m, sw * scale / dw, sh * scale / dh);
            cairo_matrix_translate(&m, -dstX[i], -dstY[j]);
            cairo_pattern_set_matrix(pattern.get(), &m);
            const DrawingStateSaver saver(*this);
            cairo_set_source(cr_.get(), pattern.get());
            cairo_rectangle(cr_.get(), dstX[i], dstY[j], dw, dh);
            cairo_fill(cr_.get());
        }
    }
}

void DrawingContext::drawText(const TextLayout& text, Point origin, Color color, const TextShadow& shadow) {
    PangoLayout* layout = text.layout_.get();
    if (!layout) return;
    // The layout follows this context's transform and surface; with unhinted metrics its lines stay.
    pango_cairo_update_layout(cr_.get(), layout);
    // The shadow is drawn first, at its offset, so the text lands over it; a fully transparent
    // shadow is skipped.
    if (shadow.color.alpha > 0) {
        cairo_move_to(cr_.get(), origin.x + shadow.offset.width, origin.y + shadow.offset.height);
        setSource(shadow.color);
        pango_cairo_show_layout(cr_.get(), layout);
    }
    cairo_move_to(cr_.get(), origin.x, origin.y);
    setSource(color);
    pango_cairo_show_layout(cr_.get(), layout);
    // Clears the current point that the move left behind, so a later path does not start from it.
    cairo_new_path(cr_.get());
}

ImagePtr DrawingContext::makeImage() {
    // Flushing puts any drawing Cairo still holds into the target's pixels before they are read.
    cairo_surface_flush(surface_.get());
    return target_->convertedTo(target_->format())->withScaleAndOrientation(scale_, ImageOrientation::Up);
}

}  // namespace graphics
