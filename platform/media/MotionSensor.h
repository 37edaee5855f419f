#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/foundation/Error.h"
#include "platform/media/Acceleration.h"
#include "platform/media/IioAccelerometer.h"

namespace media {

// The accelerometer. On a machine with an IIO accelerometer it is sampled at the update interval on
// a thread of its own; elsewhere it is simulated: the window host (keys that turn the device) and
// tests set the reading, and each new reading is delivered at once. Readings reach the handler
// through the executor given at start, one at a time and in order. Started, stopped and set from
// any thread: the interval, the reading, the handler and the sampling thread are under mutex_.
class MotionSensor {
public:
    using Handler = std::function<void(const Acceleration&, foundation::ErrorPtr)>;
    using Executor = std::function<void(std::function<void()>)>;

    // The machine's sensor, made on first use; $TWINKLENOOK_MOTION=simulated forces simulation.
    static std::shared_ptr<MotionSensor> shared();
    static std::shared_ptr<MotionSensor> createSimulated();
    static std::shared_ptr<MotionSensor> createWithAccelerometer(IioAccelerometer accelerometer);
    ~MotionSensor();

    bool isAccelerometerAvailable() const { return true; }
    bool isSimulated() const { return !accelerometer_; }

    double accelerometerUpdateInterval() const;
    void setAccelerometerUpdateInterval(double seconds);

    void startAccelerometerUpdates(Executor executor, Handler handler);
    void stopAccelerometerUpdates();

    // A simulated sensor starts upright in portrait. Setting a reading on a real sensor is
    // delivered too, like one sample.
    Acceleration simulatedAcceleration() const;
    void setSimulatedAcceleration(Acceleration acceleration);

private:
    explicit MotionSensor(std::optional<IioAccelerometer> accelerometer)
        : accelerometer_(std::move(accelerometer)) {}
    void deliver(const Acceleration& acceleration, foundation::ErrorPtr error);
    void sampleLoop();

    std::optional<IioAccelerometer> accelerometer_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    double interval_ = 0.1;
    Acceleration simulated_{0, -1, 0};
    Executor executor_;
    std::shared_ptr<Handler> handler_;
    bool sampling_ = false;
    std::thread thread_;
};

}  // namespace media
