#include "platform/ui/host/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/CairoOwners.h"
#include "platform/graphics/DrawingStateSaver.h"
#include "platform/ui/core/ExternalContent.h"

namespace ui {

using graphics::AffineTransform;
using graphics::Color;
using graphics::DrawingContext;
using graphics::DrawingStateSaver;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

// A custom-drawn view's pixels, kept until the view asks to be drawn again or changes size.
struct Renderer::DrawingEntry {
    int request = -1;
    Size size;
    float scale = 0;
    graphics::ImagePtr pixels;
    uint64_t lastFrame = 0;
};

// The frame of external content a view showed last, by its serial.
struct Renderer::LiveEntry {
    std::weak_ptr<const Responder> view;
    uint64_t serial = 0;
    bool shown = false;
    uint64_t lastFrame = 0;
};

namespace {

// A layer squeezed almost flat (a screen half way through a flip) covers no pixel. Cairo, asked to
// fill a gradient or repeat a pattern that thin, runs out of memory, and that error stays with the
// context: nothing drawn after it on the frame would show.
bool thinnerThanAnyPixel(DrawingContext& context) {
    constexpr double kThinnest = 1e-3;  // device pixels per point: a screen-wide layer under 1.3 pixels
    cairo_matrix_t m;
    cairo_get_matrix(context.cairoContext(), &m);
    return std::min(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy)) < kThinnest;
}

template <class T>
T presentation(const Layer& layer, LayerProperty p) {
    return std::get<T>(layer.presentationValue(p));
}

// Clips to the rect with its corners rounded.
void clipToRoundedRect(DrawingContext& context, const Rect& r, float radius) {
    context.beginPath();
    context.addRoundedRect(r, radius);
    context.clip();
}

// Draws through a group laid down at `opacity`, so that overlapping parts inside it do not show
// through one another.
template <class Draw>
void drawWithOpacity(DrawingContext& context, float opacity, Draw&& draw) {
    if (opacity >= 1) {
        draw();
        return;
    }
    cairo_t* cr = context.cairoContext();
    cairo_push_group(cr);
    draw();
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, opacity);
}

// How many device pixels one user unit covers now (the geometric mean of the axes).
double deviceScale(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    return std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
}

// Pixels of the largest shadow mask: a blur wider than a few screens' worth is not worth a gigabyte.
constexpr double kLargestShadowMask = 64.0 * 1024 * 1024;

// Three box passes approximate a Gaussian blur of the alpha mask.
void blurAlpha(unsigned char* data, int width, int height, int stride, int radius) {
    if (radius <= 0) return;
    std::vector<unsigned char> line(size_t(std::max(width, height)));
    const int window = 2 * radius + 1;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) {
            unsigned char* row = data + size_t(y) * stride;
            int sum = 0;
            for (int i = -radius; i <= radius; ++i) sum += row[std::clamp(i, 0, width - 1)];
            for (int x = 0; x < width; ++x) {
                line[size_t(x)] = static_cast<unsigned char>(sum / window);
                sum += row[std::min(x + radius + 1, width - 1)] - row[std::max(x - radius, 0)];
            }
            std::copy_n(line.begin(), width, row);
        }
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += data[size_t(std::clamp(i, 0, height - 1)) * stride + x];
            for (int y = 0; y < height; ++y) {
                line[size_t(y)] = static_cast<unsigned char>(sum / window);
                sum += data[size_t(std::min(y + radius + 1, height - 1)) * stride + x] -
                       data[size_t(std::max(y - radius, 0)) * stride + x];
            }
            for (int y = 0; y < height; ++y) data[size_t(y) * stride + x] = line[size_t(y)];
        }
    }
}

// Lays the blurred alpha of `body`, the pixels a layer and its sublayers drew, under them at the layer's
// shadow offset.
void layShadowUnder(cairo_t* cr, cairo_surface_t* body, const Layer& layer, const Color& color,
                    float opacity) {
    cairo_surface_flush(body);
    const double scale = deviceScale(cr);
    const int w = cairo_image_surface_get_width(body), h = cairo_image_surface_get_height(body);
    // Blurred over more than eight times the body's size, a shadow is spread thinner than a pixel shows,
    // and its mask would take gigabytes or pass Cairo's largest surface, which comes without pixels to
    // blur: such a shadow, and one whose radius is no number, is left out.
    const double blur = layer.shadowRadius() * scale / 2;
    if (!(blur <= 8.0 * std::max(w, h))) return;
    const int radius = int(std::lround(std::max(0.0, blur)));
    const int pad = 3 * radius + 1;
    if (double(w + 2 * pad) * (h + 2 * pad) > kLargestShadowMask) return;
    const graphics::CairoSurfacePtr mask(
        cairo_image_surface_create(CAIRO_FORMAT_A8, w + 2 * pad, h + 2 * pad));
    if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) return;
    {
        const graphics::CairoContextPtr mc(cairo_create(mask.get()));
        cairo_set_source_surface(mc.get(), body, pad, pad);
        cairo_paint(mc.get());
    }
    cairo_surface_flush(mask.get());
    blurAlpha(cairo_image_surface_get_data(mask.get()), w + 2 * pad, h + 2 * pad,
              cairo_image_surface_get_stride(mask.get()), radius);
    cairo_surface_mark_dirty(mask.get());
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(body, &ox, &oy);
    const Size offset = layer.shadowOffset();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha * opacity);
    cairo_mask_surface(cr, mask.get(), -ox - pad + offset.width * scale, -oy - pad + offset.height * scale);
    cairo_restore(cr);
}

}  // namespace

