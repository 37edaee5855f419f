// Draws the pictures of the face-in-hole lenses into a folder: a wanted poster and three paintings
// (a Renaissance portrait, a swirling night scene, a golden decorative portrait), each with a
// transparent hole where the lens puts the face, and each painting's overlay picture, which tints
// and textures the face; in the sizes 480x640 and 150x200.
//   make_lens_pictures <output-folder>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// All drawing is in the units of the 480 x 640 picture; the smaller size scales it.
constexpr double kW = 480, kH = 640;

struct Rgb {
    double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void set(cairo_t* cr, Rgb c, double a = 1) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

// The same strokes at every size: positions come from a fixed seed.
struct Random {
    uint32_t state;
    double next() {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24);
    }
    double between(double lo, double hi) { return lo + (hi - lo) * next(); }
};

// Where the face shows: the painting lenses shrink the source by their ratio and move it by their
// fixed offset, for a library photo (size ratio flipped, orientation 1) on a 3:4 picture; a face
// filling the middle 40 % of the source then lands in this ellipse. The poster shows the source
// unshrunk, its face in the middle.
struct Hole {
    double cx, cy, rx, ry;
};

Hole holeFor(double moveX, double moveY, double ratio) {
    const double sizeRatioX = kH / kW, sizeRatioY = 1.0;
    const double gx = 0.5 - moveX * sizeRatioX / ratio, gy = 0.5 + moveY * sizeRatioY / ratio;
    return {gx * kW, gy * kH, 0.2 / ratio * kW, 0.2 / ratio * kH};
}

void ellipse(cairo_t* cr, const Hole& h, double grow = 1) {
    cairo_save(cr);
    cairo_translate(cr, h.cx, h.cy);
    cairo_scale(cr, h.rx * grow, h.ry * grow);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// Cuts the hole with a soft rim, so the face's edge melts into the picture.
void cutHole(cairo_t* cr, const Hole& h) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_translate(cr, h.cx, h.cy);
    cairo_scale(cr, h.rx, h.ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.9, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void linear(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb a, Rgb b) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void vignette(cairo_t* cr, double strength) {
    cairo_pattern_t* p = cairo_pattern_create_radial(kW / 2, kH / 2, kW * 0.35, kW / 2, kH / 2, kH * 0.75);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, strength);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

// Short curved brush strokes of `colour`, scattered over a region chosen by `inside`; `count`
// strokes are tried over the whole picture, so a small region needs many.
void strokes(cairo_t* cr, Random& random, int count, double width, double length, Rgb colour, double spread,
             const std::function<bool(double, double)>& inside,
             const std::function<double(double, double)>& angleAt) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, width);
    for (int i = 0; i < count; ++i) {
        const double x = random.between(0, kW), y = random.between(0, kH);
        if (!inside(x, y)) continue;
        const double a = angleAt(x, y) + random.between(-0.2, 0.2);
        const double l = length * random.between(0.6, 1.2);
        set(cr, mix(colour, {random.next(), random.next(), random.next()}, spread), random.between(0.7, 1));
        cairo_move_to(cr, x - std::cos(a) * l / 2, y - std::sin(a) * l / 2);
        cairo_curve_to(cr, x, y - l * 0.1, x, y + l * 0.1, x + std::cos(a) * l / 2, y + std::sin(a) * l / 2);
        cairo_stroke(cr);
    }
}

// Fine dark cracks of old varnish.
void craquelure(cairo_t* cr, uint32_t seed, double alpha) {
    Random random{seed};
    cairo_set_line_width(cr, 0.6);
    set(cr, {0.1, 0.07, 0.03}, alpha);
    for (int i = 0; i < 260; ++i) {
        double x = random.between(0, kW), y = random.between(0, kH);
        cairo_move_to(cr, x, y);
        for (int k = 0; k < 4; ++k) {
            x += random.between(-8, 8);
            y += random.between(-8, 8);
            cairo_line_to(cr, x, y);
        }
        cairo_stroke(cr);
    }
}

