/*
 * Sends synthetic pans, pinches and rotations through recognisers on a pad view to an LSLens
 * subclass. Its gesture target is a plain MovableFilter, whose translation, scale and rotation are
 * then read back. Each pan case first sets the shared SourceManager's mode and the lens's
 * orientation. TearDown returns the manager to camera mode, so later tests do not start in picture
 * mode. The pinch and rotation tests check that each new gesture starts from the target's current
 * value, not from where the previous gesture left off.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LensPreviewTestSupport.h"
#include "imaging/LSLens.h"
#include "imaging/SourceManager.h"
#include "platform/ui/core/PanGestureRecognizer.h"
#include "platform/ui/core/PinchGestureRecognizer.h"

namespace {

using graphics::Point;

// What a face-in-hole filter offers the gestures, without the GL.
struct MovableFilter : LSGestureAvailableFilter {
    Point translation() const override { return translation_; }
    void setTranslation(Point t) override { translation_ = t; }
    float scale() const override { return scale_; }
    void setScale(float s) override { scale_ = s; }
    float rotation() const override { return rotation_; }
    void setRotation(float r) override { rotation_ = r; }
    Point translation_;
    // Translation starts at its default value, scale at 1 and rotation at 0. The tests overwrite
    // each of them before gesturing.
    float scale_ = 1, rotation_ = 0;
};

class GestureLens : public LSLens {
    TN_OBJECT(GestureLens, LSLens);

public:
    // The constructor is protected, so make_shared cannot reach it and a plain new is used.
    static std::shared_ptr<GestureLens> make() { return std::shared_ptr<GestureLens>(new GestureLens()); }
    // Opts the lens into gestures and hands them the single target below.
    bool shouldReceiveGestures() const override { return true; }
    std::shared_ptr<LSGestureAvailableFilter> gestureTarget() const override { return target; }
    std::shared_ptr<MovableFilter> target = std::make_shared<MovableFilter>();

protected:
    GestureLens() = default;
};

// A 320 x 400 pad in the window whose recognisers hand every event to the lens, as the camera
// screen does.
class LSLensGestureTest : public lens_preview_testing::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        pad = ui::View::create(graphics::Rect::make(0, 0, 320, 400));
        pad->setMultipleTouchEnabled(true);
        window->addSubview(pad);
        auto pan = ui::PanGestureRecognizer::create([this](ui::GestureRecognizer& r) {
            lens->panReceived(static_cast<ui::PanGestureRecognizer&>(r), *pad);
        });
        // With the pan capped at one touch, the two-finger pinch and rotation do not also move the
        // target.
        pan->setMaximumNumberOfTouches(1);
        pad->addGestureRecognizer(pan);
        pad->addGestureRecognizer(ui::PinchGestureRecognizer::create([this](ui::GestureRecognizer& r) {
            lens->pinchReceived(static_cast<ui::PinchGestureRecognizer&>(r));
        }));
        pad->addGestureRecognizer(ui::RotationGestureRecognizer::create([this](ui::GestureRecognizer& r) {
            lens->rotationReceived(static_cast<ui::RotationGestureRecognizer&>(r));
        }));
    }
    void TearDown() override {
        SourceManager::defaultManager()->setSourceModeToCamera();
        WindowTest::TearDown();
    }
    // Reaches the concrete filter so its fields can be set and read directly.
    MovableFilter& target() { return *lens->target; }

    std::shared_ptr<GestureLens> lens = GestureLens::make();
    std::shared_ptr<ui::View> pad;
};

TEST_F(LSLensGestureTest, PanMovesTheTargetFromWhereItWasByTheDragOverTheViewSize) {
    struct Case {
        const char* what;
        bool camera;
        int inputOrientation;
        Point drag;
        Point expectedChange;
    };
    // Camera frames stand upright like a picture: whatever the source and whatever the device's
    // turn, the face follows the finger.
    const Case cases[] = {
        {"picture, 32 right over 320", false, 1, {32, 0}, {-0.1f, 0}},
        {"picture, 40 down over 400", false, 1, {0, 40}, {0, -0.1f}},
        {"camera in portrait", true, 1, {32, 40}, {-0.1f, -0.1f}},
        {"camera, device turned", true, 6, {32, 40}, {-0.1f, -0.1f}},
        {"camera, device turned the other way", true, 8, {-32, 40}, {0.1f, -0.1f}},
    };
    auto manager = SourceManager::defaultManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.camera) {
            manager->setSourceModeToCamera();
        } else {
            manager->setSourceModeToPictureWithImage(nullptr);
        }
        lens->setOrientation(c.inputOrientation);
        // The start is reset in every case, so each expected change stands alone. For example, a
        // 32-point drag right over the 320-wide pad moves x by -0.1.
        target().setTranslation({0.2f, 0.3f});
        driver->drag({100, 100}, {100 + c.drag.x, 100 + c.drag.y});
        // The translation moves against the drag, by the drag divided by the pad's size on each
        // axis.
        EXPECT_NEAR(target().translation().x, 0.2f + c.expectedChange.x, 1e-5f);
        EXPECT_NEAR(target().translation().y, 0.3f + c.expectedChange.y, 1e-5f);
    }
}

TEST_F(LSLensGestureTest, PinchFollowsTheChangeOfScaleAndANewPinchStartsFromTheTarget) {
    target().setScale(2);
    // The change in scale is added, not multiplied: 2 plus (1.5 - 1) gives 2.5, not 3. The last
    // argument differs between the two pinches without changing the result.
    driver->pinch({160, 200}, 100, 1.5f, 7);
    EXPECT_NEAR(target().scale(), 2.5f, 1e-4f);
    driver->pinch({160, 200}, 100, 1.5f, 23);
    EXPECT_NEAR(target().scale(), 3.0f, 1e-4f);
    // A pinch of 0.5 takes away 0.5.
    driver->pinch({160, 200}, 100, 0.5f);
    EXPECT_NEAR(target().scale(), 2.5f, 1e-4f);
}

TEST_F(LSLensGestureTest, RotationTurnsTheTargetTheOtherWayAndACancelledTurnLeavesNothingBehind) {
    target().setRotation(1);
    // The turn is subtracted from the target: 1 - 0.5 gives 0.5.
    driver->rotate({160, 200}, 100, 0.5f);
    EXPECT_NEAR(target().rotation(), 0.5f, 1e-4f);

    // Turned 0.4 and then interrupted: the target keeps what it followed so far.
    const Point a{110, 200}, b{210, 200};
    driver->touchDown(a, 0);
    driver->touchDown(b, 1);
    // The second finger moves around (160, 200) at radius 50, in steps of 0.04 rad up to 0.4. The
    // first finger stays put.
    for (int i = 1; i <= 10; ++i) {
        const float angle = 0.04f * float(i);
        driver->touchMove({160 + 50 * std::cos(angle), 200 + 50 * std::sin(angle)}, 1);
    }
    driver->touchCancel({160 + 50 * std::cos(0.4f), 200 + 50 * std::sin(0.4f)}, 1);
    driver->touchCancel(a, 0);
    const float afterCancel = target().rotation();
    // Some of the interrupted turn remains, so the value is below the 0.5 it had before.
    EXPECT_LT(afterCancel, 0.5f);

    // The next turn moves the target by its own angle only.
    driver->rotate({160, 200}, 100, 0.3f);
    // The new turn is subtracted from the value the cancelled one left, with nothing added back.
    EXPECT_NEAR(target().rotation(), afterCancel - 0.3f, 1e-4f);
}

}  // namespace
