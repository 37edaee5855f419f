#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/gpu/AdaptiveThresholdFilter.h"
#include "platform/gpu/EmbossFilter.h"
#include "platform/gpu/NeighbourhoodShader.h"
#include "platform/gpu/SketchFilter.h"
#include "platform/gpu/SmoothToonFilter.h"
#include "platform/gpu/SobelEdgeDetectionFilter.h"
#include "platform/gpu/ToonFilter.h"
#include "tests/platform/gpu/CpuReference.h"

// Filters that read a pixel's neighbours, each against its formula on the CPU with the texture's
// clamp-to-edge; the passes that store an intermediate picture store it in 8 bits, and so do the
// references.
namespace gpu::test {
namespace {

using Picture = std::function<Rgba(int, int)>;

constexpr int kWidth = 12, kHeight = 10;

// Gentle slopes (some edges below any threshold), a bright block and a coloured stripe (the
// luminance weights matter).
Rgba fixturePixel(int x, int y) {
    if (x >= 6 && x < 9 && y >= 3 && y < 7) return {230, 220, 210, 255};
    if (y == 8) return {200, 30, 60, 255};
    return {40 + x * 6, 50 + y * 5, 60 + x * 3 + y * 2, 255};
}

// A picture of one channel as a function of the pixel, through an 8-bit store.
std::function<float(int, int)> stored(const std::function<float(int, int)>& channel) {
    return [channel](int x, int y) { return float(levelOf(channel(x, y))) / 255.0f; };
}

// length(h, v) of the Sobel kernels over `f` with clamp-to-edge.
float sobelMagnitude(const std::function<float(int, int)>& f, int w, int h, int x, int y) {
    auto at = [&](int dx, int dy) { return f(std::clamp(x + dx, 0, w - 1), std::clamp(y + dy, 0, h - 1)); };
    const float tl = at(-1, -1), t = at(0, -1), tr = at(1, -1), l = at(-1, 0), r = at(1, 0), bl = at(-1, 1),
                b = at(0, 1), br = at(1, 1);
    const float gh = -tl - 2 * t - tr + bl + 2 * b + br;
    const float gv = -bl - 2 * l - tl + br + 2 * r + tr;
    return std::sqrt(gh * gh + gv * gv);
}

std::function<float(int, int)> luminanceOf(const Picture& picture) {
    return [picture](int x, int y) { return luminance(colourOf(picture(x, y))); };
}

Rgba grey(float value) {
    const int level = levelOf(value);
    return {level, level, level, 255};
}

// The picture to store so that `rotation` shows `upright` (w × h) upright; its size in `sw`, `sh`.
Picture storedFor(const Picture& upright, int w, int h, Rotation rotation, int& sw, int& sh) {
    const bool swap = rotationSwapsWidthAndHeight(rotation);
    sw = swap ? h : w, sh = swap ? w : h;
    std::vector<Rgba> pixels(size_t(w * h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Stored pixel under the centre of upright pixel (x, y).
            const auto p = rotatedPoint({(x + 0.5f) / float(w), (y + 0.5f) / float(h)}, rotation);
            pixels[size_t(int(p.y * float(sh)) * sw + int(p.x * float(sw)))] = upright(x, y);
        }
    }
    const int storedWidth = sw;
    return [pixels, storedWidth](int x, int y) { return pixels[size_t(y * storedWidth + x)]; };
}

// Where the magThreshold of an edge pass of one's own reaches: black below it, white above.
const char* const kTwoToneEdgeShader = TN_GPU_NEIGHBOURHOOD_DECLARATIONS R"(
uniform highp float magThreshold;
void main() {
    highp vec3 w = vec3(0.2125, 0.7154, 0.0721);
    highp float tl = dot(texture2D(inputImageTexture, neighbourTopLeft).rgb, w);
    highp float t = dot(texture2D(inputImageTexture, neighbourTop).rgb, w);
    highp float tr = dot(texture2D(inputImageTexture, neighbourTopRight).rgb, w);
    highp float l = dot(texture2D(inputImageTexture, neighbourLeft).rgb, w);
    highp float r = dot(texture2D(inputImageTexture, neighbourRight).rgb, w);
    highp float bl = dot(texture2D(inputImageTexture, neighbourBottomLeft).rgb, w);
    highp float b = dot(texture2D(inputImageTexture, neighbourBottom).rgb, w);
    highp float br = dot(texture2D(inputImageTexture, neighbourBottomRight).rgb, w);
    highp float h = -tl - 2.0 * t - tr + bl + 2.0 * b + br;
    highp float v = -bl - 2.0 * l - tl + br + 2.0 * r + tr;
    gl_FragColor = vec4(vec3(step(magThreshold, 1.0 - length(vec2(h, v)))), 1.0);
}
)";

TEST_F(GlTest, SobelFamilyDrawsTheGradientOfTheStoredLuminance) {
    const auto lum = stored(luminanceOf(fixturePixel));
    struct Case {
        std::string name;
        std::function<std::shared_ptr<SobelEdgeDetectionFilter>()> make;
        std::function<Rgba(float magnitude)> expected;
    };
    const auto twoTone = [](float threshold) {
        return [threshold] {
            auto f = SobelEdgeDetectionFilter::create(kTwoToneEdgeShader);
            if (f) f->setFloat(threshold, "magThreshold", f->secondProgram());
            return f;
        };
    };
    const Case cases[] = {
        {"sobel", [] { return SobelEdgeDetectionFilter::create(); }, [](float m) { return grey(m); }},
        {"sketch", [] { return std::shared_ptr<SobelEdgeDetectionFilter>(SketchFilter::create()); },
         [](float m) { return grey(1 - m); }},
        {"own edge pass 0.6", twoTone(0.6f), [](float m) { return grey(1 - m >= 0.6f ? 1 : 0); }},
        {"own edge pass 0.9", twoTone(0.9f), [](float m) { return grey(1 - m >= 0.9f ? 1 : 0); }},
    };
    auto input = makeImage(kWidth, kHeight, fixturePixel);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto filter = c.make();
        ASSERT_TRUE(filter);
        auto out = filter->newImageByFilteringImage(input);
        ASSERT_TRUE(out);
        expectImageNear(*out, kWidth, kHeight,
                        [&](int x, int y) { return c.expected(sobelMagnitude(lum, kWidth, kHeight, x, y)); });
    }
}

