#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/foundation/Error.h"
#include "platform/media/Acceleration.h"
#include "platform/media/IioAccelerometer.h"

namespace media {

// The accelerometer. On a machine with an IIO accelerometer it is sampled at the update interval on
// a thread of its own while anyone listens; elsewhere it is simulated: the window host (keys that
// turn the device) and tests set the reading, and each new reading is delivered at once. Readings
// reach the handler started with startAccelerometerUpdates, and every reading observer, through the
// executor each gave, one at a time and in order. Started, stopped and set from any thread: the
// interval, the reading, the listeners and the sampling thread are under mutex_.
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

    // Listeners of their own beside the updates above, which come and go independently of them:
    // the toolkit follows the device's turns through one. A simulated sensor gives a new observer
    // its current reading at once. The token removes the observer.
    int addReadingObserver(Executor executor, Handler handler);
    void removeReadingObserver(int token);

    // A simulated sensor starts upright in portrait. Setting a reading on a real sensor is
    // delivered too, like one sample.
    Acceleration simulatedAcceleration() const;
    void setSimulatedAcceleration(Acceleration acceleration);

private:
    explicit MotionSensor(std::optional<IioAccelerometer> accelerometer)
        : accelerometer_(std::move(accelerometer)) {}
    struct Listener {
        Executor executor;
        std::shared_ptr<Handler> handler;
    };
    // The listener the updates started; observers have the tokens above it.
    static constexpr int kUpdates = 0;

    void listen(int token, Executor executor, Handler handler);
    void stopListening(int token);
    static void deliver(const Listener& listener, const Acceleration& acceleration,
                        foundation::ErrorPtr error);
    void deliverToAll(const Acceleration& acceleration, foundation::ErrorPtr error);
    void sampleLoop(int generation);

    std::optional<IioAccelerometer> accelerometer_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    double interval_ = 0.1;
    Acceleration simulated_{0, -1, 0};
    std::map<int, Listener> listeners_;
    int nextToken_ = kUpdates + 1;
    bool sampling_ = false;
    int generation_ = 0;  // of the sampling thread
    std::thread thread_;
};

}  // namespace media
