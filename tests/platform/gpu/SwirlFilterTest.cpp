#include <gtest/gtest.h>

#include <cmath>

#include "platform/gpu/SwirlFilter.h"
#include "tests/platform/gpu/CpuReference.h"

namespace gpu::test {
namespace {

// Each pixel names its own place (red across, green down), so the output shows where it sampled.
Rgba coordinatePixel(int x, int y) {
    return {x * 8, y * 16, 0, 255};
}

Rgba expectedSwirl(int x, int y, int w, int h, graphics::Point center, float radius, float angle) {
    const float aspect = float(h) / float(w);
    float ox = (float(x) + 0.5f) / float(w) - center.x;
    float oy = ((float(y) + 0.5f) / float(h) - center.y) * aspect;
    const float d = std::sqrt(ox * ox + oy * oy);
    if (d < radius) {
        const float fade = 1.0f - d / radius;
        const float turn = angle * fade * fade;
        const float c = std::cos(turn), s = std::sin(turn);
        const float nx = c * ox - s * oy, ny = s * ox + c * oy;
        ox = nx, oy = ny;
    }
    return rgbaOf(sampleLinear(coordinatePixel, w, h, center.x + ox, center.y + oy / aspect));
}

TEST_F(GlTest, SwirlTurnsInsideItsRadiusAndFadesToNothingAtIt) {
    constexpr int w = 32, h = 16;
    auto input = makeImage(w, h, coordinatePixel);
    struct Case {
        graphics::Point center;
        float radius;
        float angle;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, 0.5f, 1.0f},    // the defaults
        {{0.5f, 0.5f}, 1.0f, 0.25f},   // what the swirl lens starts with
        {{0.5f, 0.5f}, 1.0f, -0.25f},  // the other way round
        {{0.3f, 0.6f}, 0.2f, 3.0f},    // off centre, several turns' worth of twist near the middle
        {{0.5f, 0.5f}, 0.0f, 2.0f},    // no radius: nothing turns, and nothing divides by zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.center.x << "," << c.center.y << " r " << c.radius << " a " << c.angle);
        auto filter = SwirlFilter::create();
        ASSERT_TRUE(filter);
        EXPECT_EQ(filter->center(), (graphics::Point{0.5f, 0.5f}));
        EXPECT_EQ(filter->radius(), 0.5f);
        EXPECT_EQ(filter->angle(), 1.0f);
        filter->setCenter(c.center);
        filter->setRadius(c.radius);
        filter->setAngle(c.angle);
        EXPECT_EQ(filter->center(), c.center);
        EXPECT_EQ(filter->radius(), c.radius);
        EXPECT_EQ(filter->angle(), c.angle);
        auto out = filter->newImageByFilteringImage(input);
        ASSERT_TRUE(out);
        expectImageNear(*out, w, h,
                        [&](int x, int y) { return expectedSwirl(x, y, w, h, c.center, c.radius, c.angle); });
    }
}

}  // namespace
}  // namespace gpu::test
