/*
 * Drives SourceManager with a real Setting stored in a defaults file in a temporary folder, a
 * private notification centre, and a simulated motion sensor feeding MotionOrientation. Each test
 * builds its manager through makeManager from these same members, so it sees what the test changes
 * in the setting or the sensor. Sensor changes are handled on the orientation's operation queue,
 * so a test must call settle() before asserting on their effects.
 */
#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "app/MotionOrientation.h"
#include "app/Setting.h"
#include "imaging/GPUPowerfulImageStillCamera.h"
#include "imaging/GPUPowerfulImageVideoCamera.h"
#include "imaging/SourceManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/media/MotionSensor.h"

namespace camera_test {
namespace {

class SourceManagerTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        // The setting reads and writes defaults.json inside folder_, which is already created when
        // SetUp runs, so each test starts without the camera choice of an earlier test.
        setting_ = Setting::create(foundation::UserDefaults::create(folder_.file("defaults.json")));
        center_ = foundation::NotificationCenter::create();
        sensor_ = media::MotionSensor::createSimulated();  // upright in portrait
        orientation_ = MotionOrientation::create(sensor_, center_);
        // Waits here so the orientation has handled the sensor's first, upright reading before any
        // test creates a manager.
        settle();
    }

    std::shared_ptr<SourceManager> makeManager() {
        return SourceManager::create(setting_, orientation_, *center_);
    }
    // Blocks until every operation queued so far has finished; without it an assertion could run
    // before the orientation reacts to a new acceleration.
    void settle() { orientation_->operationQueue()->waitUntilAllOperationsAreFinished(); }

    const foundation::testing::TemporaryFolder folder_{"tn-source-manager"};
    std::shared_ptr<Setting> setting_;
    std::shared_ptr<foundation::NotificationCenter> center_;
    std::shared_ptr<media::MotionSensor> sensor_;
    std::shared_ptr<MotionOrientation> orientation_;
};

// Creating the manager makes no camera; the first videoCamera() call makes one at the stored front
// position, and that one object then serves as source output, still camera and raw output.
TEST_F(SourceManagerTest, FirstCameraIsMadeOnFirstUseAtTheStoredPosition) {
    setting_->setUseFrontCamera(true);
    auto manager = makeManager();
    EXPECT_TRUE(manager->useFrontCamera());
    EXPECT_FALSE(manager->sourceOutput());

    auto camera = manager->videoCamera();
    ASSERT_TRUE(camera);
    EXPECT_EQ(manager->sourceOutput(), camera);
    EXPECT_EQ(manager->stillCamera(), camera);
    EXPECT_EQ(manager->rawSourceOutput(), camera);
    EXPECT_EQ(camera->cameraPosition(), media::CameraPosition::Front);
    EXPECT_TRUE(camera->isFrontFacingCamera());
    EXPECT_FALSE(camera->faceDetectionDisabled());
    EXPECT_EQ(camera->outputImageOrientation(), 1);
    EXPECT_EQ(camera->deviceOrientation(), 1);
}

// Rotating moves the same camera object between positions rather than replacing it, and writes
// each choice back to the setting, so two turns end at the back camera.
TEST_F(SourceManagerTest, RotatingTwiceReturnsToTheFirstCameraAndStoresEachChoice) {
    auto manager = makeManager();
    auto camera = manager->videoCamera();
    ASSERT_EQ(camera->cameraPosition(), media::CameraPosition::Back);

    manager->rotateCamera();
    EXPECT_TRUE(manager->useFrontCamera());
    EXPECT_TRUE(setting_->useFrontCamera());
    EXPECT_EQ(camera->cameraPosition(), media::CameraPosition::Front);
    EXPECT_TRUE(camera->isFrontFacingCamera());

    manager->rotateCamera();
    EXPECT_FALSE(setting_->useFrontCamera());
    EXPECT_EQ(camera->cameraPosition(), media::CameraPosition::Back);
    EXPECT_FALSE(camera->isFrontFacingCamera());
    EXPECT_EQ(manager->videoCamera(), camera);
}

TEST_F(SourceManagerTest, OrientationChangesReachTheLensesOnlyWhenTheyChangeSomething) {
    auto manager = makeManager();
    auto camera = manager->videoCamera();
    auto lens = SolidLookupLens::create();
    camera->addTarget(lens);
    const int before = lens->orientationsReceived;

    // A posted notification with no real orientation change must not be passed on to the lens.
    center_->post(MotionOrientationInterfaceOrientationChangedNotification);
    EXPECT_EQ(lens->orientationsReceived, before);

    // Only an actual change from the sensor, once settled, reaches the camera and the lens exactly
    // once.
    sensor_->setSimulatedAcceleration({-1, 0, 0});  // landscape: device 3
    settle();
    EXPECT_EQ(camera->deviceOrientation(), 3);
    EXPECT_EQ(lens->orientationsReceived, before + 1);
    EXPECT_EQ(lens->inputOrientation(), 8);
}

// A null image switches to mode 1 without making a picture source; clearing keeps the mode, and
// only switching back to the camera returns it to 0 and drops both source and image.
TEST_F(SourceManagerTest, PictureModeAndBack) {
    auto manager = makeManager();
    EXPECT_EQ(manager->mode(), 0);
    manager->setSourceModeToPictureWithImage(nullptr);
    EXPECT_EQ(manager->mode(), 1);
    EXPECT_FALSE(manager->pictureSource());

    auto image = graphics::Image::create(4, 3, graphics::PixelFormat::RGBA);
    manager->setSourceModeToPictureWithImage(image);
    ASSERT_TRUE(manager->pictureSource());
    EXPECT_EQ(manager->pictureSource()->outputImageSize(), (graphics::Size{4, 3}));
    EXPECT_EQ(manager->pictureSourceImage(), image);

    manager->clearPictureSource();
    EXPECT_EQ(manager->mode(), 1);
    EXPECT_FALSE(manager->pictureSource());
    manager->setSourceModeToPictureWithImage(image);
    manager->setSourceModeToCamera();
    EXPECT_EQ(manager->mode(), 0);
    EXPECT_FALSE(manager->pictureSource());
    EXPECT_FALSE(manager->pictureSourceImage());
}

// Reloading makes a new camera object, leaves both the old and the new one not running, and points
// the source output at the new one.
TEST_F(SourceManagerTest, ReloadStopsTheRunningCameraAndLeavesTheNewOneStopped) {
    auto manager = makeManager();
    auto old = manager->videoCamera();
    ASSERT_FALSE(old->startCameraCapture());
    manager->loadVideoCamera();
    auto replacement = manager->videoCamera();
    EXPECT_NE(replacement, old);
    EXPECT_FALSE(old->isRunning());
    EXPECT_FALSE(replacement->isRunning());
    EXPECT_EQ(manager->sourceOutput(), replacement);
}

}  // namespace
}  // namespace camera_test
