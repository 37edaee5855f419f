#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "effects/LSMirrorLens.h"
#include "effects/MirrorFilter.h"
#include "tests/effects/EffectTestSupport.h"

namespace {

using effects::test::texel;
using gpu::test::Rgba;

// Each pixel shows its own coordinates, so a read-back tells exactly where a filter sampled.
const int kW = 16, kH = 12;
Rgba coordinates(int x, int y) {
    return {x * 16, y * 16, 128, 255};
}
graphics::ImagePtr coordinateImage() {
    return gpu::test::makeImage(kW, kH, coordinates);
}

class EffectFilterPixelTest : public gpu::test::GlTest {};

TEST_F(EffectFilterPixelTest, MirrorReflectsTheChosenHalfAboutTheCentre) {
    struct Case {
        int direction;
        graphics::Point center;
    };
    // The centre sits on pixel edges, so each mirrored pixel lands on a pixel centre.
    const graphics::Point middle{0.5f, 0.5f}, off{0.25f, 2.0f / 3};
    auto filter = MirrorFilter::create();
    ASSERT_TRUE(filter);
    for (const Case& c : {Case{0, middle}, Case{1, middle}, Case{2, middle}, Case{3, middle}, Case{0, off},
                          Case{3, off}, Case{4, middle}, Case{-1, middle}}) {
        SCOPED_TRACE("direction " + std::to_string(c.direction) + " centre " + std::to_string(c.center.x));
        filter->setDirection(c.direction);
        filter->setCenter(c.center);
        auto out = filter->newImageByFilteringImage(coordinateImage());
        ASSERT_TRUE(out);
        gpu::test::expectImageNear(*out, kW, kH, [&](int x, int y) {
            float sx = texel(x, kW), sy = texel(y, kH);
            if (c.direction == 0 && sx < c.center.x) sx = 2 * c.center.x - sx;
            if (c.direction == 1 && sy < c.center.y) sy = 2 * c.center.y - sy;
            if (c.direction == 2 && sx > c.center.x) sx = 2 * c.center.x - sx;
            if (c.direction == 3 && sy > c.center.y) sy = 2 * c.center.y - sy;
            // Clamped at the edge, as the texture is sampled.
            const int px = std::clamp(int(std::floor(sx * kW)), 0, kW - 1);
            const int py = std::clamp(int(std::floor(sy * kH)), 0, kH - 1);
            return coordinates(px, py);
        });
    }
}

TEST_F(EffectFilterPixelTest, MirrorLensDirectionFollowsTheLastSourceHint) {
    auto lens = LSMirrorLens::create();
    lens->setPreviewCameraPositionBack(true);  // loads the lens
    ASSERT_TRUE(lens->isLoaded());
    auto filter = lens->effectFilter();
    EXPECT_EQ(filter->direction(), 1);
    lens->setPreviewCameraPositionBack(false);
    EXPECT_EQ(filter->direction(), 3);
    lens->setFlipSizeForRatio(true);
    EXPECT_EQ(filter->direction(), 2);
    lens->setFlipSizeForRatio(false);
    EXPECT_EQ(filter->direction(), 1);
    lens->unloadLens();
    lens->forcelyLoadLens();
    EXPECT_EQ(lens->effectFilter()->direction(), 3);
}

}  // namespace
