#include "platform/media/MotionSensor.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/foundation/Thread.h"

namespace media {

std::shared_ptr<MotionSensor> MotionSensor::shared() {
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
    interval_ = seconds > 0 ? seconds : 0.01;
}

void MotionSensor::startAccelerometerUpdates(Executor executor, Handler handler) {
    stopAccelerometerUpdates();
    Acceleration first;
    {
        std::lock_guard lock(mutex_);
        executor_ = std::move(executor);
        handler_ = std::make_shared<Handler>(std::move(handler));
        sampling_ = true;
        first = simulated_;
        if (accelerometer_) thread_ = foundation::startThread([this] { sampleLoop(); });
    }
    if (!accelerometer_) deliver(first, nullptr);
}

void MotionSensor::stopAccelerometerUpdates() {
    std::thread finished;
    {
        std::lock_guard lock(mutex_);
        sampling_ = false;
        handler_.reset();
        executor_ = nullptr;
        finished = std::move(thread_);
    }
    wake_.notify_all();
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
    deliver(acceleration, nullptr);
}

void MotionSensor::deliver(const Acceleration& acceleration, foundation::ErrorPtr error) {
    Executor executor;
    std::shared_ptr<Handler> handler;
    {
        std::lock_guard lock(mutex_);
        if (!sampling_ || !handler_) return;
        executor = executor_;
        handler = handler_;
    }
    auto job = [handler, acceleration, error] { (*handler)(acceleration, error); };
    if (executor)
        executor(std::move(job));
    else
        job();
}

void MotionSensor::sampleLoop() {
    std::unique_lock lock(mutex_);
    while (sampling_) {
        const auto interval = std::chrono::duration<double>(interval_);
        lock.unlock();
        const auto reading = accelerometer_->read();
        if (reading)
            deliver(*reading, nullptr);
        else
            deliver({}, foundation::makeError("media.motion", 1, "The accelerometer cannot be read."));
        lock.lock();
        // Real hardware is sampled in real time; tests use the simulated sensor and never wait here.
        wake_.wait_for(lock, interval, [&] { return !sampling_; });
    }
}

}  // namespace media
