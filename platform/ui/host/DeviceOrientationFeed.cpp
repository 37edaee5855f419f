#include "platform/ui/host/DeviceOrientationFeed.h"

#include <cmath>

#include "platform/foundation/Dispatch.h"
#include "platform/media/MotionSensor.h"
#include "platform/ui/controllers/Application.h"

namespace ui {

std::unique_ptr<DeviceOrientationFeed> DeviceOrientationFeed::start(
    std::shared_ptr<media::MotionSensor> sensor) {
    std::unique_ptr<DeviceOrientationFeed> feed(new DeviceOrientationFeed(sensor));
    if (!sensor) return feed;
    // 0 until a reading decides; shared with readings still on their way when the feed goes.
    auto last = std::make_shared<std::atomic<int>>(0);
    feed->observer_ =
        sensor->addReadingObserver(nullptr, [last](const media::Acceleration& g, foundation::ErrorPtr error) {
            if (error) return;
            const auto orientation = orientationFor(g);
            if (!orientation || last->exchange(int(*orientation)) == int(*orientation)) return;
            foundation::dispatch::mainQueue().async(
                [o = *orientation] { Application::sharedApplication().deviceOrientationDidChange(o); });
        });
    return feed;
}

DeviceOrientationFeed::~DeviceOrientationFeed() {
    if (sensor_) sensor_->removeReadingObserver(observer_);
}

std::optional<InterfaceOrientation> DeviceOrientationFeed::orientationFor(const media::Acceleration& g) {
    if (std::fabs(g.z) > 0.8) return std::nullopt;
    // The angle of gravity in the screen's plane: -pi/2 when the device stands upright.
    const double a = std::atan2(g.y, -g.x);
    if (a >= -2 && a <= -1) return InterfaceOrientation::Portrait;
    if (a >= 1 && a <= 2) return InterfaceOrientation::PortraitUpsideDown;
    // The device's top to the left turns the interface the other way round, and the reverse.
    if (a >= -0.5 && a <= 0.5) return InterfaceOrientation::LandscapeRight;
    if (a <= -2.5 || a >= 2.5) return InterfaceOrientation::LandscapeLeft;
    return std::nullopt;
}

}  // namespace ui
