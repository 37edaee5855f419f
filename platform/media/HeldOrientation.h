#pragma once

#include <optional>

#include "platform/media/Acceleration.h"

namespace media {

// How the device is held, in the platform's device-orientation numbering. Landscape left has the
// home button on the right (the device's top to the left).
enum class HeldOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6
};

// The one rule that reads gravity as a way of holding the device: flat when |z| exceeds 0.8,
// otherwise by the angle of gravity in the screen's plane, with dead bands between the four
// orientations so that the answer does not flicker near a boundary (nothing there). Single
// precision with inclusive bounds, as the device's own arithmetic had it.
std::optional<HeldOrientation> heldOrientationFor(const Acceleration& gravity);

// The interface orientation the platform pairs with a way of holding the device, in its
// interface-orientation numbering (1 portrait, 2 upside down, 3 landscape right, 4 landscape left,
// as the toolkit's InterfaceOrientation has them). The interface turns against the device, so the
// device's top to the left shows it in landscape right, and the reverse. Nothing while the device
// lies flat, where no side is up.
std::optional<int> interfaceOrientationFor(HeldOrientation held);

}  // namespace media
