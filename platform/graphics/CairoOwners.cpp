/*
 * Each overload passes its object to Cairo's matching destroy call, which drops one reference; the
 * unique_ptrs that hold Cairo objects call these when they let go.
 */
#include "platform/graphics/CairoOwners.h"

#include <cairo.h>

namespace graphics {

void CairoRelease::operator()(cairo_t* cr) const {
    cairo_destroy(cr);
}
void CairoRelease::operator()(cairo_surface_t* surface) const {
    cairo_surface_destroy(surface);
}
void CairoRelease::operator()(cairo_pattern_t* pattern) const {
    cairo_pattern_destroy(pattern);
}
void CairoRelease::operator()(cairo_font_options_t* options) const {
    cairo_font_options_destroy(options);
}

}  // namespace graphics
