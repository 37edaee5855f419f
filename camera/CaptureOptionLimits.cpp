/*
 * Keeps capture settings read from the store within what the options panel offers. Values that are
 * not finite fall back to zero or to the default interval. Every other value is clamped to its
 * constant range.
 */
#include "camera/CaptureOptionLimits.h"

#include <algorithm>
#include <cmath>

std::int32_t clampedCaptureFrame(std::int32_t captureFrame) {
    // The mask keeps columns and rows and drops higher bits, so 65794 becomes 258, a 2x1 layout; a
    // masked value not in the list gives a single photo.
    const std::int32_t frame = captureFrame & 0xFFFF;
    const bool offered = std::find(kCaptureFrameLayouts.begin(), kCaptureFrameLayouts.end(), frame) !=
                         kCaptureFrameLayouts.end();
    return offered ? frame : kDefaultCaptureFrame;
}

double clampedCaptureDelay(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    return std::clamp(seconds, kMinimumCaptureDelay, kMaximumCaptureDelay);
}

double clampedCaptureInterval(double seconds) {
    if (!std::isfinite(seconds)) return kDefaultCaptureInterval;
    return std::clamp(seconds, kMinimumCaptureInterval, kMaximumCaptureInterval);
}

float clampedFrameBorderRatio(float ratio) {
    if (!std::isfinite(ratio)) return 0;
    return std::clamp(ratio, 0.0f, kMaximumFrameBorderRatio);
}
