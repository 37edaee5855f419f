#pragma once

#include <optional>
#include <string>

#include "platform/graphics/Geometry.h"

namespace ui {

// Raw values as the platform's.
enum class UserInterfaceIdiom { Phone = 0, Pad = 1 };

// The device the application believes it runs on: its main screen and what it can do. The
// window host sizes its window from it; tests set it to try other devices. Until something sets
// it, it is the tall phone.
struct DeviceProfile {
    graphics::Size screenSize{320, 568};  // points, in portrait
    float scale = 2;
    UserInterfaceIdiom idiom = UserInterfaceIdiom::Phone;
    bool multitaskingSupported = true;

    // The smallest window a phone's screens are laid out for: the short phone's screen. Phones are 320
    // points wide or more, and the screens and panels (the capture options, the lens picker's pages,
    // the bars' rows of buttons) are laid out for that width; made narrower they would cut their own
    // controls.
    static constexpr graphics::Size kMinimumScreenSize{320, 480};
    // A tablet's screens open the info screen as a form sheet of 540 x 620 points, which its window
    // must hold whole.
    static constexpr graphics::Size kMinimumPadScreenSize{540, 620};

    graphics::Rect screenBounds() const { return graphics::Rect{{0, 0}, screenSize}; }
    // The window is never laid out smaller than this.
    graphics::Size minimumScreenSize() const { return isPad() ? kMinimumPadScreenSize : kMinimumScreenSize; }
    bool isPad() const { return idiom == UserInterfaceIdiom::Pad; }
    // A phone whose screen is 568 points high or more.
    bool isTallScreen() const { return idiom == UserInterfaceIdiom::Phone && screenSize.height >= 568; }

    static DeviceProfile phone() { return {}; }
    static DeviceProfile shortPhone() { return {{320, 480}, 2, UserInterfaceIdiom::Phone, true}; }
    static DeviceProfile tablet() { return {{768, 1024}, 2, UserInterfaceIdiom::Pad, true}; }
    // The device a person names, on the command line or in the environment alike: "phone" (the
    // short phone), "tall-phone", "tablet", or "WxH@S" for a phone of that screen in points at that
    // scale. Nothing for any other name.
    static std::optional<DeviceProfile> named(const std::string& name);

    // Safe from any thread.
    static DeviceProfile current();
    static void setCurrent(const DeviceProfile& profile);
};

}  // namespace ui
