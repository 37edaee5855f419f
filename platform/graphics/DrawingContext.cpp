#include "platform/graphics/DrawingContext.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "platform/graphics/ImageCoding.h"

namespace graphics {

static_assert(std::endian::native == std::endian::little,
              "Cairo's ARGB32 is BGRA in memory only on little-endian");

namespace {

// Cairo refuses surfaces beyond this side; larger contexts are answered with nullptr.
constexpr int kMaximumSide = 32767;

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
            return shrink >= 0.5 ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_GOOD;
        case InterpolationQuality::Medium:
            return CAIRO_FILTER_GOOD;
        case InterpolationQuality::High:
            return CAIRO_FILTER_BEST;
    }
    return CAIRO_FILTER_GOOD;
}

// Cairo reads BGRAPremultiplied and BGRX in place; other layouts are converted once for the draw.
struct SourceSurface {
    ImagePtr converted;
    cairo_surface_t* surface = nullptr;

    explicit SourceSurface(const Image& image) {
        const Image* source = &image;
        const bool cairoLayout =
            (image.format() == PixelFormat::BGRAPremultiplied || image.format() == PixelFormat::BGRX) &&
            image.bytesPerRow() % 4 == 0;
        if (!cairoLayout) {
            converted = image.convertedTo(PixelFormat::BGRAPremultiplied);
            source = converted.get();
        }
        const cairo_format_t format =
            source->format() == PixelFormat::BGRX ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
        surface = cairo_image_surface_create_for_data(const_cast<uint8_t*>(source->pixels()), format,
                                                      source->pixelWidth(), source->pixelHeight(),
                                                      int(source->bytesPerRow()));
    }
    ~SourceSurface() { cairo_surface_destroy(surface); }
    SourceSurface(const SourceSurface&) = delete;
    SourceSurface& operator=(const SourceSurface&) = delete;
};

bool isUsable(const AffineTransform& t) {
    const float det = t.a * t.d - t.b * t.c;
    return std::isfinite(det) && det != 0 && std::isfinite(t.tx) && std::isfinite(t.ty);
}

}  // namespace

std::shared_ptr<DrawingContext> DrawingContext::make(ImagePtr target, DrawingConvention convention,
                                                     float scale) {
    std::shared_ptr<DrawingContext> context(new DrawingContext());
    const cairo_format_t format =
        target->format() == PixelFormat::BGRX ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    context->surface_ =
        cairo_image_surface_create_for_data(target->mutablePixels(), format, target->pixelWidth(),
                                            target->pixelHeight(), int(target->bytesPerRow()));
    context->cr_ = cairo_create(context->surface_);
    if (cairo_status(context->cr_) != CAIRO_STATUS_SUCCESS) return nullptr;
    context->target_ = std::move(target);
    context->convention_ = convention;
    context->scale_ = scale;
    if (convention == DrawingConvention::Bitmap) {
        cairo_matrix_t flip;
        cairo_matrix_init(&flip, 1, 0, 0, -1, 0, context->target_->pixelHeight());
        cairo_set_matrix(context->cr_, &flip);
    } else {
        cairo_scale(context->cr_, scale, scale);
    }
    return context;
}

std::shared_ptr<DrawingContext> DrawingContext::createImageContext(Size size, bool opaque, float scale) {
    if (!(scale > 0) || !(size.width > 0) || !(size.height > 0)) return nullptr;
    // Rounded up, with a little slack so that a width of 720.00006 from float arithmetic stays 720 pixels.
    const double w = std::ceil(double(size.width) * scale - 1e-3),
                 h = std::ceil(double(size.height) * scale - 1e-3);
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
    if (!target || target->pixelWidth() < 1 || target->pixelHeight() < 1 || target->bytesPerRow() % 4 != 0) {
        return nullptr;
    }
    if (target->format() != PixelFormat::BGRAPremultiplied && target->format() != PixelFormat::BGRX)
        return nullptr;
    return make(target, convention, convention == DrawingConvention::View ? target->scale() : 1);
}

DrawingContext::~DrawingContext() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

void DrawingContext::saveGState() {
    cairo_save(cr_);
    saved_.push_back(state_);
}

void DrawingContext::restoreGState() {
    if (saved_.empty()) return;  // unbalanced restores are ignored rather than corrupting Cairo's stack
    cairo_restore(cr_);
    state_ = saved_.back();
    saved_.pop_back();
}

void DrawingContext::translateCTM(float x, float y) {
    cairo_translate(cr_, x, y);
}

void DrawingContext::scaleCTM(float sx, float sy) {
    if (sx == 0 || sy == 0) return;  // a singular matrix would put Cairo into a permanent error state
    cairo_scale(cr_, sx, sy);
}

void DrawingContext::rotateCTM(float radians) {
    cairo_rotate(cr_, radians);
}

