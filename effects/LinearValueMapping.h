#pragma once

// How most effect lenses turn the value slider's v in [-1, 1] into one filter parameter in
// [lo, hi] and back, so that a duplicate and the slider find the value the lens holds. Values
// outside [-1, 1] map by the same line, unclamped.
struct LinearValueMapping {
    float lo = 0;
    float hi = 1;

    constexpr float parameter(float value) const { return lo + (value + 1) * (hi - lo) / 2; }
    constexpr float value(float parameter) const { return (parameter - lo) * 2 / (hi - lo) - 1; }
};