std::shared_ptr<Renderer> Renderer::create() {
    return std::shared_ptr<Renderer>(new Renderer());
}

Renderer::~Renderer() = default;

graphics::ImagePtr Renderer::render(View& root, float scale) {
    auto context = DrawingContext::createImageContext(root.bounds().size, true, scale);
    if (!context) return nullptr;
    renderInto(root, *context);
    return context->makeImage();
}

void Renderer::renderInto(View& root, DrawingContext& context) {
    ++frame_;
    Layer& layer = *root.layer();
    const Rect b = layer.presentationBounds();
    const float opacity = layer.presentationOpacity();
    if (!layer.isHidden() && opacity > 0) {
        const DrawingStateSaver saver(context);
        // The root is drawn in its own bounds space: its placement in a superview does not count.
        context.translateCTM(-b.origin.x, -b.origin.y);
        drawWithOpacity(context, opacity, [&] { drawShadowed(layer, context); });
    }
    sweepCaches();
}

void Renderer::drawLayer(Layer& layer, DrawingContext& context) {
    const float opacity = layer.presentationOpacity();
    if (layer.isHidden() || opacity <= 0) return;
    const Rect b = layer.presentationBounds();
    const Point anchor = presentation<Point>(layer, LayerProperty::AnchorPoint);
    const Point position = presentation<Point>(layer, LayerProperty::Position);
    const AffineTransform toSuper = AffineTransform::makeTranslation(-b.origin.x - anchor.x * b.size.width,
                                                                     -b.origin.y - anchor.y * b.size.height)
                                        .concat(layer.presentationTransform())
                                        .concat(AffineTransform::makeTranslation(position.x, position.y));
    const float det = toSuper.a * toSuper.d - toSuper.b * toSuper.c;
    if (!std::isfinite(det) || det == 0) return;  // squashed flat: nothing shows

    const DrawingStateSaver saver(context);
    context.concatCTM(toSuper);
    if (thinnerThanAnyPixel(context)) return;
    drawWithOpacity(context, opacity, [&] { drawShadowed(layer, context); });
}

void Renderer::drawShadowed(Layer& layer, DrawingContext& context) {
    const Color shadowColor = layer.shadowColor();
    const float shadowOpacity = presentation<float>(layer, LayerProperty::ShadowOpacity);
    cairo_t* cr = context.cairoContext();
    if (shadowOpacity <= 0 || shadowColor.alpha <= 0) {
        drawLayerBody(layer, context);
        return;
    }
    // The shadow follows whatever the layer and its sublayers draw: draw them apart, blur their
    // alpha, lay that under them at the offset.
    cairo_push_group(cr);
    drawLayerBody(layer, context);
    const graphics::CairoPatternPtr body(cairo_pop_group(cr));
    cairo_surface_t* surface = nullptr;  // the pattern's own
    if (cairo_pattern_get_surface(body.get(), &surface) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE) {
        layShadowUnder(cr, surface, layer, shadowColor, shadowOpacity);
    }
    cairo_set_source(cr, body.get());
    cairo_paint(cr);
}

void Renderer::drawBackground(const Layer& layer, DrawingContext& context, const Rect& bounds) {
    const float radius = presentation<float>(layer, LayerProperty::CornerRadius);
    const View* view = layer.view();
    if (view && view->backgroundPatternImage()) {
        if (const auto* image = prepared(view->backgroundPatternImage())) {
            const DrawingStateSaver saver(context);
            clipToRoundedRect(context, bounds, radius);
            // Tiles start at the layer's origin, so a pattern moves with scrolled content.
            context.drawTiledImage(*image, Rect{{0, 0}, image->size()});
        }
    } else {
        const Color c = presentation<Color>(layer, LayerProperty::BackgroundColor);
        if (c.alpha > 0) {
            const DrawingStateSaver saver(context);
            context.setFillColor(c);
            context.beginPath();
            context.addRoundedRect(bounds, radius);
            context.fillPath();
        }
    }
    if (const auto* contents = prepared(layer.contents())) {
        const DrawingStateSaver saver(context);
        clipToRoundedRect(context, bounds, layer.masksToBounds() ? radius : 0);
        context.drawImage(*contents, bounds);
    }
}

