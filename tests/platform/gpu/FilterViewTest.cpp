#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "GpuTestSupport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gpu/FilterView.h"
#include "platform/gpu/PictureSource.h"

namespace gpu::test {
namespace {

class FilterViewTest : public GlTest {};

// Four distinct quadrants, so a turn or a mirror shows.
Rgba quadrant(int x, int y, int w, int h) {
    const bool right = x >= w / 2, bottom = y >= h / 2;
    if (!right && !bottom) return {255, 0, 0, 255};
    if (right && !bottom) return {0, 255, 0, 255};
    if (!right && bottom) return {0, 0, 255, 255};
    return {255, 255, 255, 255};
}

TEST_F(FilterViewTest, DrawsAspectFitOnBlackWithTheInputRotation) {
    auto picture = PictureSource::create(makeImage(8, 4, [](int x, int y) { return quadrant(x, y, 8, 4); }));
    struct Case {
        Rotation rotation;
        graphics::Size view;
        std::function<Rgba(int, int)> expected;
    };
    const Rgba black{0, 0, 0, 255};
    const std::vector<Case> cases = {
        // 8 x 4 into 16 x 16: scaled to 16 x 8, black bands of 4 rows above and below.
        {Rotation::None,
         {16, 16},
         [&](int x, int y) { return (y < 4 || y >= 12) ? black : quadrant(x, y - 4, 16, 8); }},
        // Turned right it stands 4 x 8: into 16 x 16 it becomes 8 x 16 between black columns.
        // Turning right puts the picture's bottom-left (blue) at the top left, its top-left (red)
        // at the top right.
        {Rotation::RotateRight,
         {16, 16},
         [&](int x, int y) {
             if (x < 4 || x >= 12) return black;
             const bool right = x >= 8, bottom = y >= 8;
             if (!right && !bottom) return Rgba{0, 0, 255, 255};
             if (right && !bottom) return Rgba{255, 0, 0, 255};
             if (!right && bottom) return Rgba{255, 255, 255, 255};
             return Rgba{0, 255, 0, 255};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.rotation));
        auto view = FilterView::create(c.view);
        view->setInputRotation(c.rotation, 0);
        picture->addTarget(view, 0);
        picture->synchronizedProcessImage();
        auto shown = view->snapshot();
        ASSERT_TRUE(shown);
        ASSERT_EQ(shown->pixelWidth(), 16);
        // Scaling blends neighbours along the quadrant edges; compare where all neighbours agree.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const Rgba want = c.expected(x, y);
                bool uniform = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const Rgba n = c.expected(std::clamp(x + dx, 0, 15), std::clamp(y + dy, 0, 15));
                        uniform = uniform && n.r == want.r && n.g == want.g && n.b == want.b;
                    }
                if (!uniform) continue;
                const Rgba got = pixelAt(*shown, x, y);
                EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
                    << "at " << x << "," << y << ": " << got.r << "," << got.g << "," << got.b;
            }
        picture->removeTarget(view);
    }
}

TEST_F(FilterViewTest, FramebufferIsMadeAndDestroyedOnDemand) {
    auto view = FilterView::create({4, 4});
    EXPECT_FALSE(view->hasDisplayFramebuffer());
    EXPECT_FALSE(view->snapshot());
    EXPECT_FALSE(view->latestFrame());

    // The published frame follows the framebuffer: black when it is made, gone when it goes.
    view->createDisplayFramebuffer();
    ASSERT_TRUE(view->hasDisplayFramebuffer());
    for (const auto& empty : {view->snapshot(), view->latestFrame()}) {
        ASSERT_TRUE(empty);
        expectImageNear(
            *empty, 4, 4,
            [](int, int) {
                return Rgba{0, 0, 0, 255};
            },
            0);
    }
    const auto serial = view->frameSerial();

    view->destroyDisplayFramebuffer();
    EXPECT_FALSE(view->hasDisplayFramebuffer());
    EXPECT_FALSE(view->snapshot());
    EXPECT_FALSE(view->latestFrame());
    EXPECT_GT(view->frameSerial(), serial);

    // The next frame makes it again, at the size the view has by then.
    view->setDisplayPixelSize({6, 6});
    auto picture = PictureSource::create(makeImage(2, 2, [](int, int) { return Rgba{0, 255, 0, 255}; }));
    picture->addTarget(view, 0);
    picture->synchronizedProcessImage();
    ASSERT_TRUE(view->hasDisplayFramebuffer());
    auto shown = view->snapshot();
    ASSERT_TRUE(shown);
    expectImageNear(
        *shown, 6, 6,
        [](int, int) {
            return Rgba{0, 255, 0, 255};
        },
        1);
}

