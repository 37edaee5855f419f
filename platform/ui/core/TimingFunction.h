#pragma once

namespace ui {

// How an animation's progress runs over its duration; the platform's standard cubic curves.
enum class TimingFunction { Linear, EaseIn, EaseOut, EaseInEaseOut, Default };

// Progress along the curve for a time fraction in [0, 1].
float evaluateTiming(TimingFunction function, float fraction);

}  // namespace ui
