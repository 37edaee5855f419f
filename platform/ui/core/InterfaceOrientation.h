/*
 * Lists interface orientations and their bit masks; maskOf maps an orientation to the bit at its
 * raw value.
 */
#pragma once

#include <cstdint>

namespace ui {

// Raw values as the platform's.
enum class InterfaceOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4
};

enum InterfaceOrientationMask : uint32_t {
    InterfaceOrientationMaskPortrait = 1 << 1,
    InterfaceOrientationMaskPortraitUpsideDown = 1 << 2,
    InterfaceOrientationMaskLandscapeRight = 1 << 3,
    InterfaceOrientationMaskLandscapeLeft = 1 << 4,
    InterfaceOrientationMaskLandscape = (1 << 3) | (1 << 4),
    // 30 is the four single bits together: 2 + 4 + 8 + 16.
    InterfaceOrientationMaskAll = 30,
    // 26 is every bit except upside down: 2 + 8 + 16.
    InterfaceOrientationMaskAllButUpsideDown = 26,
};

inline uint32_t maskOf(InterfaceOrientation o) {
    // Portrait = 1 gives 1 << 1 = 2, which equals InterfaceOrientationMaskPortrait.
    return 1u << static_cast<int>(o);
}
inline bool isLandscape(InterfaceOrientation o) {
    return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}

}  // namespace ui
