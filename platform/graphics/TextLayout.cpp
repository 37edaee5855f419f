#include "platform/graphics/TextLayout.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/graphics/CairoOwners.h"

namespace graphics {

namespace {

// A length in Pango's units, ints of 1/1024 points. A length beyond them (an unlimited width given as
// infinity) is their largest: converting it would be undefined, and no screen tells the two apart.
int pangoUnits(float points) {
    if (!(points > 0)) return 0;
    if (points >= float(INT_MAX / PANGO_SCALE)) return INT_MAX;
    return int(points * PANGO_SCALE);
}

struct FontDescriptionRelease {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
struct ContextRelease {
    void operator()(PangoContext* c) const { g_object_unref(c); }
};

// "System" is our default sans-serif face; a family written as "Name-Bold" asks for its bold face.
std::unique_ptr<PangoFontDescription, FontDescriptionRelease> describe(const Font& font) {
    std::string family = font.family;
    bool bold = font.bold;
    if (const auto dash = family.rfind('-'); dash != std::string::npos) {
        const std::string style = family.substr(dash + 1);
        if (style == "Bold" || style == "BoldMT") bold = true;
        family = family.substr(0, dash);
    }
    if (family.empty() || family == "System" || family == "Helvetica" || family == "HelveticaNeue")
        family = "Sans";
    std::unique_ptr<PangoFontDescription, FontDescriptionRelease> d(pango_font_description_new());
    pango_font_description_set_family(d.get(), family.c_str());
    pango_font_description_set_weight(d.get(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    const float size = std::isnan(font.pointSize) ? 0 : std::clamp(font.pointSize, 0.0f, kLargestFontSize);
    pango_font_description_set_absolute_size(d.get(), double(size) * PANGO_SCALE);
    return d;
}

}  // namespace

void TextLayout::Release::operator()(PangoLayout* layout) const {
    g_object_unref(layout);
}

TextLayout::TextLayout() = default;
TextLayout::~TextLayout() = default;

bool TextLayout::setText(std::string_view text, const TextFrame& frame) {
    if (layout_ && text == text_ && frame == frame_) return false;
    text_ = text;
    frame_ = frame;
    // The context follows whatever Cairo context the text is drawn on (DrawingContext::drawText updates it).
    std::unique_ptr<PangoContext, ContextRelease> context(
        pango_font_map_create_context(pango_cairo_font_map_get_default()));
    // Metrics without hinting keep widths the same at every scale, so layout done in points matches
    // what lands in pixels.
    const CairoFontOptionsPtr options(cairo_font_options_create());
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context.get(), options.get());
    layout_.reset(pango_layout_new(context.get()));
    PangoLayout* layout = layout_.get();
    pango_layout_set_font_description(layout, describe(frame.font).get());
    pango_layout_set_text(layout, text_.data(), int(text_.size()));
    if (frame.width >= 0) {
        pango_layout_set_width(layout, pangoUnits(frame.width));
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
    if (frame.lines == 1) {
        pango_layout_set_single_paragraph_mode(layout, TRUE);
    } else if (frame.width >= 0) {
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_height(layout, frame.lines > 0 ? -frame.lines : pangoUnits(frame.height));
    }
    pango_layout_set_alignment(layout, frame.alignment == TextAlignment::Center  ? PANGO_ALIGN_CENTER
                                       : frame.alignment == TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                                 : PANGO_ALIGN_LEFT);
    return true;
}

Size TextLayout::size() const {
    if (!layout_) return {};
    PangoRectangle logical;
    pango_layout_get_extents(layout_.get(), nullptr, &logical);
    return {float(logical.width) / PANGO_SCALE, float(logical.height) / PANGO_SCALE};
}

}  // namespace graphics