void Renderer::drawLayerBody(Layer& layer, DrawingContext& context) {
    const Rect b = layer.presentationBounds();
    const float radius = presentation<float>(layer, LayerProperty::CornerRadius);
    drawBackground(layer, context, b);
    {
        const DrawingStateSaver clip(context);
        if (layer.masksToBounds()) clipToRoundedRect(context, b, radius);
        // Cleared first: a layer that asks again while it draws (a spinner turning) is drawn next frame.
        layer.clearNeedsDisplay();
        {
            const DrawingStateSaver saver(context);
            layer.drawInContext(context);
        }
        if (View* view = layer.view()) {
            const DrawingStateSaver saver(context);
            drawViewContent(*view, context);
        }
        for (const auto& sub : layer.sublayers()) drawLayer(*sub, context);
    }
    // The border is the ring between the bounds and the bounds inset by its width, over the content. It is
    // filled, not stroked: Cairo, handed a pen far wider than the layer, ran past its fixed-point range and
    // crashed, or spent gigabytes on the pen's outline. One wider than half the narrower side covers the
    // layer as that half does.
    const float border =
        std::min(presentation<float>(layer, LayerProperty::BorderWidth), std::min(b.width(), b.height()) / 2);
    if (std::isfinite(border) && border > 0 && layer.borderColor().alpha > 0) {
        const DrawingStateSaver saver(context);
        context.setFillColor(layer.borderColor());
        context.beginPath();
        context.addRoundedRect(b, radius);
        context.addRoundedRect(b.insetBy(border, border), std::max(0.0f, radius - border));
        cairo_set_fill_rule(context.cairoContext(), CAIRO_FILL_RULE_EVEN_ODD);
        context.fillPath();
    }
}

void Renderer::drawViewContent(View& view, DrawingContext& context) {
    if (auto* content = view.externalContent()) {
        drawExternalContent(view, *content, context);
        return;
    }
    {
        const DrawingStateSaver saver(context);
        view.draw(context);
    }
    if (view.drawsContent()) drawCustom(view, context);
}

void Renderer::drawExternalContent(const View& view, ExternalContent& content, DrawingContext& context) {
    const Rect b = view.bounds();
    const float scale = std::max(1.0f, float(deviceScale(context.cairoContext())));
    // The producer draws at the size the view covers on screen, no more.
    const Size pixels{std::round(b.width() * scale), std::round(b.height() * scale)};
    if (content.displayPixelSize() != pixels) content.setDisplayPixelSize(pixels);
    // The serial is read before the frame: a frame published in between is taken now and only
    // makes the next turn paint once more, where the other order could miss it.
    const uint64_t serial = content.frameSerial();
    const auto latest = content.latestFrame();
    auto& entry = live_[&view];
    if (latest && (!entry.shown || entry.serial != serial)) ++liveFramesShown_;
    entry.view = view.weak_from_this();
    entry.serial = serial;
    entry.shown = latest != nullptr;
    entry.lastFrame = frame_;
    if (const auto* frame = prepared(latest)) context.drawImage(*frame, b);
}

bool Renderer::hasNewLiveFrames() const {
    for (const auto& [key, entry] : live_) {
        auto responder = entry.view.lock();
        if (!responder) continue;
        auto* content = const_cast<View&>(static_cast<const View&>(*responder)).externalContent();
        if (content && content->frameSerial() != entry.serial) return true;
    }
    return false;
}

void Renderer::drawCustom(View& view, DrawingContext& context) {
    const Rect b = view.bounds();
    if (b.isEmpty()) return;
    auto& entry = drawings_[&view];
    if (!entry) entry = std::make_unique<DrawingEntry>();
    const float scale = std::max(1.0f, float(deviceScale(context.cairoContext())));
    const int request = view.layer()->displayRequestCount();
    if (!entry->pixels || entry->request != request || entry->size != b.size || entry->scale != scale) {
        auto own = DrawingContext::createImageContext(b.size, false, scale);
        if (!own) return;
        own->translateCTM(-b.origin.x, -b.origin.y);
        view.drawRect(*own, b);
        entry->pixels = own->makeImage();
        entry->request = request;
        entry->size = b.size;
        entry->scale = scale;
        ++customDraws_;
    }
    entry->lastFrame = frame_;
    context.drawImage(*entry->pixels, b);
}

void Renderer::sweepCaches() {
    // Whatever was not drawn this frame belongs to a view that left the screen.
    std::erase_if(drawings_, [this](const auto& e) { return e.second->lastFrame != frame_; });
    std::erase_if(live_, [this](const auto& e) { return e.second.lastFrame != frame_; });
}

}  // namespace ui
