#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>

#include "platform/media/MotionSensor.h"
#include "platform/media/testing/FakeIio.h"

using namespace media;
using media::testing::FakeIio;

namespace {

struct Reading {
    Acceleration acceleration;
    bool failed;
};

}  // namespace

TEST(MotionSensor, SimulatedReadingsArriveThroughTheExecutorInOrder) {
    auto sensor = MotionSensor::createSimulated();
    EXPECT_TRUE(sensor->isSimulated());
    EXPECT_TRUE(sensor->isAccelerometerAvailable());

    std::vector<std::function<void()>> queued;
    std::vector<Reading> readings;
    sensor->startAccelerometerUpdates([&](std::function<void()> job) { queued.push_back(std::move(job)); },
                                      [&](const Acceleration& a, foundation::ErrorPtr e) {
                                          readings.push_back({a, e != nullptr});
                                      });
    sensor->setSimulatedAcceleration({-1, 0, 0});
    EXPECT_TRUE(readings.empty());  // nothing runs until the executor runs it
    for (auto& job : queued) job();
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[0].acceleration, (Acceleration{0, -1, 0}));  // held upright at the start
    EXPECT_EQ(readings[1].acceleration, (Acceleration{-1, 0, 0}));

    sensor->stopAccelerometerUpdates();
    queued.clear();
    sensor->setSimulatedAcceleration({0, 0, -1});
    EXPECT_TRUE(queued.empty());
    EXPECT_EQ(sensor->simulatedAcceleration(), (Acceleration{0, 0, -1}));
}

// The toolkit's observer and the orientation service's updates come and go on their own; each
// hears every reading while it listens, a new simulated listener the current one at once.
TEST(MotionSensor, ObserversListenBesideTheUpdatesAndLeaveOnTheirOwn) {
    auto sensor = MotionSensor::createSimulated();
    std::vector<std::string> heard;
    auto recorder = [&](const char* who) {
        return [&heard, who](const Acceleration& a, foundation::ErrorPtr) {
            heard.push_back(std::string(who) + " " + std::to_string(int(a.x)) + "," +
                            std::to_string(int(a.y)));
        };
    };
    sensor->startAccelerometerUpdates(nullptr, recorder("updates"));
    const int observer = sensor->addReadingObserver(nullptr, recorder("observer"));
    sensor->setSimulatedAcceleration({-1, 0, 0});
    sensor->stopAccelerometerUpdates();
    sensor->setSimulatedAcceleration({1, 0, 0});
    sensor->startAccelerometerUpdates(nullptr, recorder("again"));
    sensor->removeReadingObserver(observer);
    sensor->setSimulatedAcceleration({0, 1, 0});
    sensor->stopAccelerometerUpdates();
    sensor->setSimulatedAcceleration({0, -1, 0});
    EXPECT_EQ(heard, (std::vector<std::string>{"updates 0,-1", "observer 0,-1", "updates -1,0",
                                               "observer -1,0", "observer 1,0", "again 1,0", "again 0,1"}));
}

// A chip mounted with its axes swapped and reporting the force that holds it up: the reading must
// come out as gravity in the screen's axes, in g.
TEST(IioAccelerometer, ScalesRotatesAndTurnsTheForceIntoGravity) {
    FakeIio iio;
    iio.device("iio:device0");  // a light sensor: no acceleration axes
    const auto accel = iio.device("iio:device1");
    FakeIio::hold(accel, "0", "-1000", "10");
    FakeIio::write(accel / "in_accel_scale", "0.00980665");
    FakeIio::write(accel / "in_accel_z_offset", "-10");
    FakeIio::write(accel / "in_accel_mount_matrix", "0, 1, 0; 1, 0, 0; 0, 0, 1");

    auto found = IioAccelerometer::find(iio.root().string());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path(), accel.string());
    auto reading = found->read();
    ASSERT_TRUE(reading);
    EXPECT_NEAR(reading->x, 1.0, 1e-9);
    EXPECT_NEAR(reading->y, 0.0, 1e-9);
    EXPECT_NEAR(reading->z, 0.0, 1e-9);

    std::filesystem::remove(accel / "in_accel_y_raw");
    EXPECT_FALSE(found->read());
    EXPECT_FALSE(IioAccelerometer::find(iio.root().string()));
}

// A real accelerometer is read on the sensor's own thread; its first reading comes at once.
TEST(MotionSensor, AccelerometerReadingsComeFromTheSamplingThread) {
    FakeIio iio;
    const auto accel = iio.device("iio:device0");
    FakeIio::hold(accel, "0", "1");
    FakeIio::write(accel / "in_accel_scale", "9.80665");
    auto found = IioAccelerometer::find(iio.root().string());
    ASSERT_TRUE(found);
    auto sensor = MotionSensor::createWithAccelerometer(*found);
    EXPECT_FALSE(sensor->isSimulated());

    std::mutex mutex;
    std::condition_variable arrived;
    std::optional<Acceleration> first;
    bool otherThread = false;
    const auto testThread = std::this_thread::get_id();
    sensor->startAccelerometerUpdates(nullptr, [&](const Acceleration& a, foundation::ErrorPtr e) {
        std::lock_guard lock(mutex);
        if (first || e) return;
        first = a;
        otherThread = std::this_thread::get_id() != testThread;
        arrived.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        arrived.wait_for(lock, std::chrono::seconds(20), [&] { return first.has_value(); });
    }
    sensor->stopAccelerometerUpdates();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (Acceleration{0, -1, 0}));  // held upright: the chip feels +1 g up the screen
    EXPECT_TRUE(otherThread);
}

// The sampling thread serves an observer on after the updates stopped.
TEST(MotionSensor, AnObserverKeepsTheAccelerometerSampled) {
    FakeIio iio;
    const auto accel = iio.device("iio:device0");
    FakeIio::write(accel / "in_accel_scale", "9.80665");
    FakeIio::hold(accel, "0", "1");
    auto sensor = MotionSensor::createWithAccelerometer(*IioAccelerometer::find(iio.root().string()));
    sensor->setAccelerometerUpdateInterval(0.01);

    std::mutex mutex;
    std::condition_variable arrived;
    std::optional<Acceleration> last;
    sensor->startAccelerometerUpdates(nullptr, [](const Acceleration&, foundation::ErrorPtr) {});
    const int observer =
        sensor->addReadingObserver(nullptr, [&](const Acceleration& a, foundation::ErrorPtr e) {
            std::lock_guard lock(mutex);
            if (!e) last = a;
            arrived.notify_all();
        });
    sensor->stopAccelerometerUpdates();
    FakeIio::hold(accel, "1", "0");
    // The axes are written one after another, so a sample may see the new x beside the old y: wait for
    // the whole new reading.
    const Acceleration held{-1, 0, 0};
    {
        std::unique_lock lock(mutex);
        arrived.wait_for(lock, std::chrono::seconds(20), [&] { return last == held; });
    }
    sensor->removeReadingObserver(observer);
    std::lock_guard lock(mutex);
    ASSERT_TRUE(last);
    EXPECT_EQ(*last, held);
}
