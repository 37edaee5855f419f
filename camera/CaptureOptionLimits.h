#pragma once

#include <array>
#include <cstdint>

// What the capture options panel lets the user choose. The settings store hands back whatever its
// file holds, so the capture code keeps to these: a damaged or hand-edited value must not ask for
// thousands of photos, a border wider than the photos, or a shot that comes at once or never.

// Packed frames, columns in the low byte and rows in the next: 1x1, 2x1, 1x2, 2x2 and 3x3.
inline constexpr std::array<std::int32_t, 5> kCaptureFrameLayouts = {257, 258, 513, 514, 771};
inline constexpr std::int32_t kDefaultCaptureFrame = 257;
inline constexpr double kMinimumCaptureInterval = 0.25;
inline constexpr double kMaximumCaptureInterval = 2.0;
inline constexpr double kDefaultCaptureInterval = 0.5;
// The self-timer's whole seconds; the longest is the options table's "4 secs".
inline constexpr double kMinimumCaptureDelay = 0;
inline constexpr double kMaximumCaptureDelay = 4;
// The self-timer delay each segment of the options table's timer control stands for.
inline constexpr std::array<double, 3> kTimerSegmentDelays = {0, 2, 4};
// The thick border; the thin one is half of it.
inline constexpr float kMaximumFrameBorderRatio = 1.0f / 32;

// One of the layouts (bits above the rows are not part of a frame), else a single photo.
std::int32_t clampedCaptureFrame(std::int32_t captureFrame);
// Within the panel's range; no delay for a value that is no number or not finite.
double clampedCaptureDelay(double seconds);
// Within the panel's range; the default for a value that is no number or not finite.
double clampedCaptureInterval(double seconds);
// Between no border and the thick one; no border for a value that is no number or not finite.
float clampedFrameBorderRatio(float ratio);
