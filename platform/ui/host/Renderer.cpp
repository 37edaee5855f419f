#include "platform/ui/host/Renderer.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/controls/Button.h"
#include "platform/ui/core/ExternalContent.h"
#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/host/PangoTextMeasurer.h"

namespace ui {

using graphics::AffineTransform;
using graphics::Color;
using graphics::DrawingContext;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

// A label's laid-out text, kept while nothing that shapes it changes.
struct Renderer::TextEntry {
    std::string key;
    PangoLayout* layout = nullptr;
    uint64_t lastFrame = 0;
    ~TextEntry() {
        if (layout) g_object_unref(layout);
    }
};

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

template <class T>
T presentation(const Layer& layer, LayerProperty p) {
    return std::get<T>(layer.presentationValue(p));
}

void addRoundedRect(cairo_t* cr, const Rect& r, float radius) {
    radius = std::min({radius, r.width() / 2, r.height() / 2});
    cairo_new_path(cr);
    if (radius <= 0) {
        cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
        return;
    }
    const double pi = M_PI;
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -pi / 2, 0);
    cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, pi / 2);
    cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, pi / 2, pi);
    cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// How many device pixels one user unit covers now (the geometric mean of the axes).
double deviceScale(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    return std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
}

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
            for (int i = -radius; i <= radius; ++i) sum += data[size_t(std::clamp(i, 0, height - 1)) * stride + x];
            for (int y = 0; y < height; ++y) {
                line[size_t(y)] = static_cast<unsigned char>(sum / window);
                sum += data[size_t(std::min(y + radius + 1, height - 1)) * stride + x] -
                       data[size_t(std::max(y - radius, 0)) * stride + x];
            }
            for (int y = 0; y < height; ++y) data[size_t(y) * stride + x] = line[size_t(y)];
        }
    }
}

}  // namespace

std::shared_ptr<Renderer> Renderer::create() { return std::shared_ptr<Renderer>(new Renderer()); }

Renderer::~Renderer() = default;

graphics::ImagePtr Renderer::render(const View& root, float scale) {
    auto context = DrawingContext::createImageContext(root.bounds().size, true, scale);
    if (!context) return nullptr;
    renderInto(root, *context);
    return context->makeImage();
}

void Renderer::renderInto(const View& root, DrawingContext& context) {
    ++frame_;
    showsLiveContent_ = false;
    const Layer& layer = *root.layer();
    const Rect b = layer.presentationBounds();
    context.saveGState();
    // The root is drawn in its own bounds space: its placement in a superview does not count.
    context.translateCTM(-b.origin.x, -b.origin.y);
    cairo_t* cr = context.cairoContext();
    const float opacity = layer.presentationOpacity();
    if (!layer.isHidden() && opacity > 0) {
        const bool group = opacity < 1;
        if (group) cairo_push_group(cr);
        drawShadowed(layer, context);
        if (group) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, opacity);
        }
    }
    context.restoreGState();
    sweepCaches();
}

void Renderer::drawLayer(const Layer& layer, DrawingContext& context) {
    const float opacity = layer.presentationOpacity();
    if (layer.isHidden() || opacity <= 0) return;
    const Rect b = layer.presentationBounds();
    const Point anchor = presentation<Point>(layer, LayerProperty::AnchorPoint);
    const Point position = presentation<Point>(layer, LayerProperty::Position);
    const AffineTransform toSuper =
        AffineTransform::makeTranslation(-b.origin.x - anchor.x * b.size.width, -b.origin.y - anchor.y * b.size.height)
            .concat(layer.presentationTransform())
            .concat(AffineTransform::makeTranslation(position.x, position.y));
    const float det = toSuper.a * toSuper.d - toSuper.b * toSuper.c;
    if (!std::isfinite(det) || det == 0) return;  // squashed flat: nothing shows

    context.saveGState();
    context.concatCTM(toSuper);
    cairo_t* cr = context.cairoContext();
    const bool group = opacity < 1;
    if (group) cairo_push_group(cr);
    drawShadowed(layer, context);
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, opacity);
    }
    context.restoreGState();
}

