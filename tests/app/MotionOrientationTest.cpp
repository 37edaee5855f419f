/*
 * Tests the orientation service by driving a simulated motion sensor and watching a private
 * notification centre. Samples reach the service in one of two ways: `sample` calls the
 * accelerometer handler directly on the test thread, while values set on the sensor go through the
 * service's operation queue and need `settle` before their effects can be checked. Observers
 * record each posted notification's kind in order and clear `senderIsService_` if any notification
 * carries another object. Tests then read the device orientation, the interface orientation and
 * the icon transform.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

#include "app/MotionOrientation.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/media/MotionSensor.h"

namespace {

// A service on a simulated sensor with a private notification centre that records what it posts.
class MotionOrientationTest : public ::testing::Test {
protected:
    // Observers are added before the service exists, so anything it posts while starting is
    // recorded too; `clearPosted` then discards it so each test starts from an empty record.
    void SetUp() override {
        center_ = foundation::NotificationCenter::create();
        for (const char* name :
             {MotionOrientationChangedNotification, MotionOrientationInterfaceOrientationChangedNotification})
            tokens_.push_back(center_->addObserver(name, [this](const foundation::Notification& n) {
                std::lock_guard lock(mutex_);
                posted_.push_back(n.name() == MotionOrientationChangedNotification ? "device" : "interface");
                // `at` throws if the notification lacks the key; the value is compared as a raw
                // pointer against the service this fixture created.
                const auto& value = n.userInfo().at(kMotionOrientationKey);
                // Once a mismatch is seen the flag stays false for the rest of the test.
                senderIsService_ =
                    senderIsService_ && std::get<std::shared_ptr<void>>(value).get() == service_.get();
            }));
        sensor_ = media::MotionSensor::createSimulated();
        // Held between two bands, so no orientation is decided until a test says so.
        sensor_->setSimulatedAcceleration({-std::cos(-0.75), std::sin(-0.75), 0});
        service_ = MotionOrientation::create(sensor_, center_);
        // Drains the queue so samples delivered at creation are handled before the record is
        // cleared.
        settle();
        clearPosted();
    }

    void settle() { service_->operationQueue()->waitUntilAllOperationsAreFinished(); }
    // Passes a null error, so the sample counts, and runs the handler synchronously on the calling
    // thread.
    void sample(double x, double y, double z) { service_->accelerometerUpdateWithData({x, y, z}, nullptr); }
    std::vector<std::string> posted() {
        std::lock_guard lock(mutex_);
        return posted_;
    }
    void clearPosted() {
        std::lock_guard lock(mutex_);
        posted_.clear();
    }

    std::shared_ptr<foundation::NotificationCenter> center_;
    std::vector<std::shared_ptr<foundation::ObserverToken>> tokens_;
    std::shared_ptr<media::MotionSensor> sensor_;
    std::shared_ptr<MotionOrientation> service_;
    std::mutex mutex_;
    std::vector<std::string> posted_;
    bool senderIsService_ = true;
};

}  // namespace

// The table is cumulative: face-up, face-down and between-band samples keep the previous interface
// orientation, so reordering the rows changes the expected values.
TEST_F(MotionOrientationTest, AngleTableInSinglePrecision) {
    const double pi = std::numbers::pi;
    struct Case {
        const char* what;
        double x, y, z;
        int device, interface;
    };
    // Each case starts from the previous one's values.
    const Case cases[] = {
        {"portrait", 0, -1, 0, 1, 1},
        {"landscape, home button right", -1, 0, 0, 3, 4},
        {"upside down", 0, 1, 0, 2, 2},
        {"landscape, home button left", 1, 0, 0, 4, 3},
        {"face up keeps the interface", 0, 0, -1, 5, 3},
        {"face down", 0, 0, 1, 6, 3},
        {"|z| of exactly 0.8 is not flat", -0.6, 0, 0.8, 3, 4},
        {"just above 0.8 in single precision is flat", 0, 0, -0.80000007, 5, 4},
        {"angle -0.75 lies between bands", -std::cos(-0.75), std::sin(-0.75), 0, 5, 4},
        {"bound -1 is portrait", -std::cos(-1.0), std::sin(-1.0), 0, 1, 1},
        // 0.5 + 1e-9 is in the gap in double precision but rounds to the bound 0.5 in single.
        {"0.5 rounds into the landscape band", -std::cos(0.5 + 1e-9), std::sin(0.5 + 1e-9), 0, 3, 4},
        {"angle 2.25 lies between bands", -std::cos(2.25), std::sin(2.25), 0, 3, 4},
        {"bound 2.5 is landscape left", -std::cos(2.5), std::sin(2.5), 0, 4, 3},
        {"bound -2 is portrait", -std::cos(-2.0), std::sin(-2.0), 0, 1, 1},
        {"just past pi is landscape left", -std::cos(-pi + 0.01), std::sin(-pi + 0.01), 0, 4, 3},
    };
    // No `settle` is needed, because `sample` has finished updating the service when it returns.
    for (const auto& c : cases) {
        sample(c.x, c.y, c.z);
        EXPECT_EQ(service_->deviceOrientation(), c.device) << c.what;
        EXPECT_EQ(service_->interfaceOrientation(), c.interface) << c.what;
    }
}

// Both kinds are posted, device first, only when a value changes; samples in the same band or in a
// gap post nothing.
TEST_F(MotionOrientationTest, NotificationsOnlyOnChangeDeviceFirst) {
    EXPECT_EQ(service_->deviceOrientation(), 0);
    EXPECT_EQ(service_->interfaceOrientation(), 0);

    sample(0, -1, 0);
    EXPECT_EQ(posted(), (std::vector<std::string>{"device", "interface"}));
    clearPosted();

    sample(0.05, -0.99, 0.1);                      // same band
    sample(-std::cos(-0.75), std::sin(-0.75), 0);  // dead band
    EXPECT_TRUE(posted().empty());

    sample(0, 0, -1);  // flat: only the device changes
    EXPECT_EQ(posted(), (std::vector<std::string>{"device"}));
    clearPosted();

    sample(0, -1, 0);  // back upright: the interface was portrait all along
    EXPECT_EQ(posted(), (std::vector<std::string>{"device"}));
    clearPosted();

    // A sample that comes with an error is ignored: the left-landscape reading leaves the device
    // at 1 and posts nothing.
    service_->accelerometerUpdateWithData({-1, 0, 0}, foundation::makeError("test", 1, "no sample"));
    EXPECT_TRUE(posted().empty());
    EXPECT_EQ(service_->deviceOrientation(), 1);
    EXPECT_TRUE(senderIsService_);
}

// Two sensor values are queued back to back; four entries prove each was handled in order rather
// than only the last.
TEST_F(MotionOrientationTest, SensorSamplesArriveOnTheServiceQueue) {
    sensor_->setSimulatedAcceleration({1, 0, 0});
    sensor_->setSimulatedAcceleration({0, 1, 0});
    settle();
    EXPECT_EQ(service_->deviceOrientation(), 2);
    EXPECT_EQ(service_->interfaceOrientation(), 2);
    EXPECT_EQ(posted(), (std::vector<std::string>{"device", "interface", "device", "interface"}));
    EXPECT_DOUBLE_EQ(service_->motionManager()->accelerometerUpdateInterval(), 0.1);
}

TEST_F(MotionOrientationTest, IconRotationPerInterfaceOrientation) {
    EXPECT_TRUE(service_->affineTransform().isIdentity());  // interface 0
    struct Case {
        double x, y;
        double degrees;
    };
    // Interface 1 gives no rotation, 2 gives 180, 3 gives 270 and 4 gives 90 degrees; before any
    // sample, interface 0 gives the identity.
    for (const auto& c : {Case{0, -1, 0}, Case{0, 1, 180}, Case{1, 0, 270}, Case{-1, 0, 90}}) {
        sample(c.x, c.y, 0);
        const auto t = service_->affineTransform();
        const double radians = c.degrees * std::numbers::pi / 180;
        // The four fields form a rotation matrix: cos, sin, −sin, cos of the angle.
        EXPECT_NEAR(t.a, std::cos(radians), 1e-6) << c.degrees;
        EXPECT_NEAR(t.b, std::sin(radians), 1e-6) << c.degrees;
        EXPECT_NEAR(t.c, -std::sin(radians), 1e-6) << c.degrees;
        EXPECT_NEAR(t.d, std::cos(radians), 1e-6) << c.degrees;
    }
}
