#pragma once

#include <memory>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;
typedef struct _cairo_font_options cairo_font_options_t;

namespace graphics {

// Gives back what Cairo made, each kind through its own function, so that whoever makes a Cairo
// object holds it in a unique_ptr and no exit path forgets it.
struct CairoRelease {
    void operator()(cairo_t* cr) const;
    void operator()(cairo_surface_t* surface) const;
    void operator()(cairo_pattern_t* pattern) const;
    void operator()(cairo_font_options_t* options) const;
};

using CairoContextPtr = std::unique_ptr<cairo_t, CairoRelease>;
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoRelease>;
using CairoPatternPtr = std::unique_ptr<cairo_pattern_t, CairoRelease>;
using CairoFontOptionsPtr = std::unique_ptr<cairo_font_options_t, CairoRelease>;

}  // namespace graphics
