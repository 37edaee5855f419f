#include "platform/ui/host/PangoTextMeasurer.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <mutex>
#include <string>

namespace ui {

namespace {

// "System" is our default sans-serif face; a family written as "Name-Bold" asks for its bold face.
PangoFontDescription* describe(const Font& font) {
    std::string family = font.family;
    bool bold = font.bold;
    if (const auto dash = family.rfind('-'); dash != std::string::npos) {
        const std::string style = family.substr(dash + 1);
        if (style == "Bold" || style == "BoldMT") bold = true;
        family = family.substr(0, dash);
    }
    if (family.empty() || family == "System" || family == "Helvetica" || family == "HelveticaNeue") family = "Sans";
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, family.c_str());
    pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(d, double(font.pointSize) * PANGO_SCALE);
    return d;
}

}  // namespace

PangoLayout* PangoTextMeasurer::createLayout(cairo_t* cr, std::string_view text, const Font& font) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    // Metrics without hinting keep widths the same at every scale, so layout done in points
    // matches what lands in pixels.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    pango_layout_context_changed(layout);
    PangoFontDescription* d = describe(font);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    pango_layout_set_text(layout, text.data(), int(text.size()));
    return layout;
}

graphics::Size PangoTextMeasurer::sizeOfText(std::string_view text, const Font& font) const {
    // One scratch context for all measuring; Pango is not thread safe, so measuring is serialised.
    static std::mutex mutex;
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    static cairo_t* cr = cairo_create(surface);
    std::lock_guard lock(mutex);
    PangoLayout* layout = createLayout(cr, text, font);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return {float(logical.width) / PANGO_SCALE, float(logical.height) / PANGO_SCALE};
}

void PangoTextMeasurer::install() { TextMeasurer::setCurrent(std::make_shared<PangoTextMeasurer>()); }

}  // namespace ui
