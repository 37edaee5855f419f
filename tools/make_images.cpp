// Draws the application's button, bar, background and icon images at 1x and 2x ("@2x") into a
// folder. One look throughout: deep slate surfaces, soft top light, and one warm coral accent.
//   make_images <output-folder>
#include <cairo.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Colour channels run from 0 to 1, the range cairo's source calls take.
struct Rgb {
    double r, g, b;
};

constexpr Rgb kSlate{0.15, 0.17, 0.20};
constexpr Rgb kSlateDark{0.08, 0.09, 0.11};
constexpr Rgb kSlateLight{0.27, 0.30, 0.34};
constexpr Rgb kCoral{0.98, 0.42, 0.35};
constexpr Rgb kCoralDark{0.80, 0.27, 0.22};
constexpr Rgb kMint{0.20, 0.74, 0.45};
constexpr Rgb kPaper{0.93, 0.93, 0.91};

// Sets a solid source colour. Alpha defaults to opaque, and the source stays in force for every
// fill and stroke until the next set.
void set(cairo_t* cr, Rgb c, double a = 1) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

// The gradient runs along the line x = 0 from y0 to y1, so colour changes only with height and
// each row is uniform. cairo_set_source takes its own reference, so the pattern can be destroyed
// at once while the source stays usable.
void vertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double a0 = 1, double a1 = 1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, a0);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, a1);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// cairo_new_sub_path keeps the first arc from being joined by a line to any current point. The
// corners run clockwise from the top right, and r should not exceed half of w or h.
void rounded(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The same speckles at every scale: positions come from a fixed seed, in points.
struct Random {
    // This is a linear congruential step. next keeps the top 24 bits and divides by 2^24, so
    // results lie in [0, 1). A given seed always replays the same sequence.
    uint32_t state;
    double next() {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24);
    }
};

// Each speckle draws four numbers: x, y, alpha, then the light or dark choice. Coordinates are in
// points, and main scales the context, so the 2x image gets its speckles at the same places. A
// 0.5-point square fills one pixel at 2x and blends into part of a pixel at 1x.
void speckle(cairo_t* cr, double w, double h, int count, uint32_t seed, Rgb light, Rgb dark, double alpha) {
    Random random{seed};
    for (int i = 0; i < count; ++i) {
        const double x = random.next() * w, y = random.next() * h, a = random.next() * alpha;
        set(cr, random.next() < 0.5 ? light : dark, a);
        cairo_rectangle(cr, x, y, 0.5, 0.5);
        cairo_fill(cr);
    }
}

void barTile(cairo_t* cr, double w, double h) {
    vertical(cr, 0, h, kSlateLight, kSlateDark);
    cairo_paint(cr);
    // A 32x96 tile gets 32 * 96 / 6 = 512 speckles.
    speckle(cr, w, h, int(w * h / 6), 7, kPaper, kSlateDark, 0.10);
    set(cr, kPaper, 0.22);  // the top light
    // A 1-point light line along the top edge and a dark one along the bottom edge frame the
    // gradient.
    cairo_rectangle(cr, 0, 0, w, 1);
    cairo_fill(cr);
    set(cr, {0, 0, 0}, 0.5);
    cairo_rectangle(cr, 0, h - 1, w, 1);
    cairo_fill(cr);
}

void linen(cairo_t* cr, double w, double h) {
    set(cr, kSlateDark);
    cairo_paint(cr);
    // The horizontal lines draw from this stream first and the vertical lines after, so a change
    // in height also shifts the vertical lines' colours.
    Random random{11};
    cairo_set_line_width(cr, 0.5);
    // Starting at 0.25 with a 0.5-point width, each line covers the upper half of its point row.
    // Horizontal lines get alpha 0.35 to 0.75 and vertical ones 0.12 to 0.32, so the weave reads
    // mostly horizontal.
    for (double y = 0.25; y < h; y += 1) {
        set(cr, random.next() < 0.5 ? kSlate : Rgb{0, 0, 0}, 0.35 + 0.4 * random.next());
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
        cairo_stroke(cr);
    }
    for (double x = 0.25; x < w; x += 1) {
        set(cr, random.next() < 0.5 ? kSlateLight : Rgb{0, 0, 0}, 0.12 + 0.2 * random.next());
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, h);
        cairo_stroke(cr);
    }
}

