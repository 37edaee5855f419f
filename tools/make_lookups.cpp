// Makes the colour lookup images of the lookup lenses.
//
//   make_lookups OUTDIR [--identity FILE] [--sheet FILE [--picture PNG]]
//
// Every look is a small colour recipe (tone curves, channel mixing, split toning, desaturation, fades)
// evaluated at each of the 64x64x64 lattice colours. A lookup image is 512x512: 8x8 tiles of 64x64, the
// tile index is the blue level (tile (bx, by) holds blue bx + 8 * by), red runs across a tile and green
// down it; straight RGB, opaque. --identity also writes the lookup that changes nothing (for tests);
// --sheet renders a labelled contact sheet of every look applied to a synthetic colourful scene, or to
// the photo given with --picture.

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kLevels = 64;
constexpr int kTilesPerRow = 8;
constexpr int kSide = kLevels * kTilesPerRow;

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
Rgb operator-(Rgb a, Rgb b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b};
}
Rgb operator*(Rgb a, double s) {
    return {a.r * s, a.g * s, a.b * s};
}

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
Rgb clamp01(Rgb c) {
    return {clamp01(c.r), clamp01(c.g), clamp01(c.b)};
}
Rgb grey(double v) {
    return {v, v, v};
}
double luma(Rgb c) {
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}
Rgb mix(Rgb a, Rgb b, double t) {
    return a + (b - a) * t;
}

Rgb perChannel(Rgb c, const std::function<double(double)>& f) {
    return {f(c.r), f(c.g), f(c.b)};
}

// 1 keeps the colour, 0 is its grey, above 1 makes it richer.
Rgb saturation(Rgb c, double s) {
    return clamp01(grey(luma(c)) + (c - grey(luma(c))) * s);
}

// An S-curve through mid-grey that keeps black and white in place; k near 0 leaves the tone alone.
double contrast(double x, double k) {
    if (k < 1e-6) return x;
    const auto s = [k](double v) { return 1.0 / (1.0 + std::exp(-k * (v - 0.5))); };
    return (s(x) - s(0)) / (s(1) - s(0));
}

// Maps 0..1 onto lo..hi: a raised black and a lowered white read as faded film.
double fade(double x, double lo, double hi) {
    return lo + x * (hi - lo);
}

double gammaCurve(double x, double g) {
    return std::pow(clamp01(x), g);
}

// Pushes the shadows towards one colour and the highlights towards another (signed offsets).
Rgb splitTone(Rgb c, Rgb shadows, Rgb highlights) {
    const double l = clamp01(luma(c));
    return clamp01(c + shadows * ((1 - l) * (1 - l)) + highlights * (l * l));
}

// Maps a tone onto a gradient dark -> mid -> light (duotone and sepia toning).
Rgb toneMap(double l, Rgb dark, Rgb mid, Rgb light) {
    l = clamp01(l);
    return l < 0.5 ? mix(dark, mid, l * 2) : mix(mid, light, (l - 0.5) * 2);
}

// The soft-light blend, per channel: a colour wash that keeps the picture's own contrast.
double softLight(double base, double blend) {
    if (blend <= 0.5) return base - (1 - 2 * blend) * base * (1 - base);
    const double d = base <= 0.25 ? ((16 * base - 12) * base + 4) * base : std::sqrt(base);
    return base + (2 * blend - 1) * (d - base);
}
Rgb softLight(Rgb base, Rgb blend, double opacity) {
    const Rgb washed{softLight(base.r, blend.r), softLight(base.g, blend.g), softLight(base.b, blend.b)};
    return mix(base, washed, opacity);
}

Rgb channelMix(Rgb c, const double (&m)[3][3]) {
    return clamp01({m[0][0] * c.r + m[0][1] * c.g + m[0][2] * c.b,
                    m[1][0] * c.r + m[1][1] * c.g + m[1][2] * c.b,
                    m[2][0] * c.r + m[2][1] * c.g + m[2][2] * c.b});
}

struct Look {
    std::string file;
    std::string title;
    std::function<Rgb(Rgb)> recipe;
};