void DrawingContext::concatCTM(const AffineTransform& transform) {
    if (!isUsable(transform)) return;
    const cairo_matrix_t m = toCairo(transform);
    cairo_transform(cr_, &m);
}

AffineTransform DrawingContext::currentTransform() const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    const AffineTransform base = convention_ == DrawingConvention::Bitmap
                                     ? AffineTransform{1, 0, 0, -1, 0, float(pixelHeight())}
                                     : AffineTransform::makeScale(scale_, scale_);
    return fromCairo(m).concat(base.inverted());
}

void DrawingContext::setSource(Color color) {
    cairo_set_source_rgba(cr_, color.red, color.green, color.blue, color.alpha * state_.alpha);
}

void DrawingContext::beginPath() {
    cairo_new_path(cr_);
}
void DrawingContext::moveTo(Point p) {
    cairo_move_to(cr_, p.x, p.y);
}
void DrawingContext::addLineTo(Point p) {
    cairo_line_to(cr_, p.x, p.y);
}
void DrawingContext::closePath() {
    cairo_close_path(cr_);
}

void DrawingContext::addRect(const Rect& rect) {
    cairo_rectangle(cr_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

void DrawingContext::addEllipseInRect(const Rect& rect) {
    if (rect.isEmpty()) return;
    cairo_new_sub_path(cr_);
    cairo_save(cr_);
    cairo_translate(cr_, rect.midX(), rect.midY());
    cairo_scale(cr_, rect.width() / 2, rect.height() / 2);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cr_);
    cairo_close_path(cr_);
}

void DrawingContext::addArc(Point center, float radius, float startAngle, float endAngle, bool clockwise) {
    if (clockwise) {
        cairo_arc_negative(cr_, center.x, center.y, radius, startAngle, endAngle);
    } else {
        cairo_arc(cr_, center.x, center.y, radius, startAngle, endAngle);
    }
}

void DrawingContext::fillPath() {
    setSource(state_.fill);
    cairo_fill(cr_);
}

void DrawingContext::strokePath() {
    setSource(state_.stroke);
    cairo_set_line_width(cr_, state_.lineWidth);
    cairo_stroke(cr_);
}

void DrawingContext::clip() {
    cairo_clip(cr_);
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
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_new_path(cr_);
    addRect(rect);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void DrawingContext::clipToRect(const Rect& rect) {
    beginPath();
    addRect(rect);
    cairo_clip(cr_);
}

void DrawingContext::paintImage(const Image& image, const AffineTransform& pixelToUser, const Rect& clipRect,
                                bool tiled) {
    if (image.pixelWidth() < 1 || image.pixelHeight() < 1 || !image.pixels() || !isUsable(pixelToUser))
        return;
    SourceSurface source(image);
    cairo_save(cr_);
    if (!tiled) {
        cairo_new_path(cr_);
        addRect(clipRect);
        cairo_clip(cr_);
    }
    const cairo_matrix_t m = toCairo(pixelToUser);
    cairo_transform(cr_, &m);
    cairo_matrix_t pixelToDevice;
    cairo_get_matrix(cr_, &pixelToDevice);
    const double shrink = std::min(std::hypot(pixelToDevice.xx, pixelToDevice.yx),
                                   std::hypot(pixelToDevice.xy, pixelToDevice.yy));
    cairo_set_source_surface(cr_, source.surface, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr_);
    // Padding rather than transparency past the edges keeps a scaled picture's border pixels solid.
    cairo_pattern_set_extend(pattern, tiled ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, filterFor(state_.interpolation, shrink));
    cairo_paint_with_alpha(cr_, state_.alpha);
    cairo_restore(cr_);
}

AffineTransform DrawingContext::shownPixelsToUser(const Image& image, const Rect& rect) const {
    const float pw = float(image.pixelWidth()), ph = float(image.pixelHeight());
    const bool sideways = isSideways(image.orientation());
    const float sx = rect.size.width / (sideways ? ph : pw), sy = rect.size.height / (sideways ? pw : ph);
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

void DrawingContext::drawBitmap(const Image& image, const Rect& rect) {
    if (rect.isEmpty()) return;
    const float sx = rect.size.width / float(image.pixelWidth()),
                sy = rect.size.height / float(image.pixelHeight());
    paintImage(image, {sx, 0, 0, -sy, rect.origin.x, rect.origin.y + rect.size.height}, rect, false);
}

void DrawingContext::drawTiledImage(const Image& image, const Rect& tile) {
    if (tile.isEmpty()) return;
    paintImage(image, shownPixelsToUser(image, tile), tile, true);
}

ImagePtr DrawingContext::makeImage() {
    cairo_surface_flush(surface_);
    return target_->convertedTo(target_->format())->withScaleAndOrientation(scale_, ImageOrientation::Up);
}

}  // namespace graphics