TEST_F(GlTest, SobelSeesTheUprightPictureWhateverTheInputRotation) {
    // Stored turned: the luminance pass draws it upright, and the edges are those of the upright picture.
    int sw = 0, sh = 0;
    const auto storedPicture = storedFor(fixturePixel, kWidth, kHeight, Rotation::RotateRight, sw, sh);
    auto filter = SobelEdgeDetectionFilter::create();
    filter->setInputRotation(Rotation::RotateRight, 0);
    auto out = filter->newImageByFilteringImage(makeImage(sw, sh, storedPicture));
    ASSERT_TRUE(out);
    const auto lum = stored(luminanceOf(fixturePixel));
    expectImageNear(*out, kWidth, kHeight,
                    [&](int x, int y) { return grey(sobelMagnitude(lum, kWidth, kHeight, x, y)); });
}

Colour embossed(const Picture& picture, int w, int h, int x, int y, float intensity) {
    auto at = [&](int dx, int dy) { return texelAt(picture, w, h, x + dx, y + dy); };
    const Colour centre = at(0, 0);
    Colour out = centre;
    for (int i = 0; i < 3; ++i) {
        const float relief =
            2 * (at(1, 1)[i] - at(-1, -1)[i]) + at(0, 1)[i] - at(0, -1)[i] + at(1, 0)[i] - at(-1, 0)[i];
        out[i] = centre[i] + intensity * relief;
    }
    return out;
}

TEST_F(GlTest, EmbossLightsTheUprightPictureFromTheTopLeft) {
    struct Case {
        float intensity;
        Rotation rotation;
    };
    // Turned inputs are stored so that, upright, they show the fixture: the relief must come out
    // the same, lit from the top left of what is shown.
    const Case cases[] = {{1, Rotation::None},      {0, Rotation::None},        {0.25f, Rotation::None},
                          {4, Rotation::None},      {1, Rotation::RotateRight}, {1, Rotation::FlipHorizontal},
                          {1, Rotation::RotateLeft}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "intensity " << c.intensity << " rotation " << int(c.rotation));
        int sw = 0, sh = 0;
        const auto storedPicture = storedFor(fixturePixel, kWidth, kHeight, c.rotation, sw, sh);
        auto filter = EmbossFilter::create();
        ASSERT_TRUE(filter);
        EXPECT_EQ(filter->intensity(), 1.0f);
        filter->setIntensity(c.intensity);
        filter->setInputRotation(c.rotation, 0);
        auto out = filter->newImageByFilteringImage(makeImage(sw, sh, storedPicture));
        ASSERT_TRUE(out);
        expectImageNear(*out, kWidth, kHeight, [&](int x, int y) {
            return rgbaOf(embossed(fixturePixel, kWidth, kHeight, x, y, c.intensity));
        });
    }
}

Colour tooned(const Picture& picture, int w, int h, int x, int y, float threshold, float levels) {
    const bool outline = sobelMagnitude(luminanceOf(picture), w, h, x, y) >= threshold;
    Colour out = texelAt(picture, w, h, x, y);
    for (int i = 0; i < 3; ++i) out[i] = outline ? 0 : std::floor(out[i] * levels + 0.5f) / levels;
    return out;
}