std::vector<Look> looks() {
    return {
        {"lookup_ttt_polaroid.png", "Polaroid",
         [](Rgb c) {
             // Instant film: low contrast, milky blacks with a cyan cast, creamy warm highlights.
             c = saturation(c, 0.72);
             c = {fade(contrast(c.r, 2.0), 0.13, 0.97), fade(contrast(c.g, 2.0), 0.12, 0.93),
                  fade(gammaCurve(c.b, 1.15), 0.16, 0.80)};
             return splitTone(c, {-0.03, 0.03, 0.05}, {0.05, 0.03, -0.05});
         }},
        {"lookup_vintage_breeze.png", "Breeze",
         [](Rgb c) {
             // Airy and pale: opened-up exposure, pastel colours, minty shadows.
             c = saturation(c, 0.68);
             c = perChannel(c, [](double v) { return fade(gammaCurve(v, 0.75), 0.09, 0.99); });
             return splitTone(c, {-0.06, 0.05, 0.04}, {0.03, 0.02, -0.01});
         }},
        {"lookup_saturn-rings-9-2.png", "Saturn",
         [](Rgb c) {
             // Cross-processed slide film: hard reds, lifted greens, squashed blues.
             c = {contrast(c.r, 6.0), gammaCurve(fade(contrast(c.g, 3.5), 0.04, 1.0), 0.9),
                  fade(c.b, 0.22, 0.74)};
             return saturation(c, 1.15);
         }},
        {"lookup_brunetka.png", "Brunk",
         [](Rgb c) {
             // Rich chocolate browns: a warm brown wash with deep shadows.
             c = saturation(c, 0.9);
             c = softLight(c, {0.78, 0.52, 0.32}, 0.85);
             c = perChannel(c, [](double v) { return contrast(v, 4.0); });
             return splitTone(c, {0.04, 0.0, -0.04}, {0.02, 0.0, -0.03});
         }},
        {"lookup_saturn-rings-9-1.png", "Purple",
         [](Rgb c) {
             // A violet wash: plum shadows and lilac-pink highlights.
             c = softLight(c, {0.66, 0.36, 0.82}, 0.9);
             c = saturation(c, 0.9);
             return splitTone(c, {0.08, -0.04, 0.14}, {0.05, -0.02, 0.06});
         }},
        {"lookup_90p-EffectVividColors-GreenBoost.png", "Dark Green",
         [](Rgb c) {
             // Vivid and low-key, greens pushed hardest and shadows sunk into bottle green.
             c = saturation(c, 1.3);
             c = {gammaCurve(c.r, 1.6), gammaCurve(c.g, 1.15), gammaCurve(c.b, 1.7)};
             c = perChannel(c, [](double v) { return contrast(v, 3.0); });
             return splitTone(c, {-0.02, 0.05, 0.0}, {0.0, 0.02, -0.02});
         }},
        {"lookup_90p-NuvelSessions-Spring.png", "Spring",
         [](Rgb c) {
             // Fresh and bright: pastel light, yellow-green highlights, a blush in the shadows.
             c = perChannel(c, [](double v) { return fade(gammaCurve(v, 0.78), 0.04, 1.0); });
             c = saturation(c, 1.1);
             return splitTone(c, {0.06, -0.01, 0.05}, {-0.02, 0.10, -0.08});
         }},
        {"lookup_90p-NuvelSeasons-Winter.png", "Winter",
         [](Rgb c) {
             // Cold light: most colour drained, blue shadows, icy whites.
             c = saturation(c, 0.42);
             c = perChannel(c, [](double v) { return gammaCurve(v, 0.9); });
             return splitTone(c, {-0.06, 0.0, 0.12}, {-0.03, 0.01, 0.07});
         }},
        {"lookup_90p-NuvelMorning.png", "Morning",
         [](Rgb c) {
             // Low golden sun: opened shadows, gentle contrast, warm highlights.
             c = perChannel(c, [](double v) { return fade(gammaCurve(v, 0.82), 0.06, 1.0); });
             c = saturation(c, 0.95);
             return splitTone(c, {0.03, 0.01, -0.02}, {0.11, 0.05, -0.10});
         }},
        {"lookup_saturn-rings-15.png", "#15",
         [](Rgb c) {
             // Teal shadows against orange skin and highlights.
             c = perChannel(c, [](double v) { return contrast(v, 4.0); });
             c = saturation(c, 1.1);
             return splitTone(c, {-0.2, 0.06, 0.17}, {0.14, 0.03, -0.14});
         }},
        {"lookup_saturn-rings-22.png", "#22",
         [](Rgb c) {
             // Bleach bypass: half the colour, hard silvery contrast, slightly cool.
             c = saturation(c, 0.4);
             c = perChannel(c, [](double v) { return contrast(v, 7.0); });
             return splitTone(c, {-0.01, 0.0, 0.03}, {-0.01, 0.0, 0.02});
         }},
        {"lookup_saturn-rings-23.png", "#23",
         [](Rgb c) {
             // Sunset: a red-orange wash, warm pink highlights, fuller colour.
             c = softLight(c, {0.95, 0.5, 0.36}, 0.8);
             c = saturation(c, 1.15);
             return splitTone(c, {0.03, -0.02, 0.02}, {0.05, -0.01, 0.03});
         }},
        {"lookup_Marlowind-brown_yellow.png", "Dark Yellow",
         [](Rgb c) {
             // Low-key olive yellow: blue held back, midtones darkened.
             c = {gammaCurve(c.r, 1.2), gammaCurve(c.g, 1.25), gammaCurve(c.b, 1.3) * 0.5};
             c = saturation(c, 0.9);
             return perChannel(c, [](double v) { return contrast(v, 3.0); });
         }},
        {"lookup_90p-CameraYashicaMat124.png", "Brown",
         [](Rgb c) {
             // An old medium-format print: colour mostly gone to warm brown, soft faded ends.
             const Rgb toned = toneMap(luma(c), {0.12, 0.07, 0.04}, {0.55, 0.40, 0.28}, {0.96, 0.90, 0.78});
             c = mix(saturation(c, 0.5), toned, 0.45);
             return perChannel(c, [](double v) { return fade(v, 0.07, 0.92); });
         }},
        {"lookup_f_deepyellow.png", "Deep Yellow",
         [](Rgb c) {
             // A strong yellow filter: blue nearly gone, reds and greens lifted.
             c = {gammaCurve(c.r, 0.8), gammaCurve(c.g, 0.88), fade(c.b, 0.0, 0.32)};
             return saturation(c, 1.15);
         }},
        {"lookup_f_sepia.png", "Sepia",
         [](Rgb c) {
             // Monochrome toned brown.
             return toneMap(contrast(luma(c), 1.5), {0.10, 0.05, 0.02}, {0.60, 0.44, 0.28},
                            {1.0, 0.95, 0.84});
         }},
        {"lookup_f_cool.png", "Cool",
         [](Rgb c) {
             // A cooler white balance and nothing else.
             return clamp01({c.r * 0.86, c.g * 0.97 + 0.02, c.b * 0.92 + 0.1});
         }},
        {"lookup_slave_02.png", "#S2",
         [](Rgb c) {
             // Faded green-cast print film with cream highlights.
             c = saturation(c, 0.78);
             c = perChannel(c, [](double v) { return fade(contrast(v, 1.5), 0.1, 0.93); });
             return splitTone(c, {-0.05, 0.09, -0.01}, {0.03, 0.05, -0.03});
         }},
        {"lookup_f_underwater.png", "Underwater",
         [](Rgb c) {
             // Water swallows red first; what is left is a blue-green haze.
             const double m[3][3] = {{0.30, 0.10, 0.02}, {0.10, 0.80, 0.15}, {0.08, 0.20, 0.85}};
             c = channelMix(c, m);
             return clamp01(c + Rgb{0.0, 0.1, 0.16} * (1 - luma(c)));
         }},
        {"lookup_f_emerald.png", "Emerald",
         [](Rgb c) {
             // A deep green-teal duotone with a little of the original colour left.
             const Rgb toned = toneMap(luma(c), {0.0, 0.10, 0.07}, {0.14, 0.55, 0.40}, {0.86, 1.0, 0.90});
             return mix(c, toned, 0.68);
         }},
        {"lookup_jj-20.png", "Black & White",
         [](Rgb c) {
             // Neutral panchromatic black and white.
             return grey(contrast(luma(c), 1.5));
         }},
        {"lookup_bw_blue.png", "High Contrast",
         [](Rgb c) {
             // Hard black and white through a blue filter: light skies, dark skin and foliage.
             return grey(contrast(clamp01(0.15 * c.r + 0.35 * c.g + 0.5 * c.b), 9.0));
         }},
        {"lookup_bw_infrared.png", "Infrared",
         [](Rgb c) {
             // Black and white infrared film: leaves and skin reflect the infrared and glow white, a blue
             // sky holds almost none of it and goes dark.
             const double infrared = 0.5 * c.r + 1.4 * c.g - 0.9 * c.b;
             return grey(contrast(gammaCurve(infrared, 0.8), 2.5));
         }},
        {"lookup_bw_natural.png", "Natural",
         [](Rgb c) {
             // Neutral black and white: the eye's own brightness of each colour, soft tones, open shadows.
             const double luminance = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
             return grey(fade(gammaCurve(luminance, 0.85), 0.04, 0.98));
         }},
        {"lookup.png", "Soft Elegance",
         [](Rgb c) {
             // Soft and elegant: gentle contrast, quieter colour, a rosy glow in the highlights.
             c = saturation(c, 0.8);
             c = perChannel(c, [](double v) { return fade(gammaCurve(v, 0.88), 0.07, 0.97); });
             return splitTone(c, {0.02, 0.0, 0.03}, {0.06, 0.0, 0.03});
         }},
        {"lookup_ostrelle.png", "Ostrelle",
         [](Rgb c) {
             // Punchy slide film: saturated deep reds and blues, dense shadows, a warm-red cast.
             c = saturation(c, 1.3);
             c = {gammaCurve(c.r, 1.05), gammaCurve(c.g, 1.25), gammaCurve(c.b, 1.3)};
             return perChannel(c, [](double v) { return contrast(v, 4.0); });
         }},
    };
}