void diagonalNoise(cairo_t* cr, double w, double h) {
    set(cr, {0.86, 0.86, 0.84});
    cairo_paint(cr);
    // A 48x48 tile gets 48 * 48 = 2304 speckles, one for every point.
    speckle(cr, w, h, int(w * h), 23, {1, 1, 1}, {0.5, 0.5, 0.5}, 0.25);
    set(cr, {0.6, 0.6, 0.58}, 0.18);
    cairo_set_line_width(cr, 1);
    // Lines at 45° that meet their own copies across the tile's edges.
    for (double d = -h; d < w + h; d += 6) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + h, h);
        cairo_stroke(cr);
    }
}

void starring(cairo_t* cr, double w, double h) {
    vertical(cr, 0, h, kSlate, kSlateDark);
    cairo_paint(cr);
    Random random{5};
    for (int i = 0; i < 9; ++i) {
        // The 4-point inset keeps star centres off the edges, so the tile is less likely to show
        // cut stars when repeated. Radii run from 0.8 to 2.6, and the star points reach twice
        // that.
        const double x = 4 + random.next() * (w - 8), y = 4 + random.next() * (h - 8),
                     r = 0.8 + random.next() * 1.8;
        set(cr, i % 3 == 0 ? kCoral : kPaper, 0.25 + 0.35 * random.next());
        // A four-pointed twinkle.
        cairo_move_to(cr, x, y - 2 * r);
        // Each curve's two control points sit at the centre, which pulls every side inward into a
        // point. Indices 0, 3 and 6 are coral, so 3 of the 9 stars are coral.
        cairo_curve_to(cr, x, y, x, y, x + 2 * r, y);
        cairo_curve_to(cr, x, y, x, y, x, y + 2 * r);
        cairo_curve_to(cr, x, y, x, y, x - 2 * r, y);
        cairo_curve_to(cr, x, y, x, y, x, y - 2 * r);
        cairo_fill(cr);
    }
}

// Width is unused: the shadow fades from black at 0.45 alpha at the top to clear at the bottom,
// and the paint covers the whole tile.
void navShadow(cairo_t* cr, double, double h) {
    vertical(cr, 0, h, {0, 0, 0}, {0, 0, 0}, 0.45, 0);
    cairo_paint(cr);
}