void Renderer::drawShadowed(const Layer& layer, DrawingContext& context) {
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
    cairo_pattern_t* body = cairo_pop_group(cr);
    cairo_surface_t* surface = nullptr;
    if (cairo_pattern_get_surface(body, &surface) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE) {
        cairo_surface_flush(surface);
        const double scale = deviceScale(cr);
        const int radius = int(std::lround(layer.shadowRadius() * scale / 2));
        const int pad = 3 * radius + 1;
        const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w + 2 * pad, h + 2 * pad);
        cairo_t* mc = cairo_create(mask);
        cairo_set_source_surface(mc, surface, pad, pad);
        cairo_paint(mc);
        cairo_destroy(mc);
        cairo_surface_flush(mask);
        blurAlpha(cairo_image_surface_get_data(mask), w + 2 * pad, h + 2 * pad, cairo_image_surface_get_stride(mask),
                  radius);
        cairo_surface_mark_dirty(mask);
        double ox = 0, oy = 0;
        cairo_surface_get_device_offset(surface, &ox, &oy);
        const Size offset = layer.shadowOffset();
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_set_source_rgba(cr, shadowColor.red, shadowColor.green, shadowColor.blue,
                              shadowColor.alpha * shadowOpacity);
        cairo_mask_surface(cr, mask, -ox - pad + offset.width * scale, -oy - pad + offset.height * scale);
        cairo_restore(cr);
        cairo_surface_destroy(mask);
    }
    cairo_set_source(cr, body);
    cairo_paint(cr);
    cairo_pattern_destroy(body);
}

void Renderer::drawBackground(const Layer& layer, DrawingContext& context, const Rect& bounds) {
    cairo_t* cr = context.cairoContext();
    const float radius = presentation<float>(layer, LayerProperty::CornerRadius);
    const View* view = layer.view();
    if (view && view->backgroundPatternImage()) {
        if (const auto* image = prepared(view->backgroundPatternImage())) {
            context.saveGState();
            addRoundedRect(cr, bounds, radius);
            cairo_clip(cr);
            // Tiles start at the layer's origin, so a pattern moves with scrolled content.
            context.drawTiledImage(*image, Rect{{0, 0}, image->size()});
            context.restoreGState();
        }
    } else {
        const Color c = presentation<Color>(layer, LayerProperty::BackgroundColor);
        if (c.alpha > 0) {
            addRoundedRect(cr, bounds, radius);
            cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
            cairo_fill(cr);
        }
    }
    if (const auto* contents = prepared(layer.contents())) {
        context.saveGState();
        addRoundedRect(cr, bounds, layer.masksToBounds() ? radius : 0);
        cairo_clip(cr);
        context.drawImage(*contents, bounds);
        context.restoreGState();
    }
}

void Renderer::drawLayerBody(const Layer& layer, DrawingContext& context) {
    cairo_t* cr = context.cairoContext();
    const Rect b = layer.presentationBounds();
    const float radius = presentation<float>(layer, LayerProperty::CornerRadius);
    drawBackground(layer, context, b);

    context.saveGState();
    if (layer.masksToBounds()) {
        addRoundedRect(cr, b, radius);
        cairo_clip(cr);
    }
    context.saveGState();
    const_cast<Layer&>(layer).drawInContext(context);
    context.restoreGState();
    if (const View* view = layer.view()) {
        context.saveGState();
        drawViewContent(*view, context);
        context.restoreGState();
    }
    const_cast<Layer&>(layer).clearNeedsDisplay();
    for (const auto& sub : layer.sublayers()) drawLayer(*sub, context);
    context.restoreGState();

    const float border = presentation<float>(layer, LayerProperty::BorderWidth);
    if (border > 0 && layer.borderColor().alpha > 0) {
        // The border lies inside the bounds, over the content.
        addRoundedRect(cr, b.insetBy(border / 2, border / 2), std::max(0.0f, radius - border / 2));
        const Color c = layer.borderColor();
        cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
        cairo_set_line_width(cr, border);
        cairo_stroke(cr);
    }
}