void centredText(cairo_t* cr, const char* text, double y, double size, Rgb colour, bool bold = true) {
    cairo_select_font_face(cr, "serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    set(cr, colour);
    cairo_move_to(cr, kW / 2 - e.width / 2 - e.x_bearing, y);
    cairo_show_text(cr, text);
}

// --- the wanted poster ---

const Hole kPosterHole{kW / 2, kH / 2, 0.2 * kW, 0.2 * kH};

void poster(cairo_t* cr) {
    const Rgb ink{0.16, 0.10, 0.06};
    linear(cr, 0, 0, kW, kH, {0.93, 0.85, 0.66}, {0.80, 0.66, 0.44});
    cairo_paint(cr);
    Random random{7};
    for (int i = 0; i < 40; ++i) {  // water stains
        const double x = random.between(0, kW), y = random.between(0, kH), r = random.between(10, 60);
        cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
        cairo_pattern_add_color_stop_rgba(p, 0, 0.55, 0.40, 0.20, 0.0);
        cairo_pattern_add_color_stop_rgba(p, 0.85, 0.55, 0.40, 0.20, 0.10);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.55, 0.40, 0.20, 0.0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    }
    for (int i = 0; i < 1500; ++i) {  // paper grain
        set(cr, ink, random.between(0.03, 0.12));
        cairo_rectangle(cr, random.between(0, kW), random.between(0, kH), 1.2, 1.2);
        cairo_fill(cr);
    }
    set(cr, ink);
    cairo_set_line_width(cr, 5);
    cairo_rectangle(cr, 18, 18, kW - 36, kH - 36);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_rectangle(cr, 28, 28, kW - 56, kH - 56);
    cairo_stroke(cr);
    centredText(cr, "WANTED", 110, 76, ink);
    cairo_set_line_width(cr, 2);
    for (const double y : {128.0, 134.0}) {
        cairo_move_to(cr, 60, y);
        cairo_line_to(cr, kW - 60, y);
        cairo_stroke(cr);
    }
    // The portrait's frame around the hole.
    set(cr, ink);
    cairo_set_line_width(cr, 6);
    ellipse(cr, kPosterHole, 1.06);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.5);
    ellipse(cr, kPosterHole, 1.11);
    cairo_stroke(cr);
    centredText(cr, "DEAD OR ALIVE", 500, 38, ink);
    centredText(cr, "REWARD", 546, 30, {0.50, 0.08, 0.05});
    centredText(cr, "$ 5,000", 596, 50, ink);
    for (const double x : {40.0, kW - 40}) {  // nails
        for (const double y : {40.0, kH - 40}) {
            set(cr, {0.35, 0.33, 0.30});
            cairo_arc(cr, x, y, 6, 0, 2 * M_PI);
            cairo_fill(cr);
            set(cr, {0.75, 0.72, 0.68});
            cairo_arc(cr, x - 1.5, y - 1.5, 2, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
    cutHole(cr, kPosterHole);
}

// --- the Renaissance portrait ---

const Hole kSorrelinaHole = holeFor(0.15, -0.125, 1.15);

void sorrelinaBody(cairo_t* cr) {
    const Hole& h = kSorrelinaHole;
    // Hazy landscape: green-blue sky, far blue mountains, a winding ochre path.
    linear(cr, 0, 0, 0, kH * 0.55, {0.55, 0.62, 0.52}, {0.78, 0.74, 0.52});
    cairo_paint(cr);
    set(cr, {0.45, 0.55, 0.55}, 0.8);
    cairo_move_to(cr, 0, 250);
    cairo_curve_to(cr, 80, 170, 140, 230, 220, 200);
    cairo_curve_to(cr, 320, 160, 400, 240, kW, 190);
    cairo_line_to(cr, kW, kH);
    cairo_line_to(cr, 0, kH);
    cairo_fill(cr);
    set(cr, {0.42, 0.45, 0.30});
    cairo_move_to(cr, 0, 330);
    cairo_curve_to(cr, 120, 300, 300, 340, kW, 300);
    cairo_line_to(cr, kW, kH);
    cairo_line_to(cr, 0, kH);
    cairo_fill(cr);
    // A pale river winding out of the haze.
    set(cr, {0.70, 0.76, 0.72}, 0.55);
    cairo_move_to(cr, 352, 296);
    cairo_curve_to(cr, 420, 320, 330, 350, 400, 380);
    cairo_curve_to(cr, 450, 400, 470, 420, kW, 430);
    cairo_line_to(cr, kW, 460);
    cairo_curve_to(cr, 440, 440, 380, 420, 372, 385);
    cairo_curve_to(cr, 330, 350, 400, 320, 344, 298);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Hair falling past the shoulders, under a thin veil.
    set(cr, {0.17, 0.10, 0.05});
    cairo_move_to(cr, h.cx - h.rx * 1.25, h.cy + h.ry * 1.6);
    cairo_curve_to(cr, h.cx - h.rx * 1.5, h.cy - h.ry * 0.8, h.cx - h.rx * 0.9, h.cy - h.ry * 1.35, h.cx,
                   h.cy - h.ry * 1.3);
    cairo_curve_to(cr, h.cx + h.rx * 0.9, h.cy - h.ry * 1.35, h.cx + h.rx * 1.5, h.cy - h.ry * 0.8,
                   h.cx + h.rx * 1.25, h.cy + h.ry * 1.6);
    cairo_close_path(cr);
    cairo_fill(cr);
    // A dark dress from the neck down, with a round neckline and folded hands.
    linear(cr, 0, h.cy + h.ry, 0, kH, {0.20, 0.17, 0.10}, {0.08, 0.07, 0.04});
    cairo_move_to(cr, -20, kH);
    cairo_curve_to(cr, -10, 480, h.cx - h.rx * 2.0, h.cy + h.ry * 1.3, h.cx - h.rx * 0.6, h.cy + h.ry * 1.15);
    cairo_curve_to(cr, h.cx - h.rx * 0.4, h.cy + h.ry * 1.9, h.cx + h.rx * 0.4, h.cy + h.ry * 1.9,
                   h.cx + h.rx * 0.6, h.cy + h.ry * 1.15);
    cairo_curve_to(cr, h.cx + h.rx * 2.2, h.cy + h.ry * 1.3, kW + 20, 420, kW + 20, kH);
    cairo_close_path(cr);
    cairo_fill(cr);
    set(cr, {0.78, 0.60, 0.45});  // skin of the neckline
    cairo_move_to(cr, h.cx - h.rx * 0.45, h.cy + h.ry * 0.85);
    cairo_curve_to(cr, h.cx - h.rx * 0.35, h.cy + h.ry * 1.75, h.cx + h.rx * 0.35, h.cy + h.ry * 1.75,
                   h.cx + h.rx * 0.45, h.cy + h.ry * 0.85);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Folded hands: the right laid over the left, fingers in soft shade.
    auto hand = [cr](double x, double y, double angle, Rgb skin) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, angle);
        set(cr, skin);
        cairo_save(cr);
        cairo_scale(cr, 48, 17);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
        set(cr, {0.50, 0.36, 0.25}, 0.5);
        cairo_set_line_width(cr, 1.2);
        for (int k = 0; k < 4; ++k) {
            cairo_move_to(cr, 8 + k * 9, -12);
            cairo_curve_to(cr, 14 + k * 9, -4, 14 + k * 9, 4, 10 + k * 9, 12);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    };
    hand(h.cx + 95, 590, 0.12, {0.72, 0.55, 0.40});
    hand(h.cx + 120, 574, -0.08, {0.82, 0.64, 0.48});
    // Warm varnish, old cracks, dark edges.
    set(cr, {0.55, 0.40, 0.10}, 0.18);
    cairo_paint(cr);
    craquelure(cr, 11, 0.16);
    vignette(cr, 0.55);
}

void sorrelinaMask(cairo_t* cr) {
    sorrelinaBody(cr);
    cutHole(cr, kSorrelinaHole);
}

// The face's ground: soft warm mid-tones lit from the left, under the same cracks.
void faceGround(cairo_t* cr, const Hole& h, Rgb light, Rgb shade, uint32_t seed) {
    cairo_save(cr);
    ellipse(cr, h, 1.05);
    cairo_clip(cr);
    linear(cr, h.cx - h.rx, h.cy - h.ry, h.cx + h.rx, h.cy + h.ry, light, shade);
    cairo_paint(cr);
    Random random{seed};
    strokes(
        cr, random, 900, 3, 10, mix(light, shade, 0.5), 0.06, [](double, double) { return true; },
        [](double, double) { return 1.2; });
    craquelure(cr, seed + 1, 0.12);
    cairo_restore(cr);
}

void sorrelinaOverlay(cairo_t* cr) {
    sorrelinaBody(cr);
    faceGround(cr, kSorrelinaHole, {0.66, 0.55, 0.38}, {0.46, 0.36, 0.24}, 21);
}

// --- the swirling night scene ---

const Hole kWibbetHole = holeFor(-0.07, 0.21, 2.0);

double swirlAngle(double x, double y) {
    // Two whirls in the sky and a long wind across.
    const double d1x = x - 170, d1y = y - 120, d2x = x - 360, d2y = y - 200;
    const double w1 = std::exp(-(d1x * d1x + d1y * d1y) / 9000),
                 w2 = std::exp(-(d2x * d2x + d2y * d2y) / 6000);
    const double a1 = std::atan2(d1y, d1x) + M_PI / 2, a2 = std::atan2(d2y, d2x) - M_PI / 2;
    const double wind = 0.25 * std::sin(x / 60);
    return std::atan2(w1 * std::sin(a1) + w2 * std::sin(a2) + (1 - w1 - w2) * std::sin(wind),
                      w1 * std::cos(a1) + w2 * std::cos(a2) + (1 - w1 - w2) * std::cos(wind));
}

void wibbetBody(cairo_t* cr) {
    const Hole& h = kWibbetHole;
    linear(cr, 0, 0, 0, kH * 0.6, {0.06, 0.12, 0.35}, {0.18, 0.32, 0.55});
    cairo_paint(cr);
    Random random{31};
    auto sky = [](double, double y) { return y < 330; };
    strokes(cr, random, 2600, 5, 22, {0.20, 0.35, 0.70}, 0.15, sky, swirlAngle);
    strokes(cr, random, 900, 4, 18, {0.70, 0.80, 0.90}, 0.08, sky, swirlAngle);
    // Moon and stars with halos of dabs.
    auto halo = [&](double x, double y, double r, Rgb c) {
        for (int ring = 3; ring >= 1; --ring) {
            for (int k = 0; k < 14 * ring; ++k) {
                const double a = 2 * M_PI * k / (14.0 * ring) + random.between(-0.1, 0.1);
                set(cr, mix(c, {1, 1, 0.8}, 0.3 * ring / 3.0), 0.9);
                cairo_set_line_width(cr, 4);
                cairo_arc(cr, x, y, r * ring * 0.55, a, a + 0.25);
                cairo_stroke(cr);
            }
        }
        set(cr, c);
        cairo_arc(cr, x, y, r * 0.45, 0, 2 * M_PI);
        cairo_fill(cr);
    };
    halo(400, 70, 48, {0.98, 0.86, 0.30});
    for (const auto& s :
         {std::pair{60.0, 60.0}, {260.0, 40.0}, {120.0, 230.0}, {300.0, 140.0}, {440.0, 260.0}}) {
        halo(s.first, s.second, 22, {0.95, 0.92, 0.55});
    }
    // Rolling hills in greens and blues, a dark flame-like cypress on the left.
    set(cr, {0.10, 0.25, 0.30});
    cairo_move_to(cr, 0, 330);
    cairo_curve_to(cr, 120, 290, 260, 360, kW, 310);
    cairo_line_to(cr, kW, kH);
    cairo_line_to(cr, 0, kH);
    cairo_fill(cr);
    auto ground = [](double, double y) { return y > 320; };
    strokes(cr, random, 1800, 5, 20, {0.25, 0.45, 0.25}, 0.12, ground,
            [](double x, double y) { return 0.3 * std::sin(x / 50 + y / 80); });
    strokes(cr, random, 600, 5, 18, {0.75, 0.65, 0.25}, 0.1, ground,
            [](double x, double) { return 0.2 * std::cos(x / 40); });
    auto cypress = [](double x, double y) {
        const double halfWidth = (y - 60) / 540 * 45;
        return y > 60 && y < 600 && std::abs(x - 70 - 12 * std::sin(y / 40)) < halfWidth;
    };
    strokes(cr, random, 4000, 5, 24, {0.08, 0.16, 0.08}, 0.1, cypress,
            [](double, double y) { return M_PI / 2 + 0.3 * std::sin(y / 30); });
    // The figure: a blue coat below the face and a dark hat above it.
    auto coat = [&](double x, double y) {
        const double dx = (x - h.cx) / (h.rx * 2.4), dy = (y - (h.cy + h.ry * 2.6)) / (h.ry * 1.8);
        return dx * dx + dy * dy < 1;
    };
    strokes(cr, random, 2500, 5, 16, {0.15, 0.25, 0.60}, 0.12, coat,
            [](double, double y) { return 1.4 + y / 200; });
    auto hat = [&](double x, double y) {
        const double dx = (x - h.cx) / (h.rx * 1.7), dy = (y - (h.cy - h.ry * 0.95)) / (h.ry * 0.3);
        const double cx = (x - h.cx) / (h.rx * 0.9), cy = (y - (h.cy - h.ry * 1.25)) / (h.ry * 0.45);
        return dx * dx + dy * dy < 1 || cx * cx + cy * cy < 1;
    };
    strokes(cr, random, 40000, 4, 12, {0.16, 0.12, 0.10}, 0.08, hat, [](double, double) { return 0.0; });
}

void wibbetMask(cairo_t* cr) {
    wibbetBody(cr);
    cutHole(cr, kWibbetHole);
    // The hat's brim overlaps the forehead.
    const Hole& h = kWibbetHole;
    Random random{41};
    strokes(
        cr, random, 40000, 4, 12, {0.16, 0.12, 0.10}, 0.08,
        [&](double x, double y) {
            const double dx = (x - h.cx) / (h.rx * 1.7), dy = (y - (h.cy - h.ry * 0.95)) / (h.ry * 0.3);
            return dx * dx + dy * dy < 1;
        },
        [](double, double) { return 0.0; });
}

void wibbetOverlay(cairo_t* cr) {
    wibbetBody(cr);
    const Hole& h = kWibbetHole;
    cairo_save(cr);
    ellipse(cr, h, 1.05);
    cairo_clip(cr);
    set(cr, {0.62, 0.50, 0.36});
    cairo_paint(cr);
    // Coarse dabs in warm and cool tones, as the painter models a face.
    Random random{51};
    strokes(
        cr, random, 1400, 6, 14, {0.62, 0.52, 0.40}, 0.2, [](double, double) { return true; },
        [&](double x, double y) { return std::atan2(y - h.cy, x - h.cx) + M_PI / 2; });
    cairo_restore(cr);
}

// --- the golden decorative portrait ---

const Hole kAureltHole = holeFor(0.2, 0.1, 1.5);

void goldGround(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.85, 0.68, 0.25);
    cairo_pattern_add_color_stop_rgb(p, 0.4, 0.98, 0.86, 0.45);
    cairo_pattern_add_color_stop_rgb(p, 0.7, 0.75, 0.55, 0.18);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.90, 0.75, 0.35);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void spiral(cairo_t* cr, double x, double y, double r, Rgb c) {
    set(cr, c);
    cairo_set_line_width(cr, r * 0.12);
    cairo_move_to(cr, x, y);
    for (double t = 0; t < 4 * M_PI; t += 0.2) {
        const double rr = r * t / (4 * M_PI);
        cairo_line_to(cr, x + rr * std::cos(t), y + rr * std::sin(t));
    }
    cairo_stroke(cr);
}

void aureltBody(cairo_t* cr) {
    const Hole& h = kAureltHole;
    // Gold leaf with a scatter of small coloured tiles.
    goldGround(cr, 0, 0, kW, kH);
    cairo_paint(cr);
    Random random{61};
    for (int i = 0; i < 700; ++i) {
        const double s = random.between(4, 10);
        const Rgb tiles[] = {{0.72, 0.55, 0.20}, {0.95, 0.85, 0.55}, {0.55, 0.40, 0.15}, {0.35, 0.45, 0.35}};
        set(cr, tiles[int(random.next() * 4) % 4], 0.6);
        cairo_rectangle(cr, random.between(0, kW), random.between(0, kH), s, s);
        cairo_fill(cr);
    }
    // The robe: a tall gold gown patterned with eyes, rectangles and spirals.
    cairo_save(cr);
    cairo_move_to(cr, h.cx - h.rx * 0.9, h.cy + h.ry * 0.9);
    cairo_curve_to(cr, h.cx - h.rx * 3.2, h.cy + h.ry * 1.5, 10, 560, 0, kH);
    cairo_line_to(cr, kW, kH);
    cairo_curve_to(cr, kW, 520, h.cx + h.rx * 3.5, h.cy + h.ry * 1.2, h.cx + h.rx * 0.9, h.cy + h.ry * 0.9);
    cairo_close_path(cr);
    cairo_clip(cr);
    goldGround(cr, 0, h.cy, kW, kH);
    cairo_paint(cr);
    for (int i = 0; i < 90; ++i) {
        const double x = random.between(0, kW), y = random.between(h.cy, kH), r = random.between(8, 18);
        const int kind = int(random.next() * 3);
        if (kind == 0) {  // an eye
            set(cr, {0.15, 0.12, 0.08});
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, r, r * 0.55);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
            cairo_fill(cr);
            set(cr, {0.95, 0.92, 0.80});
            cairo_arc(cr, x, y, r * 0.35, 0, 2 * M_PI);
            cairo_fill(cr);
        } else if (kind == 1) {
            set(cr, random.next() < 0.5 ? Rgb{0.10, 0.10, 0.10} : Rgb{0.90, 0.88, 0.80});
            cairo_rectangle(cr, x, y, r * 0.8, r * 1.8);
            cairo_fill(cr);
        } else {
            spiral(cr, x, y, r, {0.45, 0.30, 0.08});
        }
    }
    cairo_restore(cr);
    // Dark hair crowned with flowers.
    set(cr, {0.12, 0.08, 0.06});
    cairo_save(cr);
    cairo_translate(cr, h.cx, h.cy - h.ry * 0.35);
    cairo_scale(cr, h.rx * 1.35, h.ry * 0.95);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
    for (int k = 0; k < 9; ++k) {
        const double a = M_PI + M_PI * k / 8;
        const double x = h.cx + std::cos(a) * h.rx * 1.25, y = h.cy - h.ry * 0.35 + std::sin(a) * h.ry * 0.9;
        const Rgb petals[] = {{0.85, 0.25, 0.25}, {0.95, 0.90, 0.85}, {0.35, 0.55, 0.75}};
        set(cr, petals[k % 3]);
        for (int p = 0; p < 5; ++p) {
            const double pa = 2 * M_PI * p / 5;
            cairo_arc(cr, x + std::cos(pa) * 5, y + std::sin(pa) * 5, 4.5, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        set(cr, {0.98, 0.80, 0.25});
        cairo_arc(cr, x, y, 3, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    // A thin frame of gold squares.
    for (double x = 0; x < kW; x += 16) {
        for (const double y : {0.0, kH - 16}) {
            set(cr, int(x / 16) % 2 ? Rgb{0.55, 0.40, 0.12} : Rgb{0.98, 0.88, 0.50});
            cairo_rectangle(cr, x, y, 16, 16);
            cairo_fill(cr);
        }
    }
    for (double y = 0; y < kH; y += 16) {
        for (const double x : {0.0, kW - 16}) {
            set(cr, int(y / 16) % 2 ? Rgb{0.55, 0.40, 0.12} : Rgb{0.98, 0.88, 0.50});
            cairo_rectangle(cr, x, y, 16, 16);
            cairo_fill(cr);
        }
    }
}

void aureltMask(cairo_t* cr) {
    aureltBody(cr);
    cutHole(cr, kAureltHole);
}

void aureltOverlay(cairo_t* cr) {
    aureltBody(cr);
    // A pale, smooth face as the style paints them: light tones keep the face bright in the blend.
    faceGround(cr, kAureltHole, {0.74, 0.62, 0.50}, {0.56, 0.46, 0.36}, 71);
}

struct Picture {
    const char* name;
    void (*draw)(cairo_t*);
};

const Picture kPictures[] = {
    {"quil", poster},
    {"sorrelina", sorrelinaMask},
    {"sorrelina_overlay", sorrelinaOverlay},
    {"wibbet", wibbetMask},
    {"wibbet_overlay", wibbetOverlay},
    {"aurelt", aureltMask},
    {"aurelt_overlay", aureltOverlay},
};

bool write(const std::string& folder, const Picture& picture, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, width / kW, height / kH);
    picture.draw(cr);
    cairo_destroy(cr);
    const std::string path =
        folder + "/" + picture.name + "_" + std::to_string(width) + "x" + std::to_string(height) + ".png";
    // Cairo draws premultiplied and writes the PNG with straight alpha, as PNG requires.
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_lens_pictures <output-folder>\n");
        return 2;
    }
    for (const auto& picture : kPictures) {
        for (const auto& [w, h] : {std::pair{480, 640}, {150, 200}}) {
            if (!write(argv[1], picture, w, h)) return 1;
        }
    }
    return 0;
}