void takePlate(cairo_t* cr, double w, double h, bool on) {
    // The shadow shape sits 1 point lower than the plate drawn over it, so only its bottom rim
    // shows. A 74-point plate is 70 points wide with a 16-point corner radius.
    rounded(cr, 2, 3, w - 4, h - 4, 16);
    set(cr, {0, 0, 0}, 0.45);
    cairo_fill(cr);
    rounded(cr, 2, 2, w - 4, h - 4, 16);
    if (on)
        vertical(cr, 2, h - 2, kCoral, kCoralDark);
    else
        vertical(cr, 2, h - 2, {0.96, 0.96, 0.95}, {0.74, 0.75, 0.77});
    // fill_preserve keeps the plate outline, so the same path gets a thin dark edge.
    cairo_fill_preserve(cr);
    set(cr, {0, 0, 0}, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The inner ring that frames the icon.
    cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2 - 12, 0, 2 * M_PI);
    set(cr, on ? Rgb{1, 1, 1} : kSlate, on ? 0.45 : 0.18);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void cameraIcon(cairo_t* cr, double w, double h) {
    const double bodyTop = h * 0.25;
    // The body and the hump on top share one path and are filled together in slate.
    rounded(cr, 1, bodyTop, w - 2, h - bodyTop - 1, 3.5);
    cairo_move_to(cr, w * 0.34, bodyTop);
    cairo_line_to(cr, w * 0.40, 1.5);
    cairo_line_to(cr, w * 0.60, 1.5);
    cairo_line_to(cr, w * 0.66, bodyTop);
    cairo_close_path(cr);
    set(cr, kSlate);
    cairo_fill(cr);
    // For 32x24 the body starts at y 6 and is 18 points high. The lens centre is at y 15, with
    // radii 18 * 0.33 = 5.94 for the paper ring and 3.6 for the coral pupil.
    cairo_arc(cr, w / 2, bodyTop + (h - bodyTop) / 2, (h - bodyTop) * 0.33, 0, 2 * M_PI);
    set(cr, kPaper);
    cairo_fill(cr);
    cairo_arc(cr, w / 2, bodyTop + (h - bodyTop) / 2, (h - bodyTop) * 0.2, 0, 2 * M_PI);
    set(cr, kCoral);
    cairo_fill(cr);
}

void timerIcon(cairo_t* cr, double w, double h) {
    // For 28x30 this gives a centre at (14, 17) and r = 10, lowered 2 points to leave room for the
    // button on top.
    const double cx = w / 2, cy = h / 2 + 2, r = std::min(w, h) / 2 - 4;
    set(cr, kSlate);
    cairo_rectangle(cr, cx - 3, 1, 6, 3);
    cairo_fill(cr);
    // A slate disk of r + 1.5 covered by a paper disk of r - 1.5 leaves a 3-point slate rim.
    cairo_arc(cr, cx, cy, r + 1.5, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r - 1.5, 0, 2 * M_PI);
    set(cr, kPaper);
    cairo_fill(cr);
    cairo_move_to(cr, cx, cy);
    // In cairo's y-down angles, -π/2 points straight up and π/6 points down to the right, so the
    // wedge sweeps 120°, a third of the dial, clockwise from twelve o'clock.
    cairo_arc(cr, cx, cy, r - 3.5, -M_PI / 2, M_PI / 6);
    cairo_close_path(cr);
    set(cr, kCoral);
    cairo_fill(cr);
}

void checkGreen(cairo_t* cr, double w, double h) {
    // The radii come from w alone, so the mark assumes a square image. The dark disk sits half a
    // point lower as a shadow.
    cairo_arc(cr, w / 2, h / 2 + 0.5, w / 2 - 1, 0, 2 * M_PI);
    set(cr, {0, 0, 0}, 0.35);
    cairo_fill(cr);
    cairo_arc(cr, w / 2, h / 2, w / 2 - 1.5, 0, 2 * M_PI);
    set(cr, kMint);
    // The mint disk keeps its path for a 1.5-point white rim.
    cairo_fill_preserve(cr);
    set(cr, {1, 1, 1});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The tick's round cap and join are set just before its stroke, so they do not affect the rim.
    cairo_move_to(cr, w * 0.28, h * 0.52);
    cairo_line_to(cr, w * 0.44, h * 0.68);
    cairo_line_to(cr, w * 0.73, h * 0.35);
    cairo_set_line_width(cr, 2.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void gift(cairo_t* cr, double w, double h) {
    // The body spans y 13 to h - 2 and the lid spans y 9 to 15, so the lid overlaps the body's
    // top.
    rounded(cr, 4, 13, w - 8, h - 15, 2.5);
    set(cr, kCoral);
    cairo_fill(cr);
    rounded(cr, 2, 9, w - 4, 6, 2);
    set(cr, kCoralDark);
    cairo_fill(cr);
    set(cr, kPaper);
    // The ribbon runs from y 9 to 9 + h - 11 = h - 2, ending level with the body's bottom.
    cairo_rectangle(cr, w / 2 - 2, 9, 4, h - 11);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2);
    set(cr, kCoralDark);
    cairo_move_to(cr, w / 2, 9);
    // Each bow loop starts and ends at the ribbon's top centre, and its control points bulge up
    // and out to one side.
    cairo_curve_to(cr, w / 2 - 10, 0, w / 2 - 12, 10, w / 2, 9);
    cairo_move_to(cr, w / 2, 9);
    cairo_curve_to(cr, w / 2 + 10, 0, w / 2 + 12, 10, w / 2, 9);
    cairo_stroke(cr);
}

void track(cairo_t* cr, double w, double h, bool full) {
    // A radius of half the inner height makes the ends fully round: 9 points high gives 4. The 0.5
    // offset puts the 1-point outline on whole pixels at 1x.
    rounded(cr, 0.5, 0.5, w - 1, h - 1, (h - 1) / 2);
    if (full)
        vertical(cr, 0, h, kCoral, kCoralDark);
    else
        vertical(cr, 0, h, kSlateDark, kSlate);
    cairo_fill_preserve(cr);
    set(cr, {0, 0, 0}, 0.45);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void knob(cairo_t* cr, double w, double h) {
    // As in checkGreen, the radius comes from w, and the dark disk sits 1 point lower as a shadow.
    cairo_arc(cr, w / 2, h / 2 + 1, w / 2 - 2, 0, 2 * M_PI);
    set(cr, {0, 0, 0}, 0.4);
    cairo_fill(cr);
    cairo_arc(cr, w / 2, h / 2, w / 2 - 2.5, 0, 2 * M_PI);
    vertical(cr, 0, h, {0.98, 0.98, 0.97}, {0.76, 0.77, 0.79});
    cairo_fill_preserve(cr);
    set(cr, {0, 0, 0}, 0.3);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The coral centre dot keeps a fixed 3-point radius whatever the knob size.
    cairo_arc(cr, w / 2, h / 2, 3, 0, 2 * M_PI);
    set(cr, kCoral);
    cairo_fill(cr);
}

// The capture options panel: light line icons on the panel's dark glass, coral when chosen.
void collage(cairo_t* cr, double w, double h, int columns, int rows) {
    // For a 44-point button, side is 30. Two columns give cells (30 - 2) / 2 = 14 wide, and 3x3
    // gives (30 - 4) / 3 ≈ 8.67.
    const double side = std::min(w, h) - 14, x0 = (w - side) / 2, y0 = (h - side) / 2, gap = 2;
    const double cw = (side - gap * (columns - 1)) / columns, ch = (side - gap * (rows - 1)) / rows;
    set(cr, kPaper);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            rounded(cr, x0 + c * (cw + gap), y0 + r * (ch + gap), cw, ch, 1.5);
            cairo_fill(cr);
        }
    }
}

// A photo in a frame of the given width (none: the bare photo, crossed out).
void borderIcon(cairo_t* cr, double w, double h, double border, Rgb frame) {
    // For 44 points, side is 30. The thick frame (5) leaves a 20x20 photo, and the thin one (2)
    // leaves 26x26.
    const double side = std::min(w, h) - 14, x0 = (w - side) / 2, y0 = (h - side) / 2;
    if (border > 0) {
        set(cr, frame);
        cairo_rectangle(cr, x0, y0, side, side);
        cairo_fill(cr);
    }
    vertical(cr, y0, y0 + side, kSlateLight, kSlate);
    cairo_rectangle(cr, x0 + border, y0 + border, side - 2 * border, side - 2 * border);
    cairo_fill(cr);
    // A hill and a sun, so the square reads as a photo.
    set(cr, kPaper, 0.8);
    // The hill runs from the photo's inner bottom-left corner up to a peak and back down to its
    // inner bottom-right corner, so it stays inside any frame.
    cairo_move_to(cr, x0 + border, y0 + side - border);
    cairo_line_to(cr, x0 + side * 0.45, y0 + side * 0.5);
    cairo_line_to(cr, x0 + side - border, y0 + side - border);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_arc(cr, x0 + side * 0.7, y0 + side * 0.32, side * 0.09, 0, 2 * M_PI);
    cairo_fill(cr);
    if (border == 0) {
        set(cr, kCoral);
        cairo_set_line_width(cr, 2);
        // The slash reaches 2 points past the photo on each end, from the bottom left to the top
        // right.
        cairo_move_to(cr, x0 - 2, y0 + side + 2);
        cairo_line_to(cr, x0 + side + 2, y0 - 2);
        cairo_stroke(cr);
    }
}

void optionSelected(cairo_t* cr, double w, double h) {
    // The coral highlight is inset 1 point, with a faint white outline.
    rounded(cr, 1, 1, w - 2, h - 2, 7);
    vertical(cr, 1, h - 1, kCoral, kCoralDark);
    cairo_fill_preserve(cr);
    set(cr, {1, 1, 1}, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void optionTimerIcon(cairo_t* cr, double w, double h) {
    // For 24 points this gives a centre at (12, 13) and r = 9.
    const double cx = w / 2, cy = h / 2 + 1, r = std::min(w, h) / 2 - 3;
    set(cr, kPaper);
    cairo_set_line_width(cr, 2);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_stroke(cr);
    // cairo_stroke cleared the ring, so this crown is a new path and the fill touches only it.
    cairo_rectangle(cr, cx - 2, 0.5, 4, 2);
    cairo_fill(cr);
    // The minute hand points up with length r - 3, and the hour hand points right with length
    // 0.55r. Both are stroked together with round caps.
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - r + 3);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.55, cy);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Two frames one after the other with a short pause between: the interval of a multi-shot.
void optionIntervalIcon(cairo_t* cr, double w, double h) {
    set(cr, kPaper);
    // Each frame is 0.36w wide. The left one ends at about 0.37w and the right one starts at
    // 0.63w.
    rounded(cr, 1, h * 0.25, w * 0.36, h * 0.5, 1.5);
    cairo_fill(cr);
    rounded(cr, w * 0.63, h * 0.25, w * 0.36, h * 0.5, 1.5);
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        // The dots sit at 0.43, 0.50 and 0.57 of the width, centred in the gap. At 24 points that
        // is 10.32, 12 and 13.68.
        cairo_arc(cr, w * (0.43 + 0.07 * i), h / 2, 0.9, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// The camera screen's light line icons on its dark bars: one stroke weight, rounded ends.
void strokeStyle(cairo_t* cr) {
    set(cr, kPaper);
    // Each picture gets a fresh context, so icons call this first rather than rely on earlier
    // state.
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

void infoIcon(cairo_t* cr, double w, double h) {
    strokeStyle(cr);
    // The ring radius is 44 / 2 - 12 = 10 points. The dot and stem sit inside it.
    cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2 - 12, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_arc(cr, w / 2, h / 2 - 5, 1.4, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_move_to(cr, w / 2, h / 2 - 1);
    cairo_line_to(cr, w / 2, h / 2 + 6);
    cairo_stroke(cr);
}

void optionIcon(cairo_t* cr, double w, double h) {
    strokeStyle(cr);
    for (int i = 0; i < 3; ++i) {
        // The three rows sit 6 points apart around the centre. The middle knob sits 5 points right
        // of centre and the others 4 left, giving a mixer look.
        const double y = h / 2 - 6 + 6 * i, knob = w / 2 + (i == 1 ? 5 : -4);
        cairo_move_to(cr, w / 2 - 10, y);
        cairo_line_to(cr, w / 2 + 10, y);
        cairo_stroke(cr);
        // The stroke above cleared the path, so the knob arc begins alone and the fill covers only
        // the knob.
        cairo_arc(cr, knob, y, 2.2, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void flipIcon(cairo_t* cr, double w, double h) {
    strokeStyle(cr);
    const double cx = w / 2, cy = h / 2, r = 8;
    // With y pointing down, angles 1.1π to 1.9π trace the upper arc and 0.1π to 0.9π the lower
    // arc. The gaps at the sides leave room for the arrow heads.
    cairo_arc(cr, cx, cy, r, M_PI * 1.1, M_PI * 1.9);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r, M_PI * 0.1, M_PI * 0.9);
    cairo_stroke(cr);
    // Arrow heads at the end of each arc.
    cairo_move_to(cr, cx + r * 0.81 - 3, cy - r * 0.59 - 2);
    cairo_line_to(cr, cx + r * 0.81, cy - r * 0.59);
    cairo_line_to(cr, cx + r * 0.81 + 1, cy - r * 0.59 - 4);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - r * 0.81 + 3, cy + r * 0.59 + 2);
    cairo_line_to(cr, cx - r * 0.81, cy + r * 0.59);
    cairo_line_to(cr, cx - r * 0.81 - 1, cy + r * 0.59 + 4);
    cairo_stroke(cr);
}

void cropIcon(cairo_t* cr, double w, double h) {
    strokeStyle(cr);
    // This is a 16-point square centred on the button.
    rounded(cr, w / 2 - 8, h / 2 - 8, 16, 16, 1.5);
    cairo_stroke(cr);
}

void vignetteIcon(cairo_t* cr, double w, double h) {
    // The radial shade runs from radius 2 to min/2 - 12 (10 points at 44). It goes from opaque
    // paper to 0.1 alpha and fills a 20x16 rounded frame.
    cairo_pattern_t* shade =
        cairo_pattern_create_radial(w / 2, h / 2, 2, w / 2, h / 2, std::min(w, h) / 2 - 12);
    cairo_pattern_add_color_stop_rgba(shade, 0, kPaper.r, kPaper.g, kPaper.b, 1);
    cairo_pattern_add_color_stop_rgba(shade, 1, kPaper.r, kPaper.g, kPaper.b, 0.1);
    rounded(cr, w / 2 - 10, h / 2 - 8, 20, 16, 2);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    // The pattern is destroyed only after the fill has used it.
    cairo_pattern_destroy(shade);
}

void blurIcon(cairo_t* cr, double w, double h) {
    strokeStyle(cr);
    cairo_arc(cr, w / 2, h / 2, 4, 0, 2 * M_PI);
    cairo_fill(cr);
    // The dash is 2 points on and 3 off. A radius-9 circle is about 56.5 points around, about 11.3
    // repeats, so one joint is uneven.
    const double dashes[] = {2, 3};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, 1.5);
    cairo_arc(cr, w / 2, h / 2, 9, 0, 2 * M_PI);
    cairo_stroke(cr);
    // The dash is cleared so it does not carry into later strokes on this context.
    cairo_set_dash(cr, nullptr, 0, 0);
}

// Three lenses fanned out: the lens picker.
void lensesIcon(cairo_t* cr, double w, double h) {
    strokeStyle(cr);
    for (int i = 0; i < 3; ++i) {
        // The centres are 6 points apart, closer than the 11-point diameter, so the circles
        // overlap. The middle one is raised 3 points and the outer two lowered 2.
        cairo_arc(cr, w / 2 - 6 + 6 * i, h / 2 + (i == 1 ? -3 : 2), 5.5, 0, 2 * M_PI);
        cairo_stroke(cr);
    }
    cairo_arc(cr, w / 2, h / 2 - 3, 2, 0, 2 * M_PI);
    set(cr, kCoral);
    cairo_fill(cr);
}

// A stack of two pictures: the album.
void albumIcon(cairo_t* cr, double w, double h) {
    strokeStyle(cr);
    // The back frame is stroked first. The front frame is filled in slate to hide the back frame's
    // overlapping edge, then outlined.
    rounded(cr, w / 2 - 7, h / 2 - 9, 16, 13, 1.5);
    cairo_stroke(cr);
    rounded(cr, w / 2 - 10, h / 2 - 5, 16, 13, 1.5);
    set(cr, kSlate);
    cairo_fill_preserve(cr);
    // set(kSlate) replaced the paper source, so the stroke style is applied again before the
    // outline.
    strokeStyle(cr);
    cairo_stroke(cr);
    // The hill polyline sits inside the front frame, whose bottom is at h/2 + 8.
    cairo_move_to(cr, w / 2 - 8, h / 2 + 6);
    cairo_line_to(cr, w / 2 - 3, h / 2 + 1);
    cairo_line_to(cr, w / 2 + 4, h / 2 + 6);
    cairo_stroke(cr);
}

// A picture with an arrow into it: load a photo from the library.
void loadPhotoIcon(cairo_t* cr, double w, double h) {
    strokeStyle(cr);
    rounded(cr, w / 2 - 9, h / 2 - 5, 18, 13, 1.5);
    cairo_stroke(cr);
    // The arrow starts 6 points above the frame's top (h/2 - 5) and ends inside it. Shaft and head
    // are two subpaths stroked once.
    cairo_move_to(cr, w / 2, h / 2 - 11);
    cairo_line_to(cr, w / 2, h / 2 + 3);
    cairo_move_to(cr, w / 2 - 4, h / 2 - 1);
    cairo_line_to(cr, w / 2, h / 2 + 3);
    cairo_line_to(cr, w / 2 + 4, h / 2 - 1);
    cairo_stroke(cr);
}

// A grid of four frames: the capture options (collage, timer, border).
void captureOptionIcon(cairo_t* cr, double w, double h) {
    strokeStyle(cr);
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the column and i / 2 the row. Each 8-point square is set 10 points from the
        // next, leaving 2-point gaps, and the grid spans w/2 - 9 to w/2 + 9.
        rounded(cr, w / 2 - 9 + 10 * (i % 2), h / 2 - 9 + 10 * (i / 2), 8, 8, 1.2);
        cairo_stroke(cr);
    }
}

// Focus marks: a small square with ticks on its sides, and a large frame of four corners.
void focusSquare(cairo_t* cr, double w, double h) {
    // The 2-point inset keeps the 3-point dark pass, which reaches 1.5 points past the line,
    // inside the image.
    const double inset = 2, tick = 6;
    for (int pass = 0; pass < 2; ++pass) {
        // A dark line under the light one keeps the mark readable over bright and dark pictures.
        set(cr, pass == 0 ? Rgb{0, 0, 0} : Rgb{1.0, 0.84, 0.30}, pass == 0 ? 0.4 : 1);
        cairo_set_line_width(cr, pass == 0 ? 3 : 1.5);
        // The rectangle and the four ticks form one path, stroked once per pass. Each tick starts
        // at a side's midpoint and points 6 points inward.
        cairo_rectangle(cr, inset, inset, w - 2 * inset, h - 2 * inset);
        cairo_move_to(cr, w / 2, inset);
        cairo_line_to(cr, w / 2, inset + tick);
        cairo_move_to(cr, w / 2, h - inset);
        cairo_line_to(cr, w / 2, h - inset - tick);
        cairo_move_to(cr, inset, h / 2);
        cairo_line_to(cr, inset + tick, h / 2);
        cairo_move_to(cr, w - inset, h / 2);
        cairo_line_to(cr, w - inset - tick, h / 2);
        cairo_stroke(cr);
    }
}

void focusLarge(cairo_t* cr, double w, double h) {
    // For 160 points the arm is 28.8 points long.
    const double inset = 2, arm = std::min(w, h) * 0.18;
    for (int pass = 0; pass < 2; ++pass) {
        set(cr, pass == 0 ? Rgb{0, 0, 0} : Rgb{1.0, 0.84, 0.30}, pass == 0 ? 0.4 : 1);
        cairo_set_line_width(cr, pass == 0 ? 3.5 : 2);
        // dx and dy point from each corner into the frame, so each arm runs along an edge away
        // from its corner.
        for (const auto& [x, y, dx, dy] : {std::array<double, 4>{inset, inset, 1, 1},
                                           {w - inset, inset, -1, 1},
                                           {inset, h - inset, 1, -1},
                                           {w - inset, h - inset, -1, -1}}) {
            // Each move_to starts a new subpath, so the four corners are not joined, and one
            // stroke per pass draws them all.
            cairo_move_to(cr, x + dx * arm, y);
            cairo_line_to(cr, x, y);
            cairo_line_to(cr, x, y + dy * arm);
        }
        cairo_stroke(cr);
    }
}

struct Picture {
    const char* name;
    // Drawing functions receive these sizes in points, and main multiplies them for the pixel
    // size.
    int width, height;  // points
    std::function<void(cairo_t*, double, double)> draw;
};

const std::vector<Picture>& pictures() {
    // The list is built once, on the first call. Each name becomes a file name, with "@2x" added
    // for the double-scale copy.
    static const std::vector<Picture> list = {
        {"bg_nuvel_capture_bar", 32, 96, barTile},
        {"bg_nuvel_capture_bar-53", 32, 53, barTile},
        {"nuvel_topbar_bg", 32, 44, barTile},
        {"black-Linen", 64, 64, linen},
        {"diagonal-noise", 48, 48, diagonalNoise},
        {"starring", 64, 64, starring},
        {"nav_shadow", 8, 8, navShadow},
        {"btn_take_bg_square", 74, 74, [](cairo_t* cr, double w, double h) { takePlate(cr, w, h, false); }},
        {"btn_take_bg_on_square", 74, 74, [](cairo_t* cr, double w, double h) { takePlate(cr, w, h, true); }},
        {"btn_camera", 32, 24, cameraIcon},
        {"btn_selftimer", 28, 30, timerIcon},
        {"check_green", 22, 22, checkGreen},
        {"ico_gift_32", 32, 32, gift},
        {"slider_full", 24, 9, [](cairo_t* cr, double w, double h) { track(cr, w, h, true); }},
        {"slider_empty", 24, 9, [](cairo_t* cr, double w, double h) { track(cr, w, h, false); }},
        {"volume-slider-fat-knob", 28, 28, knob},
        {"btn_collage_1x1", 44, 44, [](cairo_t* cr, double w, double h) { collage(cr, w, h, 1, 1); }},
        {"btn_collage_2x1", 44, 44, [](cairo_t* cr, double w, double h) { collage(cr, w, h, 2, 1); }},
        {"btn_collage_1x2", 44, 44, [](cairo_t* cr, double w, double h) { collage(cr, w, h, 1, 2); }},
        {"btn_collage_2x2", 44, 44, [](cairo_t* cr, double w, double h) { collage(cr, w, h, 2, 2); }},
        {"btn_collage_3x3", 44, 44, [](cairo_t* cr, double w, double h) { collage(cr, w, h, 3, 3); }},
        {"btn_border_none", 44, 44,
         [](cairo_t* cr, double w, double h) {
             borderIcon(cr, w, h, 0, {0.62, 0.62, 0.62});
         }},
        {"btn_border_thin", 44, 44,
         [](cairo_t* cr, double w, double h) {
             borderIcon(cr, w, h, 2, {0.62, 0.62, 0.62});
         }},
        {"btn_border_thick", 44, 44,
         [](cairo_t* cr, double w, double h) {
             borderIcon(cr, w, h, 5, {0.62, 0.62, 0.62});
         }},
        {"btn_border_white", 44, 44,
         [](cairo_t* cr, double w, double h) {
             borderIcon(cr, w, h, 4, {1, 1, 1});
         }},
        {"btn_option_selected", 44, 44, optionSelected},
        {"ico_option_timer", 24, 24, optionTimerIcon},
        {"ico_option_interval", 24, 24, optionIntervalIcon},
        {"btn_info", 44, 44, infoIcon},
        {"btn_option", 44, 44, optionIcon},
        {"btn_flip", 44, 44, flipIcon},
        {"btn_crop", 44, 44, cropIcon},
        {"btn_vignette", 44, 44, vignetteIcon},
        {"btn_blur", 44, 44, blurIcon},
        {"btn_lenses", 44, 44, lensesIcon},
        {"btn_album", 44, 44, albumIcon},
        {"btn_load_photo", 32, 32, loadPhotoIcon},
        {"btn_capture_option", 32, 32, captureOptionIcon},
        {"focus_square", 72, 72, focusSquare},
        {"focus_large", 160, 160, focusLarge},
    };
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_images <output-folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (const auto& picture : pictures()) {
        for (int scale : {1, 2}) {
            // Pixel size is the point size times the scale: a 44-point button gives 44x44 and
            // 88x88. A new ARGB32 surface starts fully transparent, so icons that do not paint the
            // whole area keep clear backgrounds.
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width * scale,
                                                                  picture.height * scale);
            cairo_t* cr = cairo_create(surface);
            // Scaling the context lets every drawing function work in points at both sizes.
            cairo_scale(cr, scale, scale);
            picture.draw(cr, picture.width, picture.height);
            // Drawing is finished, so the context is released before the surface is written.
            cairo_destroy(cr);
            // No code here creates the folder; a write that fails shows up in the status check
            // below.
            const std::string path = folder + "/" + picture.name + (scale == 2 ? "@2x" : "") + ".png";
            const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
            // The surface is destroyed before the status check, so a failed write leaks nothing.
            // Writing stops at the first failure, and files already written stay in place.
            cairo_surface_destroy(surface);
            if (status != CAIRO_STATUS_SUCCESS) {
                std::fprintf(stderr, "make_images: cannot write %s: %s\n", path.c_str(),
                             cairo_status_to_string(status));
                return 1;
            }
        }
    }
    return 0;
}