void Renderer::drawViewContent(const View& view, DrawingContext& context) {
    if (auto* content = const_cast<View&>(view).externalContent()) {
        drawExternalContent(view, *content, context);
        return;
    }
    if (!view.drawsContent()) return;
    if (const auto* label = dynamic_cast<const Label*>(&view)) {
        drawLabel(*label, context);
    } else if (const auto* imageView = dynamic_cast<const ImageView*>(&view)) {
        if (const auto* image = prepared(imageView->displayedImage())) context.drawImage(*image, imageView->imageRect());
    } else if (const auto* button = dynamic_cast<const Button*>(&view)) {
        if (const auto* image = prepared(button->currentBackgroundImage())) {
            context.drawImage(*image, button->bounds());
            // Without a picture of its own for the pressed state, a pressed button shows darker.
            if (button->isHighlighted() && button->adjustsImageWhenHighlighted() &&
                button->backgroundImageForState(ControlStateHighlighted) ==
                    button->backgroundImageForState(ControlStateNormal)) {
                cairo_t* cr = context.cairoContext();
                cairo_save(cr);
                cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
                cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
                const Rect b = button->bounds();
                cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
                cairo_fill(cr);
                cairo_restore(cr);
            }
        } else {
            ControlPainter::paintButton(*button, context);
        }
    } else if (!ControlPainter::paint(view, context, [this](const graphics::ImagePtr& i) { return prepared(i); })) {
        drawCustom(view, context);
    }
}

void Renderer::drawExternalContent(const View& view, ExternalContent& content, DrawingContext& context) {
    const Rect b = view.bounds();
    const float scale = std::max(1.0f, float(deviceScale(context.cairoContext())));
    // The producer draws at the size the view covers on screen, no more.
    const Size pixels{std::round(b.width() * scale), std::round(b.height() * scale)};
    if (content.displayPixelSize() != pixels) content.setDisplayPixelSize(pixels);
    showsLiveContent_ = true;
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

void Renderer::drawCustom(const View& view, DrawingContext& context) {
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
        const_cast<View&>(view).drawRect(*own, b);
        entry->pixels = own->makeImage();
        entry->request = request;
        entry->size = b.size;
        entry->scale = scale;
        ++customDraws_;
    }
    entry->lastFrame = frame_;
    context.drawImage(*entry->pixels, b);
}

void Renderer::drawLabel(const Label& label, DrawingContext& context) {
    if (label.text().empty()) return;
    const Rect b = label.bounds();
    const Font font = label.effectiveFont();
    const int lines = label.numberOfLines();
    std::string key = label.text();
    key += '\x1f' + font.family + '\x1f' + std::to_string(font.pointSize) + (font.bold ? "b" : "r") + '\x1f' +
           std::to_string(b.size.width) + '\x1f' + std::to_string(b.size.height) + '\x1f' + std::to_string(lines) +
           '\x1f' + std::to_string(int(label.textAlignment()));
    cairo_t* cr = context.cairoContext();
    auto& entry = texts_[&label];
    if (!entry) entry = std::make_unique<TextEntry>();
    if (!entry->layout || entry->key != key) {
        if (entry->layout) g_object_unref(entry->layout);
        PangoLayout* layout = PangoTextMeasurer::createLayout(cr, label.text(), font);
        pango_layout_set_width(layout, int(b.size.width * PANGO_SCALE));
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        if (lines == 1) {
            pango_layout_set_single_paragraph_mode(layout, TRUE);
        } else {
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            pango_layout_set_height(layout, lines > 0 ? -lines : int(b.size.height * PANGO_SCALE));
        }
        const auto alignment = label.textAlignment();
        pango_layout_set_alignment(layout, alignment == TextAlignment::Center  ? PANGO_ALIGN_CENTER
                                           : alignment == TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                               : PANGO_ALIGN_LEFT);
        entry->layout = layout;
        entry->key = std::move(key);
    } else {
        pango_cairo_update_layout(cr, entry->layout);
    }
    entry->lastFrame = frame_;

    PangoRectangle logical;
    pango_layout_get_extents(entry->layout, nullptr, &logical);
    // Text sits centred on the label's height, as a label shows it.
    const double y = b.origin.y + (b.size.height - double(logical.height) / PANGO_SCALE) / 2;
    const Color shadow = label.shadowColor();
    if (shadow.alpha > 0) {
        const Size o = label.shadowOffset();
        cairo_move_to(cr, b.origin.x + o.width, y + o.height);
        cairo_set_source_rgba(cr, shadow.red, shadow.green, shadow.blue, shadow.alpha);
        pango_cairo_show_layout(cr, entry->layout);
    }
    Color c = label.textColor();
    if (!label.isEnabled()) c = c.withAlpha(c.alpha * 0.45f);
    cairo_move_to(cr, b.origin.x, y);
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
    pango_cairo_show_layout(cr, entry->layout);
}

