/*
 * Keeps one map of listeners, the updates handler under token 0 and observers under higher tokens,
 * and delivers each reading to all of them. A real sensor gets a sampling thread started by the
 * first listener and stopped when the last one leaves; a generation number keeps an old thread
 * from running on after a quick stop and restart. A simulated sensor has no thread: readings are
 * delivered when they are set and when a listener arrives.
 */
#include "platform/media/MotionSensor.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/foundation/Thread.h"

namespace media {

std::shared_ptr<MotionSensor> MotionSensor::shared() {
    // Built once, on the first call, from the environment; every later call returns the same
    // sensor.
    static const std::shared_ptr<MotionSensor> sensor = [] {
        const char* mode = std::getenv("TWINKLENOOK_MOTION");
        if (mode && std::strcmp(mode, "simulated") == 0) return createSimulated();
        if (auto accelerometer = IioAccelerometer::find())
            return createWithAccelerometer(std::move(*accelerometer));
        return createSimulated();
    }();
    return sensor;
}

std::shared_ptr<MotionSensor> MotionSensor::createSimulated() {
    return std::shared_ptr<MotionSensor>(new MotionSensor(std::nullopt));
}

std::shared_ptr<MotionSensor> MotionSensor::createWithAccelerometer(IioAccelerometer accelerometer) {
    return std::shared_ptr<MotionSensor>(new MotionSensor(std::move(accelerometer)));
}

MotionSensor::~MotionSensor() {
    stopAccelerometerUpdates();
}

double MotionSensor::accelerometerUpdateInterval() const {
    std::lock_guard lock(mutex_);
    return interval_;
}

void MotionSensor::setAccelerometerUpdateInterval(double seconds) {
    std::lock_guard lock(mutex_);
    // Non-positive intervals become 0.01 s. The sampling loop reads the interval once per pass, so
    // a change applies from the next wait.
    interval_ = seconds > 0 ? seconds : 0.01;
}

void MotionSensor::startAccelerometerUpdates(Executor executor, Handler handler) {
    // A restart replaces the handler; the readings it still had queued find the old one.
    stopAccelerometerUpdates();
    listen(kUpdates, std::move(executor), std::move(handler));
}

void MotionSensor::stopAccelerometerUpdates() {
    stopListening(kUpdates);
}

int MotionSensor::addReadingObserver(Executor executor, Handler handler) {
    int token;
    {
        std::lock_guard lock(mutex_);
        token = nextToken_++;
    }
    listen(token, std::move(executor), std::move(handler));
    return token;
}

void MotionSensor::removeReadingObserver(int token) {
    // Token 0 is refused so an observer token can never remove the updates handler.
    if (token != kUpdates) stopListening(token);
}

void MotionSensor::listen(int token, Executor executor, Handler handler) {
    Listener listener{std::move(executor), std::make_shared<Handler>(std::move(handler))};
    Acceleration first;
    {
        std::lock_guard lock(mutex_);
        // Assigning replaces any listener already under the token; the copy is kept for delivery
        // after the lock is released.
        listeners_[token] = listener;
        first = simulated_;
        if (accelerometer_ && !sampling_) {
            sampling_ = true;
            // A thread still finishing after the last listener left must not see this start as its own.
            const int generation = ++generation_;
            thread_ = foundation::startThread([this, generation] { sampleLoop(generation); });
        }
    }
    // Delivered outside the lock so a handler without an executor may call back into the sensor.
    if (!accelerometer_) deliver(listener, first, nullptr);
}

void MotionSensor::stopListening(int token) {
    std::thread finished;
    {
        std::lock_guard lock(mutex_);
        listeners_.erase(token);
        if (!listeners_.empty()) return;
        sampling_ = false;
        // The thread is moved out under the lock but joined after it is released, because the loop
        // must take the lock again to see sampling_ cleared and leave.
        finished = std::move(thread_);
    }
    wake_.notify_all();
    // No thread exists for a simulated sensor, or when it has already been taken.
    if (!finished.joinable()) return;
    if (finished.get_id() == std::this_thread::get_id())
        finished.detach();  // stopped from a handler running on the sampling thread itself
    else
        finished.join();
}

Acceleration MotionSensor::simulatedAcceleration() const {
    std::lock_guard lock(mutex_);
    return simulated_;
}

void MotionSensor::setSimulatedAcceleration(Acceleration acceleration) {
    {
        std::lock_guard lock(mutex_);
        simulated_ = acceleration;
    }
    deliverToAll(acceleration, nullptr);
}

void MotionSensor::deliver(const Listener& listener, const Acceleration& acceleration,
                           foundation::ErrorPtr error) {
    // The job holds the handler through its shared_ptr, so a handler removed before its executor
    // runs the job is still called once, not destroyed.
    auto job = [handler = listener.handler, acceleration, error] { (*handler)(acceleration, error); };
    if (listener.executor)
        listener.executor(std::move(job));
    else
        job();
}

void MotionSensor::deliverToAll(const Acceleration& acceleration, foundation::ErrorPtr error) {
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(mutex_);
        // Snapshot in token order, so the updates handler comes before the observers; handlers run
        // unlocked and may add or remove listeners.
        for (const auto& [token, listener] : listeners_) listeners.push_back(listener);
    }
    for (const auto& listener : listeners) deliver(listener, acceleration, error);
}

void MotionSensor::sampleLoop(int generation) {
    std::unique_lock lock(mutex_);
    // The loop ends when sampling stops or a newer generation has started.
    auto mine = [&] { return sampling_ && generation_ == generation; };
    while (mine()) {
        const auto interval = std::chrono::duration<double>(interval_);
        lock.unlock();
        const auto reading = accelerometer_->read();
        if (reading)
            deliverToAll(*reading, nullptr);
        else
            deliverToAll({}, foundation::makeError("media.motion", 1, "The accelerometer cannot be read."));
        lock.lock();
        // Real hardware is sampled in real time; tests use the simulated sensor and never wait here.
        wake_.wait_for(lock, interval, [&] { return !mine(); });
    }
}

}  // namespace media
