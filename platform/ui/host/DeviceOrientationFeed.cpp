/*
 * Subscribes to a motion sensor and maps each gravity reading to an interface orientation. Only
 * changes are posted to the application on the main queue, and destroying the feed unsubscribes.
 */
#include "platform/ui/host/DeviceOrientationFeed.h"

#include "platform/foundation/Dispatch.h"
#include "platform/media/HeldOrientation.h"
#include "platform/media/MotionSensor.h"
#include "platform/ui/controllers/Application.h"

namespace ui {

std::unique_ptr<DeviceOrientationFeed> DeviceOrientationFeed::start(
    std::shared_ptr<media::MotionSensor> sensor) {
    std::unique_ptr<DeviceOrientationFeed> feed(new DeviceOrientationFeed(sensor));
    // With no sensor the feed is inert: no observer is added and the destructor removes none.
    if (!sensor) return feed;
    // 0 until a reading decides; shared with readings still on their way when the feed goes.
    auto last = std::make_shared<std::atomic<int>>(0);
    feed->observer_ =
        sensor->addReadingObserver(nullptr, [last](const media::Acceleration& g, foundation::ErrorPtr error) {
            // Failed readings are ignored and leave the last orientation as it was.
            if (error) return;
            const auto orientation = orientationFor(g);
            // exchange stores the new value and returns the old one, so a run of readings in one
            // orientation posts nothing after its first.
            if (!orientation || last->exchange(int(*orientation)) == int(*orientation)) return;
            foundation::dispatch::mainQueue().async(
                [o = *orientation] { Application::sharedApplication().deviceOrientationDidChange(o); });
        });
    return feed;
}

DeviceOrientationFeed::~DeviceOrientationFeed() {
    if (sensor_) sensor_->removeReadingObserver(observer_);
}

// Each of two steps may give no answer: gravity to a held orientation, then that to an interface
// orientation.
std::optional<InterfaceOrientation> DeviceOrientationFeed::orientationFor(const media::Acceleration& g) {
    const auto held = media::heldOrientationFor(g);
    if (!held) return std::nullopt;
    const auto paired = media::interfaceOrientationFor(*held);
    if (!paired) return std::nullopt;
    return static_cast<InterfaceOrientation>(*paired);
}

}  // namespace ui