const graphics::Image* Renderer::prepared(const graphics::ImagePtr& image) {
    if (!image || image->pixelWidth() < 1 || image->pixelHeight() < 1) return nullptr;
    if (image->format() == graphics::PixelFormat::BGRAPremultiplied || image->format() == graphics::PixelFormat::BGRX)
        return image.get();
    // Other layouts would be converted on every draw; convert once and keep it while the picture lives.
    auto& slot = images_[image.get()];
    if (slot.first.lock() != image || !slot.second) {
        slot.first = image;
        slot.second = image->convertedTo(graphics::PixelFormat::BGRAPremultiplied)
                          ->withScaleAndOrientation(image->scale(), image->orientation());
    }
    return slot.second.get();
}

void Renderer::sweepCaches() {
    // Whatever was not drawn this frame belongs to a view that left the screen.
    std::erase_if(texts_, [this](const auto& e) { return e.second->lastFrame != frame_; });
    std::erase_if(drawings_, [this](const auto& e) { return e.second->lastFrame != frame_; });
    std::erase_if(live_, [this](const auto& e) { return e.second.lastFrame != frame_; });
    std::erase_if(images_, [](const auto& e) { return e.second.first.expired(); });
}

void Renderer::drawStretchable(DrawingContext& context, const graphics::Image& image, const graphics::EdgeInsets& caps,
                               const Rect& rect) {
    graphics::ImagePtr converted;
    const graphics::Image* source = &image;
    const bool cairoLayout =
        image.format() == graphics::PixelFormat::BGRAPremultiplied || image.format() == graphics::PixelFormat::BGRX;
    if (!cairoLayout || image.orientation() != graphics::ImageOrientation::Up) {
        // Stretch images are drawn from their stored pixels: bring them upright in Cairo's layout first.
        auto upright = DrawingContext::createImageContext(image.size(), false, image.scale());
        if (!upright) return;
        upright->drawImage(image, Rect{{0, 0}, image.size()});
        converted = upright->makeImage();
        source = converted.get();
    }
    const float scale = source->scale();
    const Size s = source->size();
    const float l = std::min(caps.left, s.width), r = std::min(caps.right, s.width - l);
    const float t = std::min(caps.top, s.height), bt = std::min(caps.bottom, s.height - t);
    // Caps never overlap in the target either: they shrink together when the target is small.
    const float kx = (l + r) > rect.width() ? rect.width() / (l + r) : 1;
    const float ky = (t + bt) > rect.height() ? rect.height() / (t + bt) : 1;
    const float srcX[4] = {0, l, s.width - r, s.width};
    const float srcY[4] = {0, t, s.height - bt, s.height};
    const float dstX[4] = {rect.minX(), rect.minX() + l * kx, rect.maxX() - r * kx, rect.maxX()};
    const float dstY[4] = {rect.minY(), rect.minY() + t * ky, rect.maxY() - bt * ky, rect.maxY()};

    cairo_t* cr = context.cairoContext();
    cairo_surface_t* whole = cairo_image_surface_create_for_data(
        const_cast<uint8_t*>(source->pixels()),
        source->format() == graphics::PixelFormat::BGRX ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
        source->pixelWidth(), source->pixelHeight(), int(source->bytesPerRow()));
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const float sw = srcX[i + 1] - srcX[i], sh = srcY[j + 1] - srcY[j];
            const float dw = dstX[i + 1] - dstX[i], dh = dstY[j + 1] - dstY[j];
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
            // Each piece samples only its own pixels, so a stretched middle never picks up a cap's colour.
            cairo_surface_t* piece = cairo_surface_create_for_rectangle(whole, srcX[i] * scale, srcY[j] * scale,
                                                                        sw * scale, sh * scale);
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(piece);
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
            cairo_matrix_t m;
            cairo_matrix_init_scale(&m, sw * scale / dw, sh * scale / dh);
            cairo_matrix_translate(&m, -dstX[i], -dstY[j]);
            cairo_pattern_set_matrix(pattern, &m);
            cairo_save(cr);
            cairo_set_source(cr, pattern);
            cairo_rectangle(cr, dstX[i], dstY[j], dw, dh);
            cairo_fill(cr);
            cairo_restore(cr);
            cairo_pattern_destroy(pattern);
            cairo_surface_destroy(piece);
        }
    }
    cairo_surface_destroy(whole);
}

}  // namespace ui
