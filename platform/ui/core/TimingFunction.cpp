/*
 * Turns an animation's time fraction into progress with a fixed cubic Bézier per curve, solving
 * for the curve parameter at that time and returning its height.
 */
#include "platform/ui/core/TimingFunction.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// A cubic Bézier from (0,0) to (1,1) with control points (x1,y1) and (x2,y2), evaluated at time x:
// solve x(t) = x by Newton steps with a bisection fallback, then answer y(t).
float bezier(float x1, float y1, float x2, float y2, float x) {
    auto curve = [](float p1, float p2, float t) {
        const float u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    auto slope = [](float p1, float p2, float t) {
        const float u = 1 - t;
        return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
    };
    // The time itself is the first guess for the parameter.
    float t = x;
    for (int i = 0; i < 8; ++i) {
        const float error = curve(x1, x2, t) - x;
        if (std::fabs(error) < 1e-6f) return curve(y1, y2, t);
        const float d = slope(x1, x2, t);
        // A flat slope gives no Newton step, so bisection takes over.
        if (std::fabs(d) < 1e-6f) break;
        t -= error / d;
    }
    // With control x values in [0, 1], x(t) rises over [0, 1], which the bisection relies on.
    float lo = 0, hi = 1;
    t = x;
    for (int i = 0; i < 40; ++i) {
        const float v = curve(x1, x2, t);
        if (std::fabs(v - x) < 1e-6f) break;
        (v < x ? lo : hi) = t;
        t = (lo + hi) / 2;
    }
    return curve(y1, y2, t);
}

}  // namespace

float evaluateTiming(TimingFunction function, float fraction) {
    const float x = std::clamp(fraction, 0.0f, 1.0f);
    // The ends return exactly, skipping the solver.
    if (x == 0 || x == 1) return x;
    switch (function) {
        case TimingFunction::Linear:
            return x;
        case TimingFunction::EaseIn:
            return bezier(0.42f, 0, 1, 1, x);
        case TimingFunction::EaseOut:
            return bezier(0, 0, 0.58f, 1, x);
        case TimingFunction::EaseInEaseOut:
            // The curve is symmetric, so 0.5 gives 0.5.
            return bezier(0.42f, 0, 0.58f, 1, x);
        case TimingFunction::Default:
            return bezier(0.25f, 0.1f, 0.25f, 1, x);
    }
    // Reached only for a value outside the listed enumerators.
    return x;
}

}  // namespace ui
