#include "platform/ui/interface/InterfaceLimits.h"

#include <array>
#include <limits>
#include <utility>

#include "platform/graphics/TextLayout.h"

namespace ui {

namespace {

// No screen is wider than ten thousand points.
constexpr double kScreenLength = 10'000;
// A scroll view's content may run over a hundred screens, and the views that make it up lie anywhere
// in it, so a frame has the same bound, placed as far off as it is long. A float still places a point
// there to a sixteenth, and Cairo's fixed point, a little over eight million device pixels, still
// holds it at every scale a screen has.
constexpr double kContentLength = 100 * kScreenLength;
// Lines, pages, taps, touches, segments: more than a thousand of any fits no screen.
constexpr double kMostCounted = 1'000;
// A slider's values: far beyond any the application sets, near enough that their span stays finite.
constexpr double kLargestSliderValue = 1e6;
// A label's text, a title, a name: some screens of text.
constexpr size_t kLongestText = 10'000;
constexpr size_t kMostEntries = static_cast<size_t>(kMostCounted);

constexpr double kFloat = std::numeric_limits<float>::max();

constexpr InterfaceLimit limit(double minimum, double maximum) {
    return {minimum, maximum, kLongestText, kMostEntries};
}

constexpr InterfaceLimit kAnyFloat = limit(-kFloat, kFloat);
constexpr InterfaceLimit kLength = limit(0, kScreenLength);
constexpr InterfaceLimit kFraction = limit(0, 1);  // alpha and colour components
constexpr InterfaceLimit kCount = limit(0, kMostCounted);

constexpr auto kLimits = std::to_array<std::pair<std::string_view, InterfaceLimit>>({
    {"frame", limit(-kContentLength, kContentLength)},
    {"cornerRadius", kLength},
    {"borderWidth", kLength},
    {"width", kLength},
    {"rowHeight", kLength},
    {"contentSize", limit(0, kContentLength)},
    {"alpha", kFraction},
    {"backgroundColor", kFraction},
    {"borderColor", kFraction},
    {"textColor", kFraction},
    {"shadowColor", kFraction},
    {"titleColor", kFraction},
    {"onTintColor", kFraction},
    // Type the text layout would set smaller than asked is refused.
    {"font", limit(1, graphics::kLargestFontSize)},
    {"minimumFontSize", limit(0, graphics::kLargestFontSize)},
    {"numberOfLines", kCount},
    {"numberOfPages", kCount},
    {"currentPage", kCount},
    {"segments", kCount},
    {"selectedSegmentIndex", limit(-1, kMostCounted)},  // -1: none selected
    {"numberOfTapsRequired", kCount},
    {"numberOfTouchesRequired", kCount},
    {"minimumNumberOfTouches", kCount},
    {"maximumNumberOfTouches", kCount},
    {"minimumValue", limit(-kLargestSliderValue, kLargestSliderValue)},
    {"maximumValue", limit(-kLargestSliderValue, kLargestSliderValue)},
    {"value", limit(-kLargestSliderValue, kLargestSliderValue)},
});

}  // namespace

const InterfaceLimit& interfaceLimitOf(std::string_view key) {
    for (const auto& [name, limit] : kLimits) {
        if (name == key) return limit;
    }
    return kAnyFloat;
}

std::span<const std::pair<std::string_view, InterfaceLimit>> interfaceLimits() {
    return kLimits;
}

}  // namespace ui