// 512x512 RGB, 3 bytes a pixel.
using Lookup = std::vector<unsigned char>;

Lookup makeLookup(const std::function<Rgb(Rgb)>& recipe) {
    Lookup pixels(kSide * kSide * 3);
    for (int b = 0; b < kLevels; ++b) {
        for (int g = 0; g < kLevels; ++g) {
            for (int r = 0; r < kLevels; ++r) {
                const Rgb in{r / 63.0, g / 63.0, b / 63.0};
                const Rgb out = clamp01(recipe ? recipe(in) : in);
                const int x = (b % kTilesPerRow) * kLevels + r;
                const int y = (b / kTilesPerRow) * kLevels + g;
                unsigned char* p = &pixels[(y * kSide + x) * 3];
                p[0] = static_cast<unsigned char>(std::lround(out.r * 255));
                p[1] = static_cast<unsigned char>(std::lround(out.g * 255));
                p[2] = static_cast<unsigned char>(std::lround(out.b * 255));
            }
        }
    }
    return pixels;
}

bool writePng(const std::string& path, const Lookup& pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = kSide;
    image.height = kSide;
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "make_lookups: cannot write %s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

// Trilinear look-up, as the lookup filter does on the GPU (near enough for judging a look by eye).
Rgb applyLookup(const Lookup& lut, Rgb c) {
    const auto at = [&lut](int r, int g, int b) {
        const int x = (b % kTilesPerRow) * kLevels + r;
        const int y = (b / kTilesPerRow) * kLevels + g;
        const unsigned char* p = &lut[(y * kSide + x) * 3];
        return Rgb{p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
    };
    const double fr = clamp01(c.r) * 63, fg = clamp01(c.g) * 63, fb = clamp01(c.b) * 63;
    const int r0 = std::min(62, static_cast<int>(fr)), g0 = std::min(62, static_cast<int>(fg)),
              b0 = std::min(62, static_cast<int>(fb));
    const double tr = fr - r0, tg = fg - g0, tb = fb - b0;
    const auto plane = [&](int b) {
        return mix(mix(at(r0, g0, b), at(r0 + 1, g0, b), tr),
                   mix(at(r0, g0 + 1, b), at(r0 + 1, g0 + 1, b), tr), tg);
    };
    return mix(plane(b0), plane(b0 + 1), tb);
}

void fillRgb(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// A colourful made-up scene: sky, sun, hills, two faces of different skin tones, saturated patches,
// a hue sweep and a grey ramp.
cairo_surface_t* drawScene(int w, int h) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h * 0.55);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.22, 0.45, 0.85);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.72, 0.84, 0.95);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    fillRgb(cr, {1.0, 0.95, 0.75});
    cairo_arc(cr, w * 0.82, h * 0.15, h * 0.08, 0, 2 * M_PI);
    cairo_fill(cr);
    fillRgb(cr, {0.30, 0.58, 0.22});
    cairo_arc(cr, w * 0.25, h * 0.95, w * 0.55, M_PI, 2 * M_PI);
    cairo_fill(cr);
    fillRgb(cr, {0.10, 0.34, 0.12});
    cairo_arc(cr, w * 0.85, h * 1.0, w * 0.5, M_PI, 2 * M_PI);
    cairo_fill(cr);
    const auto face = [&](double x, double y, double radius, Rgb skin, Rgb hair) {
        fillRgb(cr, hair);
        cairo_arc(cr, x, y - radius * 0.15, radius * 1.1, 0, 2 * M_PI);
        cairo_fill(cr);
        fillRgb(cr, skin);
        cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
        cairo_fill(cr);
        fillRgb(cr, {0.15, 0.1, 0.08});
        cairo_arc(cr, x - radius * 0.35, y - radius * 0.15, radius * 0.1, 0, 2 * M_PI);
        cairo_arc(cr, x + radius * 0.35, y - radius * 0.15, radius * 0.1, 0, 2 * M_PI);
        cairo_fill(cr);
        fillRgb(cr, {0.75, 0.25, 0.28});
        cairo_rectangle(cr, x - radius * 0.3, y + radius * 0.4, radius * 0.6, radius * 0.12);
        cairo_fill(cr);
    };
    face(w * 0.3, h * 0.42, h * 0.14, {0.94, 0.76, 0.64}, {0.35, 0.22, 0.12});
    face(w * 0.58, h * 0.45, h * 0.13, {0.55, 0.36, 0.25}, {0.08, 0.06, 0.05});
    const Rgb patches[] = {{0.85, 0.1, 0.1}, {0.95, 0.55, 0.1}, {0.95, 0.88, 0.1}, {0.1, 0.7, 0.25},
                           {0.1, 0.75, 0.8}, {0.1, 0.25, 0.8},  {0.5, 0.2, 0.7},   {0.9, 0.4, 0.65}};
    const double pw = w / 8.0;
    for (int i = 0; i < 8; ++i) {
        fillRgb(cr, patches[i]);
        cairo_rectangle(cr, i * pw, h * 0.68, pw, h * 0.1);
        cairo_fill(cr);
    }
    for (int x = 0; x < w; ++x) {
        const double hue = 6.0 * x / w;
        const auto ramp = [hue](double offset) {
            const double d = std::fmod(hue + offset, 6.0);
            return clamp01(std::fabs(d - 3.0) - 1.0);
        };
        fillRgb(cr, {ramp(0), ramp(4), ramp(2)});
        cairo_rectangle(cr, x, h * 0.78, 1, h * 0.11);
        cairo_fill(cr);
        fillRgb(cr, grey(static_cast<double>(x) / (w - 1)));
        cairo_rectangle(cr, x, h * 0.89, 1, h * 0.11 + 1);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

// A PNG photo scaled to fill w x h (centre crop), or nothing when it cannot be read.
cairo_surface_t* loadPicture(const std::string& path, int w, int h) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return nullptr;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return nullptr;
    const int sw = static_cast<int>(image.width), sh = static_cast<int>(image.height);
    const double step = std::min(static_cast<double>(sw) / w, static_cast<double>(sh) / h);
    const double x0 = (sw - step * w) / 2, y0 = (sh - step * h) / 2;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    unsigned char* dst = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int sx = std::min(sw - 1, static_cast<int>(x0 + (x + 0.5) * step));
            const int sy = std::min(sh - 1, static_cast<int>(y0 + (y + 0.5) * step));
            const unsigned char* p = &rgb[(static_cast<size_t>(sy) * sw + sx) * 3];
            const uint32_t word = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
            std::memcpy(dst + y * stride + x * 4, &word, 4);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

bool writeSheet(const std::string& path, const std::string& picturePath, const std::vector<Look>& all,
                const std::vector<Lookup>& luts) {
    constexpr int kW = 240, kH = 180, kLabel = 18, kColumns = 6;
    cairo_surface_t* scene = picturePath.empty() ? drawScene(kW, kH) : loadPicture(picturePath, kW, kH);
    if (!scene) {
        std::fprintf(stderr, "make_lookups: cannot read %s\n", picturePath.c_str());
        return false;
    }
    const int count = static_cast<int>(all.size()) + 1;
    const int rows = (count + kColumns - 1) / kColumns;
    cairo_surface_t* sheet =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kColumns * kW, rows * (kH + kLabel));
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    const unsigned char* src = cairo_image_surface_get_data(scene);
    const int srcStride = cairo_image_surface_get_stride(scene);
    for (int i = 0; i < count; ++i) {
        cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
        unsigned char* dst = cairo_image_surface_get_data(tile);
        const int dstStride = cairo_image_surface_get_stride(tile);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                // Cairo's RGB24 is a native-endian 0xXXRRGGBB word.
                uint32_t in;
                std::memcpy(&in, src + y * srcStride + x * 4, 4);
                Rgb c{((in >> 16) & 0xff) / 255.0, ((in >> 8) & 0xff) / 255.0, (in & 0xff) / 255.0};
                if (i > 0) c = applyLookup(luts[i - 1], c);
                const uint32_t out = (static_cast<uint32_t>(std::lround(c.r * 255)) << 16) |
                                     (static_cast<uint32_t>(std::lround(c.g * 255)) << 8) |
                                     static_cast<uint32_t>(std::lround(c.b * 255));
                std::memcpy(dst + y * dstStride + x * 4, &out, 4);
            }
        }
        cairo_surface_mark_dirty(tile);
        const int ox = (i % kColumns) * kW, oy = (i / kColumns) * (kH + kLabel);
        cairo_set_source_surface(cr, tile, ox, oy);
        cairo_paint(cr);
        cairo_surface_destroy(tile);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, ox + 4, oy + kH + 13);
        const std::string label =
            i == 0 ? std::string("original") : all[i - 1].title + "  " + all[i - 1].file;
        cairo_show_text(cr, label.c_str());
    }
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(sheet, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    cairo_surface_destroy(scene);
    if (!ok) std::fprintf(stderr, "make_lookups: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir, identityPath, sheetPath, picturePath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--identity" && i + 1 < argc) {
            identityPath = argv[++i];
        } else if (arg == "--sheet" && i + 1 < argc) {
            sheetPath = argv[++i];
        } else if (arg == "--picture" && i + 1 < argc) {
            picturePath = argv[++i];
        } else if (outDir.empty() && arg.rfind("--", 0) != 0) {
            outDir = arg;
        } else {
            outDir.clear();
            break;
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: make_lookups OUTDIR [--identity FILE] [--sheet FILE [--picture PNG]]\n");
        return 2;
    }
    const std::vector<Look> all = looks();
    std::vector<Lookup> luts;
    for (const Look& look : all) {
        luts.push_back(makeLookup(look.recipe));
        if (!writePng(outDir + "/" + look.file, luts.back())) return 1;
    }
    if (!identityPath.empty() && !writePng(identityPath, makeLookup(nullptr))) return 1;
    if (!sheetPath.empty() && !writeSheet(sheetPath, picturePath, all, luts)) return 1;
    return 0;
}
