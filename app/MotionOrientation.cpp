#include "app/MotionOrientation.h"

#include <numbers>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/media/HeldOrientation.h"
#include "platform/media/MotionSensor.h"

namespace {

constexpr double kUpdateInterval = 0.1;

// The service's interface orientation for a way of holding the device; 0 while it lies flat, which
// leaves the interface as it is. In landscape the service's number is the other one from the
// platform's pairing (the device's top to the left gives 4, where the platform pairs 3): the icon
// rotations and their observers rely on these values.
std::int32_t serviceInterfaceOrientationFor(media::HeldOrientation held) {
    const auto paired = media::interfaceOrientationFor(held);
    if (!paired) return 0;
    return *paired == 3 ? 4 : *paired == 4 ? 3 : *paired;
}

}  // namespace

void MotionOrientation::initialize() {
    sharedInstance();
}

std::shared_ptr<MotionOrientation> MotionOrientation::sharedInstance() {
    static const std::shared_ptr<MotionOrientation> shared =
        create(media::MotionSensor::shared(),
               // The default centre lives for the whole process; the pointer does not own it.
               std::shared_ptr<foundation::NotificationCenter>(
                   std::shared_ptr<void>(), &foundation::NotificationCenter::defaultCenter()));
    return shared;
}

std::shared_ptr<MotionOrientation> MotionOrientation::create(
    std::shared_ptr<media::MotionSensor> sensor, std::shared_ptr<foundation::NotificationCenter> center) {
    std::shared_ptr<MotionOrientation> service(new MotionOrientation(std::move(center)));
    service->initializeSampling(std::move(sensor));
    return service;
}

MotionOrientation::MotionOrientation(std::shared_ptr<foundation::NotificationCenter> center)
    : center_(std::move(center)) {}

MotionOrientation::~MotionOrientation() {
    if (auto sensor = motionManager()) sensor->stopAccelerometerUpdates();
}

void MotionOrientation::initializeSampling(std::shared_ptr<media::MotionSensor> sensor) {
    auto queue = foundation::OperationQueue::create("motion-orientation");
    // Samples are handled one at a time and in order: each reads the values the previous one left.
    queue->setMaxConcurrentOperationCount(1);
    setOperationQueue(queue);
    setMotionManager(sensor);
    if (!sensor || !sensor->isAccelerometerAvailable()) return;
    sensor->setAccelerometerUpdateInterval(kUpdateInterval);
    std::weak_ptr<foundation::OperationQueue> weakQueue = queue;
    std::weak_ptr<MotionOrientation> weakSelf = weak_from_this();
    sensor->startAccelerometerUpdates(
        [weakQueue](std::function<void()> job) {
            if (auto q = weakQueue.lock()) q->addOperation(std::move(job));
        },
        [weakSelf](const media::Acceleration& acceleration, foundation::ErrorPtr error) {
            // A sample still queued when a service goes away finds nothing to update.
            if (auto self = weakSelf.lock()) self->accelerometerUpdateWithData(acceleration, error);
        });
}

void MotionOrientation::accelerometerUpdateWithData(const media::Acceleration& acceleration,
                                                    const foundation::ErrorPtr& error) {
    if (error) return;
    const auto held = media::heldOrientationFor(acceleration);
    if (!held) return;
    const auto device = std::int32_t(*held);
    const std::int32_t interface = serviceInterfaceOrientationFor(*held);
    const bool deviceChanged = deviceOrientation_.exchange(device) != device;
    const bool interfaceChanged = interface != 0 && interfaceOrientation_.exchange(interface) != interface;
    if (!deviceChanged && !interfaceChanged) return;
    const foundation::UserInfo userInfo{{kMotionOrientationKey, std::shared_ptr<void>(shared_from_this())}};
    if (deviceChanged) center_->post(MotionOrientationChangedNotification, nullptr, userInfo);
    if (interfaceChanged)
        center_->post(MotionOrientationInterfaceOrientationChangedNotification, nullptr, userInfo);
}

graphics::AffineTransform MotionOrientation::affineTransform() const {
    double degrees = 0;
    switch (interfaceOrientation()) {
        case 2:
            degrees = 180;
            break;
        case 3:
            degrees = 270;
            break;
        case 4:
            degrees = 90;
            break;
        default:
            return graphics::AffineTransform::identity();
    }
    return graphics::AffineTransform::makeRotation(float(degrees * std::numbers::pi / 180.0));
}

std::shared_ptr<media::MotionSensor> MotionOrientation::motionManager() const {
    std::lock_guard lock(mutex_);
    return motionManager_;
}

void MotionOrientation::setMotionManager(std::shared_ptr<media::MotionSensor> sensor) {
    std::lock_guard lock(mutex_);
    motionManager_ = std::move(sensor);
}

std::shared_ptr<foundation::OperationQueue> MotionOrientation::operationQueue() const {
    std::lock_guard lock(mutex_);
    return operationQueue_;
}

void MotionOrientation::setOperationQueue(std::shared_ptr<foundation::OperationQueue> queue) {
    std::lock_guard lock(mutex_);
    operationQueue_ = std::move(queue);
}