TEST_F(FilterViewTest, APublishedFrameWakesTheMainLoop) {
    auto view = FilterView::create({4, 4});
    auto picture = PictureSource::create(makeImage(2, 2, [](int, int) { return Rgba{0, 255, 0, 255}; }));
    picture->addTarget(view, 0);
    // The serial each wake finds: the loop must look again after the frame is there, not only before.
    std::mutex mutex;
    std::vector<uint64_t> seen;
    foundation::RunLoop::main().setWakeUpHandler([&] {
        const std::lock_guard lock(mutex);
        seen.push_back(view->frameSerial());
    });
    picture->synchronizedProcessImage();
    foundation::RunLoop::main().setWakeUpHandler(nullptr);
    ASSERT_GT(view->frameSerial(), 0u);
    EXPECT_NE(std::find(seen.begin(), seen.end(), view->frameSerial()), seen.end());
}

// A still picture sends one frame. A size that comes after that frame was drawn (the screen laid out
// or painted the view later than the queue drew it) draws the picture again at the new size; a view
// unhooked from its chain has nothing to draw again.
TEST_F(FilterViewTest, ANewSizeDrawsTheLastFrameAgainAtThatSize) {
    const auto green = [](int, int) { return Rgba{0, 255, 0, 255}; };
    auto view = FilterView::create({4, 4});
    auto picture = PictureSource::create(makeImage(2, 2, green));
    picture->addTarget(view, 0);
    picture->synchronizedProcessImage();
    const auto serial = view->frameSerial();

    view->setDisplayPixelSize({6, 6});
    GlQueue::shared().runSync([] {});
    EXPECT_EQ(view->frameSerial(), serial + 1);
    auto shown = view->latestFrame();
    ASSERT_TRUE(shown);
    expectImageNear(*shown, 6, 6, green, 1);

    view->destroyDisplayFramebuffer();
    view->setDisplayPixelSize({8, 8});
    GlQueue::shared().runSync([] {});
    EXPECT_FALSE(view->latestFrame());
}

TEST_F(FilterViewTest, EachDrawPublishesItsFrameAndAFrameStillHeldKeepsItsPixels) {
    auto view = FilterView::create({4, 4});
    auto green = PictureSource::create(makeImage(2, 2, [](int, int) { return Rgba{0, 255, 0, 255}; }));
    auto red = PictureSource::create(makeImage(2, 2, [](int, int) { return Rgba{255, 0, 0, 255}; }));
    green->addTarget(view, 0);
    green->synchronizedProcessImage();
    green->removeTarget(view);
    const auto held = view->latestFrame();
    ASSERT_TRUE(held);
    const auto serial = view->frameSerial();

    // Frames nobody painted in between simply replace each other; the buffers they let go of are
    // used again, but never the one a painter still holds.
    red->addTarget(view, 0);
    for (int i = 0; i < 6; ++i) red->synchronizedProcessImage();
    EXPECT_EQ(view->frameSerial(), serial + 6);
    auto latest = view->latestFrame();
    ASSERT_TRUE(latest);
    EXPECT_NE(latest, held);
    expectImageNear(
        *latest, 4, 4,
        [](int, int) {
            return Rgba{255, 0, 0, 255};
        },
        1);
    expectImageNear(
        *held, 4, 4,
        [](int, int) {
            return Rgba{0, 255, 0, 255};
        },
        1);
}

}  // namespace
}  // namespace gpu::test
