#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/foundation/Error.h"
#include "platform/graphics/Geometry.h"
#include "platform/media/Acceleration.h"

namespace foundation {
class NotificationCenter;
class OperationQueue;
}  // namespace foundation
namespace media {
class MotionSensor;
}

// Posted on the service's queue when the device orientation changes, then (for the same sample)
// when the interface orientation changes. User info: kMotionOrientationKey -> the service.
inline constexpr const char* MotionOrientationChangedNotification = "MotionOrientationChangedNotification";
inline constexpr const char* MotionOrientationInterfaceOrientationChangedNotification =
    "MotionOrientationInterfaceOrientationChangedNotification";
inline constexpr const char* kMotionOrientationKey = "kMotionOrientationKey";

// How the device is held, from the accelerometer. The camera screen stays in portrait and turns its
// icons by affineTransform(); the camera derives the orientation of its photos from the device
// orientation. Values are 0 until a sample decides them. Samples are handled, and the
// notifications posted, on operationQueue(); any thread reads the orientations (atomic), and the
// sensor and queue references are under mutex_.
class MotionOrientation : public std::enable_shared_from_this<MotionOrientation> {
public:
    // Device orientations: 1 portrait, 2 upside down, 3 landscape left, 4 landscape right, 5 face
    // up, 6 face down. Interface orientations: 1 portrait, 2 upside down, 3 landscape right,
    // 4 landscape left.
    static void initialize();
    static std::shared_ptr<MotionOrientation> sharedInstance();
    // A service over its own sensor, posting to `center`; sampling starts at once.
    static std::shared_ptr<MotionOrientation> create(std::shared_ptr<media::MotionSensor> sensor,
                                                     std::shared_ptr<foundation::NotificationCenter> center);
    ~MotionOrientation();

    std::int32_t deviceOrientation() const { return deviceOrientation_.load(); }
    std::int32_t interfaceOrientation() const { return interfaceOrientation_.load(); }
    // The rotation that turns an icon upright for the current interface orientation.
    graphics::AffineTransform affineTransform() const;

    // Handles one sample; the sensor calls it on operationQueue(), one sample at a time.
    void accelerometerUpdateWithData(const media::Acceleration& acceleration,
                                     const foundation::ErrorPtr& error);

    std::shared_ptr<media::MotionSensor> motionManager() const;
    void setMotionManager(std::shared_ptr<media::MotionSensor> sensor);
    std::shared_ptr<foundation::OperationQueue> operationQueue() const;
    void setOperationQueue(std::shared_ptr<foundation::OperationQueue> queue);

private:
    explicit MotionOrientation(std::shared_ptr<foundation::NotificationCenter> center);
    void initializeSampling(std::shared_ptr<media::MotionSensor> sensor);

    std::atomic<std::int32_t> interfaceOrientation_{0};
    std::atomic<std::int32_t> deviceOrientation_{0};
    mutable std::mutex mutex_;  // the two references below
    std::shared_ptr<media::MotionSensor> motionManager_;
    std::shared_ptr<foundation::OperationQueue> operationQueue_;
    std::shared_ptr<foundation::NotificationCenter> center_;
};
