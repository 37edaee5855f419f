/*
 * Checks each single-input shader filter against a CPU reference of its formula. Each FormulaCase
 * pairs an input generator, a factory that builds and configures the filter, and a reference that
 * predicts the output pixel at (x, y) from the input image. OutputFollowsEachFormula renders every
 * case and compares the two within the case's tolerance. Colour references take one input colour
 * and are wrapped by perPixel; geometric ones work out where in the input the pixel samples. The
 * remaining tests pin fixed tones, the aspect ratio the dot and pixellate filters take from the
 * input size and flip, the pixellate width floor, and the fish centre under rotation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/BrightBloomFilter.h"
#include "effects/ContrastSaturationBrightnessFilter.h"
#include "effects/CrossHatchFilter.h"
#include "effects/DotFilter.h"
#include "effects/EdgeSketchFilter.h"
#include "effects/EmptyFilter.h"
#include "effects/FishFilter.h"
#include "effects/HighPassFilter.h"
#include "effects/KaleidoscopeFilter.h"
#include "effects/PixellateFilter.h"
#include "effects/XRayFilter.h"
#include "platform/gpu/Rotation.h"
#include "tests/effects/PixelReference.h"

namespace {

using effects::test::made;
using effects::test::Vec4;
using gpu::test::Rgba;

// Every test below uses the gpu::test::GlTest fixture; this class adds nothing of its own.
class OwnShaderFilterTest : public gpu::test::GlTest {};

// Colours that reach every branch of the colour formulas: black, white, the x-ray's clamps, the
// shadow lift's peak (grey 21) and its end (about grey 82), the bloom's middle, a half-transparent
// pixel, and saturated colours.
const std::vector<Rgba> kPalette = {
    {0, 0, 0, 255},       {255, 255, 255, 255}, {10, 12, 8, 255},     {21, 21, 21, 255},
    {60, 40, 90, 255},    {82, 82, 82, 255},    {100, 100, 100, 255}, {133, 133, 133, 255},
    {200, 30, 40, 255},   {20, 180, 60, 255},   {40, 60, 230, 255},   {230, 220, 90, 128},
    {128, 128, 128, 255}, {250, 240, 245, 255}, {5, 90, 5, 255},      {160, 100, 20, 255},
};

// Fills the image row by row from kPalette, so pixel (x, y) takes entry (y * w + x) mod 16; the 8
// x 4 cases show each of the 16 colours twice.
graphics::ImagePtr paletteImage(int w, int h) {
    return gpu::test::makeImage(w, h, [w](int x, int y) { return kPalette[(y * w + x) % kPalette.size()]; });
}

// One row of the formula test: an input of w x h made by input, a factory for the configured
// filter, and a reference that predicts each output pixel from that input.
struct FormulaCase {
    std::string name;
    int w, h;
    std::function<graphics::ImagePtr(int, int)> input;
    std::function<std::shared_ptr<gpu::ShaderFilter>()> make;
    // The expected output at pixel (x, y) of the w x h output.
    std::function<Vec4(const graphics::Image& input, int x, int y)> reference;
    // Passed to expectImageNear as the allowed difference; every case below keeps 2.
    int tolerance = 2;
};

// Colour formulas: the output at a pixel depends only on the input there.
Vec4 xray(const Vec4& c) {
    // Luminance with weights 0.3, 0.59, 0.11 is clamped to [0.05, 0.8] and stretched to [0, 1].
    // Black gives a = 0 and (0.95, 1, 1), that is 242, 255, 255; grey 12 is 0.047, under the
    // clamp, so it lands on the same end; white gives a = 1, and red 0.95 - 1 reads back as 0.
    float a = c[0] * 0.3f + c[1] * 0.59f + c[2] * 0.11f;
    a = (std::min(std::max(a, 0.05f), 0.8f) - 0.05f) / 0.75f;
    // Alpha is always written as 1, whatever the input's.
    return {0.95f - std::pow(a, 1.2f), 1.0f - std::pow(a, 2.0f), 1.0f - std::pow(a, 1.9f), 1.0f};
}

Vec4 brightBloom(const Vec4& c) {
    Vec4 t{}, w{}, out{};
    for (int i = 0; i < 4; ++i) {
        // All four channels, alpha included, go through t = c - 1, in [-1, 0], and the weight 2 -
        // 6t².
        t[i] = c[i] - 1.0f;
        w[i] = -6.0f * t[i] * t[i] + 2.0f;
    }
    // b averages only the RGB weights but is added to every channel, alpha too. Grey 200: t =
    // -0.216, w = 1.72, out ≈ 1.9, so white; grey 60: t = -0.765, w ≈ -1.51, out ≈ -1.88 and alpha
    // ≈ -1.11, so transparent black.
    const float b = 0.333333f * (w[0] + w[1] + w[2]);
    for (int i = 0; i < 4; ++i) out[i] = t[i] + b + 0.4f;
    return out;
}

Vec4 shadowLift(const Vec4& c) {
    // Luminance with weights 0.299, 0.587, 0.114; black comes back unchanged, which also keeps the
    // divisions below off zero.
    const float l = c[0] * 0.299f + c[1] * 0.587f + c[2] * 0.114f;
    if (l <= 0) return c;
    // sqrt(l) - 1.76 l peaks where 1/(2 sqrt l) = 1.76, at l ≈ 0.081 (grey 21) with about 0.142,
    // and falls to zero at l = 1/1.76² ≈ 0.323 (grey 82); above that the clamp gives 0 and the
    // colour is kept, as grey 100 is.
    const float shadow = effects::test::clamp01(std::sqrt(l) - 1.76f * l);
    // Each channel is scaled by (l + shadow) / l, so the ratios between channels stay and alpha
    // passes through; grey 21 becomes 0.081 + 0.142 ≈ 0.223, grey 57.
    return {(l + shadow) * c[0] / l, (l + shadow) * c[1] / l, (l + shadow) * c[2] / l, c[3]};
}

Vec4 contrastSaturationBrightness(const Vec4& c, float contrast, float saturation, float brightness) {
    Vec4 out{0, 0, 0, 1};
    float b[3];
    // Brightness scales RGB first, then saturation mixes each channel away from the weighted grey,
    // then contrast stretches about 0.5; at 1, 1, 1 the RGB comes back unchanged but alpha is set
    // to 1.
    for (int i = 0; i < 3; ++i) b[i] = c[i] * brightness;
    const float grey = b[0] * 0.2125f + b[1] * 0.7154f + b[2] * 0.0721f;
    for (int i = 0; i < 3; ++i) {
        const float g = grey + (b[i] - grey) * saturation;
        out[i] = 0.5f + (g - 0.5f) * contrast;
    }
    return out;
}

// Window coordinates are pixel centres; the framebuffer's first row is the picture's top row.
Vec4 crossHatch(const Vec4& c, int px, int py) {
    // l is the length of the RGB vector, up to √3, so a colour at or above 1 draws no line. A
    // pixel is on the first family when px + py + 1 is a multiple of 10, e.g. (4, 5), on the
    // second when px - py is; the third and fourth are those diagonals shifted by 5, each family
    // needing a darker l.
    const float x = px + 0.5f, y = py + 0.5f;
    const float l = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    using effects::test::glslMod;
    const bool line = (l < 1.0f && glslMod(x + y, 10) == 0) || (l < 0.75f && glslMod(x - y, 10) == 0) ||
                      (l < 0.5f && glslMod(x + y - 5, 10) == 0) || (l < 0.3f && glslMod(x - y - 5, 10) == 0);
    // Pixels on a drawn line keep the input colour; every other pixel turns opaque white.
    return line ? c : Vec4{1, 1, 1, 1};
}

// Turns a formula of one colour into a reference that reads the input at the same pixel through
// inputAt.
std::function<Vec4(const graphics::Image&, int, int)> perPixel(std::function<Vec4(const Vec4&)> formula) {
    return [formula](const graphics::Image& in, int x, int y) {
        return formula(effects::test::inputAt(in, x, y));
    };
}

// Geometric formulas: where in the input the pixel samples.
Vec4 pixellate(const graphics::Image& in, int x, int y, float f, float a, bool flip) {
    // s is the output pixel's coordinate from coordinateOf. The cell is f wide and f / a high, or
    // f / a wide and f high with flip, and each coordinate snaps to its cell's middle: with f =
    // 0.25, s = 0.375 gives 0.375 - 0.125 + 0.125 = 0.375.
    const int w = in.pixelWidth(), h = in.pixelHeight();
    const auto s = effects::test::coordinateOf(x, y, w, h);
    const float cell[2] = {flip ? f / a : f, flip ? f : f / a};
    float p[2];
    for (int i = 0; i < 2; ++i) p[i] = s[i] - effects::test::glslMod(s[i], cell[i]) + cell[i] / 2;
    return effects::test::sample(in, p[0], p[1]);
}

Vec4 dots(const graphics::Image& in, int x, int y, float f, float a, float k) {
    const int w = in.pixelWidth(), h = in.pixelHeight();
    const auto s = effects::test::coordinateOf(x, y, w, h);
    const float cell[2] = {f, f / a};
    float q[2];
    for (int i = 0; i < 2; ++i) q[i] = s[i] - effects::test::glslMod(s[i], cell[i]) + cell[i] / 2;
    // y is stretched by a about 0.5 before measuring, so a cell f / a high spans f again and the
    // dot's radius is the same both ways.
    const float sy = s[1] * a + 0.5f - 0.5f * a, qy = q[1] * a + 0.5f - 0.5f * a;
    const float d = std::hypot(s[0] - q[0], sy - qy);
    // A pixel is in the dot within f / 2 · k of the cell's middle. For 12 x 12 with f = 0.25 and k
    // = 0.9 that is 0.1125, 1.35 pixels: a side neighbour at 1 pixel is inside, a corner at about
    // 1.41 outside.
    const float inside = d <= f * 0.5f * k ? 1.0f : 0.0f;
    const Vec4 c = effects::test::sample(in, q[0], q[1]);
    // The colour comes from the cell's middle; outside the dot RGB is black, and alpha is always
    // 1.
    return {c[0] * inside, c[1] * inside, c[2] * inside, 1.0f};
}

// Shifts to the centre, turns by the fixed angle, mirrors y for direction 3 only, then folds the
// angle into one wedge and samples at the same radius.
Vec4 kaleidoscope(const graphics::Image& in, int x, int y, float cx, float cy, int count, int direction) {
    const float pi = 3.141592653589793f, twoPi = 6.283185307179586f, n = float(count);
    const auto s = effects::test::coordinateOf(x, y, in.pixelWidth(), in.pixelHeight());
    const float tx0 = s[0] - cx, ty0 = s[1] - cy;
    const float c = std::cos(-90.0f), sn = std::sin(-90.0f);
    const float tx = tx0 * c - ty0 * sn;
    const float ty = tx * sn + ty0 * c;
    float px = tx + cx, py = ty + cy;
    if (direction == 3) py = 1.0f - py;
    const float dx = px - cx, dy = py - cy;
    const float r = std::hypot(dx, dy);
    // The centre itself takes angle 0 before the half-wedge offset.
    float phi = (dx == 0 && dy == 0 ? 0.0f : std::atan2(dy, dx)) + pi / n;
    // Adding π/n, taking mod 2π/n and subtracting π/n leaves [-π/n, π/n); the absolute value folds
    // it to [0, π/n], so every wedge reads from the same half-wedge. With n = 4, 100° gives 145
    // mod 90 = 55, minus 45, so 10°.
    phi = std::fabs(effects::test::glslMod(phi, twoPi / n) - pi / n);
    float ox = std::fabs(r * std::cos(phi)), oy = std::fabs(r * std::sin(phi));
    if (ox > 0.5f) ox = 1.0f - ox;
    if (oy > 0.5f) oy = 1.0f - oy;
    return effects::test::sample(in, ox + cx, oy + cy);
}

// `x`, `y` are upright output pixels; the shader sees them turned into the input texture, and the
// centre turned the same way.
Vec4 fish(const graphics::Image& in, int x, int y, graphics::Point centre, float radius, float scale,
          gpu::Rotation rotation) {
    // The output is upright, so a rotation that swaps width and height swaps the output size too;
    // the point and the centre are both turned into the input's frame before they are compared.
    const bool swaps = gpu::rotationSwapsWidthAndHeight(rotation);
    const int ow = swaps ? in.pixelHeight() : in.pixelWidth(),
              oh = swaps ? in.pixelWidth() : in.pixelHeight();
    const auto u = effects::test::coordinateOf(x, y, ow, oh);
    const auto s = gpu::rotatedPoint({u[0], u[1]}, rotation);
    const auto c = gpu::rotatedPoint(centre, rotation);
    const float d = std::hypot(c.x - s.x, c.y - s.y);
    float tx = s.x - c.x, ty = s.y - c.y;
    if (d < radius) {
        // Inside the radius the offset from the centre is scaled by 1 + scale at the centre,
        // falling linearly to 1 at distance 0.5: the defaults (scale 0.5) give 1.5 in the middle,
        // scale -0.3 gives 0.7. Outside the radius the pixel samples its own place.
        const float factor = 1.0f + ((0.5f - d) / 0.5f) * scale;
        tx *= factor;
        ty *= factor;
    }
    return effects::test::sample(in, tx + c.x, ty + c.y);
}

// The luminance pass stores 8 bits; the edge pass reads the nine texels, the edges clamped.
Vec4 edgeSketch(const graphics::Image& in, int x, int y, float threshold) {
    // Each neighbour's luminance is read through inputAt and rounded to a multiple of 1/255.
    auto lum = [&](int dx, int dy) {
        const Vec4 c = effects::test::inputAt(in, x + dx, y + dy);
        return std::lround((c[0] * 0.2125f + c[1] * 0.7154f + c[2] * 0.0721f) * 255.0f) / 255.0f;
    };
    const float tl = lum(-1, -1), t = lum(0, -1), tr = lum(1, -1), l = lum(-1, 0), r = lum(1, 0),
                bl = lum(-1, 1), b = lum(0, 1), br = lum(1, 1);
    // h is the Sobel sum of the bottom row minus the top, v of the right column minus the left.
    // Across a 10-level step each row differs by 10/255 with weights 1, 2, 1, so v ≈ 0.157 and m ≈
    // 0.84.
    const float h = -tl - 2 * t - tr + bl + 2 * b + br;
    const float v = -bl - 2 * l - tl + br + 2 * r + tr;
    const float m = 1.0f - std::hypot(h, v);
    // Black where 1 - edge strength falls under the threshold, else white; both opaque.
    return m < threshold ? Vec4{0, 0, 0, 1} : Vec4{1, 1, 1, 1};
}

// Steps across of 10, 20, 40 and 60 grey levels: 1 - the edge strength next to them is about
// 0.84, 0.69, 0.37 and 0.06, so each threshold of the lens's range draws a different set.
graphics::ImagePtr staircase(int w, int h) {
    // Every row is the same; columns three pixels wide pick the grey, so a 16-wide image ends on
    // columns of 130 and the last step, from 70 to 130, has flat grey beyond it.
    return gpu::test::makeImage(w, h, [](int x, int) {
        const int greys[6] = {0, 10, 30, 70, 130, 130};
        const int g = greys[x / 3];
        return Rgba{g, g, g, 255};
    });
}

std::vector<FormulaCase> formulaCases() {
    using effects::test::coordinateImage;
    // Fields go in FormulaCase's order; made<T>() gives the factory, and an optional lambda passed
    // to it sets the filter up.
    std::vector<FormulaCase> cases = {
        {"x-ray", 8, 4, paletteImage, made<XRayFilter>(), perPixel(xray)},
        {"bright bloom", 8, 4, paletteImage, made<BrightBloomFilter>(), perPixel(brightBloom)},
        {"shadow lift", 8, 4, paletteImage, made<HighPassFilter>(), perPixel(shadowLift)},
        {"empty", 8, 4, paletteImage, made<EmptyFilter>(), perPixel([](const Vec4& c) { return c; })},
        {"contrast, saturation, brightness at 1", 8, 4, paletteImage,
         made<ContrastSaturationBrightnessFilter>(),
         perPixel([](const Vec4& c) { return contrastSaturationBrightness(c, 1, 1, 1); })},
        {"contrast 1.5, saturation 0.4, brightness 1.2", 8, 4, paletteImage,
         made<ContrastSaturationBrightnessFilter>([](ContrastSaturationBrightnessFilter& f) {
             // These setters must match the reference's arguments 1.5, 0.4 and 1.2 below.
             f.setContrast(1.5f);
             f.setSaturation(0.4f);
             f.setBrightness(1.2f);
         }),
         perPixel([](const Vec4& c) { return contrastSaturationBrightness(c, 1.5f, 0.4f, 1.2f); })},
        // Rows of greys whose lengths fall into each band of the line families.
        {"cross-hatch", 24, 20,
         [](int w, int h) {
             // Rows four pixels high; grey g has RGB length √3 · g / 255: 180 ≈ 1.22 draws
             // nothing, 120 ≈ 0.82 one family, 80 ≈ 0.54 two, 45 ≈ 0.31 three, 20 ≈ 0.14 all four.
             return gpu::test::makeImage(w, h, [](int, int y) {
                 const int greys[5] = {180, 120, 80, 45, 20};
                 const int g = greys[y / 4];
                 return Rgba{g, g, g, 255};
             });
         },
         made<CrossHatchFilter>(),
         [](const graphics::Image& in, int x, int y) {
             return crossHatch(effects::test::inputAt(in, x, y), x, y);
         }},
        // Square: cells of 3 x 3 pixels sampled at their middle texel.
        {"pixellate, square", 12, 12, coordinateImage,
         made<PixellateFilter>([](PixellateFilter& f) { f.setFractionalWidthOfAPixel(0.25f); }),
         [](const graphics::Image& in, int x, int y) { return pixellate(in, x, y, 0.25f, 1.0f, false); }},
        // 12 x 6 takes aspect ratio 2: cells of 4 x 1 pixels, or 2 x 4 with flip.
        {"pixellate, wide", 12, 6, coordinateImage,
         made<PixellateFilter>([](PixellateFilter& f) { f.setFractionalWidthOfAPixel(1.0f / 3.0f); }),
         [](const graphics::Image& in, int x, int y) {
             return pixellate(in, x, y, 1.0f / 3.0f, 2.0f, false);
         }},
        {"pixellate, wide and flipped", 12, 6, coordinateImage, made<PixellateFilter>([](PixellateFilter& f) {
             f.setFractionalWidthOfAPixel(1.0f / 3.0f);
             f.setFlip(true);
         }),
         [](const graphics::Image& in, int x, int y) {
             return pixellate(in, x, y, 1.0f / 3.0f, 2.0f, true);
         }},
        // Cells of 3 x 3 pixels: the middle and its four side neighbours lie within the dot, the
        // corners outside.
        {"dots, square", 12, 12, paletteImage,
         made<DotFilter>([](DotFilter& f) { f.setFractionalWidthOfAPixel(0.25f); }),
         [](const graphics::Image& in, int x, int y) { return dots(in, x, y, 0.25f, 1.0f, 0.9f); }},
        // Flipped, 12 x 6 takes aspect ratio 0.5, which makes the cells square again.
        {"dots, flipped", 12, 6, paletteImage, made<DotFilter>([](DotFilter& f) {
             f.setFlip(true);
             f.setFractionalWidthOfAPixel(0.25f);
             f.setDotScaling(0.7f);
         }),
         [](const graphics::Image& in, int x, int y) { return dots(in, x, y, 0.25f, 0.5f, 0.7f); }},
        // A width of 0 has no cells: every pixel is its own dot.
        {"dots, width 0", 8, 4, paletteImage,
         made<DotFilter>([](DotFilter& f) { f.setFractionalWidthOfAPixel(0.0f); }),
         perPixel([](const Vec4& c) {
             return Vec4{c[0], c[1], c[2], 1};
         })},
        {"dots, negative width", 8, 4, paletteImage,
         made<DotFilter>([](DotFilter& f) { f.setFractionalWidthOfAPixel(-0.1f); }),
         perPixel([](const Vec4& c) {
             return Vec4{c[0], c[1], c[2], 1};
         })},
        {"edge sketch, default threshold 0.6", 16, 6, staircase, made<EdgeSketchFilter>(),
         [](const graphics::Image& in, int x, int y) { return edgeSketch(in, x, y, 0.6f); }},
        {"edge sketch, threshold 0.3", 16, 6, staircase,
         made<EdgeSketchFilter>([](EdgeSketchFilter& f) { f.setThreshold(0.3f); }),
         [](const graphics::Image& in, int x, int y) { return edgeSketch(in, x, y, 0.3f); }},
        {"edge sketch, threshold 0.9", 16, 6, staircase,
         made<EdgeSketchFilter>([](EdgeSketchFilter& f) { f.setThreshold(0.9f); }),
         [](const graphics::Image& in, int x, int y) { return edgeSketch(in, x, y, 0.9f); }},
        {"kaleidoscope, defaults", 16, 16, coordinateImage, made<KaleidoscopeFilter>(),
         [](const graphics::Image& in, int x, int y) { return kaleidoscope(in, x, y, 0.5f, 0.5f, 4, 0); }},
        {"kaleidoscope, 9 wedges off centre, front camera", 16, 16, coordinateImage,
         made<KaleidoscopeFilter>([](KaleidoscopeFilter& f) {
             // Direction 3 is the one value the reference mirrors y for.
             f.setCenter({0.4f, 0.6f});
             f.setRepeatCount(9);
             f.setDirection(3);
         }),
         [](const graphics::Image& in, int x, int y) { return kaleidoscope(in, x, y, 0.4f, 0.6f, 9, 3); }},
        {"fish, defaults", 16, 16, coordinateImage, made<FishFilter>(),
         [](const graphics::Image& in, int x, int y) {
             return fish(in, x, y, {0.5f, 0.5f}, 1.0f, 0.5f, gpu::Rotation::None);
         }},
        {"fish, off centre within a radius", 16, 12, coordinateImage, made<FishFilter>([](FishFilter& f) {
             f.setCenter({0.3f, 0.6f});
             f.setRadius(0.4f);
             f.setScale(-0.3f);
         }),
         [](const graphics::Image& in, int x, int y) {
             return fish(in, x, y, {0.3f, 0.6f}, 0.4f, -0.3f, gpu::Rotation::None);
         }},
        // The centre is given upright and must follow the input turned on its side.
        {"fish, input turned right", 16, 12, coordinateImage, made<FishFilter>([](FishFilter& f) {
             f.setCenter({0.3f, 0.6f});
             f.setRadius(0.4f);
             // Scale stays at its default 0.5; the 16 x 12 input turned right gives a 12 x 16
             // output in the reference.
             f.setInputRotation(gpu::Rotation::RotateRight, 0);
         }),
         [](const graphics::Image& in, int x, int y) {
             return fish(in, x, y, {0.3f, 0.6f}, 0.4f, 0.5f, gpu::Rotation::RotateRight);
         }},
    };
    return cases;
}

// The ASSERTs inside the loop end the whole test at the first case whose filter or output is
// missing, and SCOPED_TRACE names it. The reference is asked about output coordinates and reads
// the original input.
TEST_F(OwnShaderFilterTest, OutputFollowsEachFormula) {
    for (const FormulaCase& c : formulaCases()) {
        SCOPED_TRACE(c.name);
        const auto input = c.input(c.w, c.h);
        auto filter = c.make();
        ASSERT_TRUE(filter) << "the shader did not build";
        auto out = filter->newImageByFilteringImage(input);
        ASSERT_TRUE(out);
        const int ow = out->pixelWidth(), oh = out->pixelHeight();
        gpu::test::expectImageNear(
            *out, ow, oh, [&](int x, int y) { return effects::test::toRgba(c.reference(*input, x, y)); },
            c.tolerance);
    }
}

// The end points the looks are known by, written out rather than computed.
TEST_F(OwnShaderFilterTest, KnownTones) {
    struct Case {
        std::string name;
        std::function<std::shared_ptr<gpu::ShaderFilter>()> make;
        Rgba in, out;
    };
    const std::vector<Case> cases = {
        {"x-ray of black is the pale cyan end", made<XRayFilter>(), {0, 0, 0, 255}, {242, 255, 255, 255}},
        {"x-ray of dark grey is clamped the same",
         made<XRayFilter>(),
         {12, 12, 12, 255},
         {242, 255, 255, 255}},
        {"x-ray of white is black", made<XRayFilter>(), {255, 255, 255, 255}, {0, 0, 0, 255}},
        {"shadow lift peaks near grey 21", made<HighPassFilter>(), {21, 21, 21, 255}, {57, 57, 57, 255}},
        {"shadow lift leaves grey 100", made<HighPassFilter>(), {100, 100, 100, 255}, {100, 100, 100, 255}},
        {"shadow lift keeps black", made<HighPassFilter>(), {0, 0, 0, 255}, {0, 0, 0, 255}},
        {"bright bloom whitens light grey",
         made<BrightBloomFilter>(),
         {200, 200, 200, 255},
         {255, 255, 255, 255}},
        // The bloom runs on alpha too, so dark tones also turn transparent.
        {"bright bloom blackens dark grey", made<BrightBloomFilter>(), {60, 60, 60, 255}, {0, 0, 0, 0}},
    };
    // Each input fills a 2 x 2 image; every output pixel must lie within 1 of the expected colour.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto filter = c.make();
        ASSERT_TRUE(filter);
        auto out =
            filter->newImageByFilteringImage(gpu::test::makeImage(2, 2, [&](int, int) { return c.in; }));
        ASSERT_TRUE(out);
        gpu::test::expectImageNear(
            *out, 2, 2, [&](int, int) { return c.out; }, 1);
    }
}

TEST_F(OwnShaderFilterTest, AspectRatioComesFromTheInputSize) {
    auto dots = DotFilter::create();
    auto pixellate = PixellateFilter::create();
    ASSERT_TRUE(dots && pixellate);
    // Before any input size both filters report 0.75.
    EXPECT_FLOAT_EQ(dots->aspectRatio(), 0.75f);
    EXPECT_FLOAT_EQ(pixellate->aspectRatio(), 0.75f);

    // The dots take flip into account at the next size only; the pixellate applies it in its shader.
    dots->setFlip(true);
    EXPECT_FLOAT_EQ(dots->aspectRatio(), 0.75f);
    // Size {480, 640} with flip gives 640 / 480; once flip is cleared, the next size {480, 641}
    // gives the first value over the second, 480 / 641.
    dots->setInputSize({480, 640}, 0);
    EXPECT_FLOAT_EQ(dots->aspectRatio(), 640.0f / 480.0f);
    dots->setFlip(false);
    dots->setInputSize({480, 641}, 0);
    EXPECT_FLOAT_EQ(dots->aspectRatio(), 480.0f / 641.0f);

    pixellate->setFlip(true);
    // The pixellate keeps the first value over the second, 480 / 640, even with flip set.
    pixellate->setInputSize({480, 640}, 0);
    EXPECT_FLOAT_EQ(pixellate->aspectRatio(), 480.0f / 640.0f);
}

TEST_F(OwnShaderFilterTest, PixellateWidthIsAtLeastOnePixel) {
    auto filter = PixellateFilter::create();
    ASSERT_TRUE(filter);
    filter->setFractionalWidthOfAPixel(0.0f);
    // With no input size the floor is 1/2048; once the input is 400 wide it is 1/400, so -0.5
    // reads back 0.0025, while 0.07 lies above the floor and is kept.
    EXPECT_FLOAT_EQ(filter->fractionalWidthOfAPixel(), 1.0f / 2048.0f);
    filter->setInputSize({400, 300}, 0);
    filter->setFractionalWidthOfAPixel(-0.5f);
    EXPECT_FLOAT_EQ(filter->fractionalWidthOfAPixel(), 1.0f / 400.0f);
    filter->setFractionalWidthOfAPixel(0.07f);
    EXPECT_FLOAT_EQ(filter->fractionalWidthOfAPixel(), 0.07f);
}

TEST_F(OwnShaderFilterTest, FishCentreStaysUprightWhenTheInputTurns) {
    auto filter = FishFilter::create();
    ASSERT_TRUE(filter);
    filter->setCenter({0.2f, 0.7f});
    filter->setInputRotation(gpu::Rotation::RotateLeft, 0);
    // setInputRotation leaves the stored centre as it was set, not turned.
    EXPECT_FLOAT_EQ(filter->center().x, 0.2f);
    EXPECT_FLOAT_EQ(filter->center().y, 0.7f);
}

}  // namespace