// The nine-tap Gaussian of the smooth toon, down then across, each pass stored in 8 bits.
Picture blurred(const Picture& picture, int w, int h, float blurSize) {
    const float weights[] = {0.2042f, 0.1802f, 0.1238f, 0.0663f, 0.0276f};
    auto pass = [w, h, weights, blurSize](const Picture& in, int dx, int dy) {
        return [=](int x, int y) {
            Colour sum{};
            for (int k = -4; k <= 4; ++k) {
                const Colour c = texelAt(in, w, h, x + int(k * blurSize) * dx, y + int(k * blurSize) * dy);
                for (int i = 0; i < 4; ++i) sum[i] += c[i] * weights[std::abs(k)];
            }
            return rgbaOf(sum);
        };
    };
    const Picture down = pass(picture, 0, 1);
    std::vector<Rgba> cache(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) cache[size_t(y * w + x)] = down(x, y);
    const Picture downStored = [cache, w](int x, int y) { return cache[size_t(y * w + x)]; };
    return pass(downStored, 1, 0);
}

TEST_F(GlTest, ToonCutsTheColoursAndOutlinesTheEdges) {
    struct Case {
        float blurSize;  // negative: the plain toon filter, without blur
        float threshold;
        float levels;
    };
    const Case cases[] = {
        {-1, 0.2f, 10}, {-1, 0.5f, 3}, {-1, 10.0f, 2},  // a threshold no edge reaches: colours only
        {0, 0.2f, 10},                                  // no blur: as the plain toon
        {1, 0.2f, 10},  {2, 0.15f, 4},
    };
    auto input = makeImage(kWidth, kHeight, fixturePixel);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "blur " << c.blurSize << " threshold " << c.threshold << " levels " << c.levels);
        graphics::ImagePtr out;
        Picture toonInput = fixturePixel;
        if (c.blurSize < 0) {
            auto filter = ToonFilter::create();
            ASSERT_TRUE(filter);
            filter->setThreshold(c.threshold);
            filter->setQuantizationLevels(c.levels);
            out = filter->newImageByFilteringImage(input);
        } else {
            auto filter = SmoothToonFilter::create();
            ASSERT_TRUE(filter);
            filter->setBlurSize(c.blurSize);
            filter->setThreshold(c.threshold);
            filter->setQuantizationLevels(c.levels);
            EXPECT_EQ(filter->blurSize(), c.blurSize);
            EXPECT_EQ(filter->threshold(), c.threshold);
            EXPECT_EQ(filter->quantizationLevels(), c.levels);
            out = filter->newImageByFilteringImage(input);
            toonInput = blurred(fixturePixel, kWidth, kHeight, c.blurSize);
        }
        ASSERT_TRUE(out);
        // A pixel whose edge lies within a level or two of the threshold may go either way: the
        // blur's 8-bit stores round its neighbours.
        int undecided = 0, outlined = 0;
        expectImageNear(*out, kWidth, kHeight, [&](int x, int y) {
            const float m = sobelMagnitude(luminanceOf(toonInput), kWidth, kHeight, x, y);
            if (std::abs(m - c.threshold) < 0.01f) {
                ++undecided;
                return pixelAt(*out, x, y);
            }
            outlined += m >= c.threshold;
            return rgbaOf(tooned(toonInput, kWidth, kHeight, x, y, c.threshold, c.levels));
        });
        EXPECT_LT(undecided, kWidth * kHeight / 4);
        if (c.threshold < 1) {
            EXPECT_GT(outlined, 0);
        }
    }
}

TEST_F(GlTest, ToonFiltersStartFromTheirDefaults) {
    auto toon = ToonFilter::create();
    auto smooth = SmoothToonFilter::create();
    ASSERT_TRUE(toon && smooth);
    EXPECT_FLOAT_EQ(toon->threshold(), 0.2f);
    EXPECT_FLOAT_EQ(toon->quantizationLevels(), 10);
    EXPECT_FLOAT_EQ(smooth->blurSize(), 0.5f);
    EXPECT_FLOAT_EQ(smooth->threshold(), 0.2f);
    EXPECT_FLOAT_EQ(smooth->quantizationLevels(), 10);
}

// 16 × 4: the left half grey 0.2, the right half grey 0.8.
Rgba stepPixel(int x, int) {
    return x < 8 ? Rgba{51, 51, 51, 255} : Rgba{204, 204, 204, 255};
}

TEST_F(GlTest, AdaptiveThresholdBlackensDarkPixelsWithinReachOfBrightOnes) {
    struct Case {
        float blurSize;
        int firstBlackColumn;  // dark columns from here to 7 see the bright half in their box
    };
    // With taps k × blurSize apart (k up to 4), one bright tap of nine lifts the mean by 0.067,
    // more than the 0.05 margin.
    const Case cases[] = {{0, 8}, {1, 4}, {2, 0}, {0.5f, 6}};
    auto input = makeImage(16, 4, stepPixel);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "blur size " << c.blurSize);
        auto filter = AdaptiveThresholdFilter::create();
        ASSERT_TRUE(filter);
        EXPECT_EQ(filter->blurSize(), 1.0f);
        filter->setBlurSize(c.blurSize);
        auto out = filter->newImageByFilteringImage(input);
        ASSERT_TRUE(out);
        expectImageNear(
            *out, 16, 4, [&](int x, int) { return x >= c.firstBlackColumn && x < 8 ? grey(0) : grey(1); }, 0);
    }
}

}  // namespace
}  // namespace gpu::test
