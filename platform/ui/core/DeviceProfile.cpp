/*
 * Stores the process-wide device profile behind a mutex and parses the names a person may give for
 * a device. stored() starts as the tall phone, and current and setCurrent read and replace it
 * under the lock. named maps the fixed names and otherwise reads a WxH@S triple with
 * readDimension.
 */
#include "platform/ui/core/DeviceProfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>
#include <string_view>

namespace ui {

namespace {

std::mutex mutex;

DeviceProfile& stored() {
    static DeviceProfile profile = DeviceProfile::phone();
    return profile;
}

// A positive, finite number that runs from `text` up to `end` (or to the text's end without one);
// `text` moves past it and its end mark.
bool readDimension(std::string_view& text, char end, float& value) {
    // A zero end mark means the number runs to the end of the text.
    const auto stop = end ? text.find(end) : text.size();
    if (stop == std::string_view::npos) return false;
    const char* last = text.data() + stop;
    const auto [next, error] = std::from_chars(text.data(), last, value);
    // The number must fill the whole span up to the mark, so a last part such as "2x" fails.
    if (error != std::errc() || next != last || !std::isfinite(value) || value <= 0) return false;
    // min stops the last part, which has no mark after it, from skipping past the end of the text.
    text.remove_prefix(std::min(text.size(), stop + 1));
    return true;
}

}  // namespace

std::optional<DeviceProfile> DeviceProfile::named(const std::string& name) {
    if (name == "phone") return shortPhone();
    if (name == "tall-phone") return phone();
    if (name == "tablet") return tablet();
    std::string_view text = name;
    DeviceProfile custom;
    // "320x480@2" reads width 320, then height 480, then scale 2, leaving the idiom Phone and
    // multitasking on. If any part fails, the partly filled profile is discarded.
    if (readDimension(text, 'x', custom.screenSize.width) &&
        readDimension(text, '@', custom.screenSize.height) && readDimension(text, '\0', custom.scale))
        return custom;
    return std::nullopt;
}

DeviceProfile DeviceProfile::current() {
    std::lock_guard lock(mutex);
    // A copy is returned, so the caller never reads the stored profile outside the lock.
    return stored();
}

void DeviceProfile::setCurrent(const DeviceProfile& profile) {
    std::lock_guard lock(mutex);
    stored() = profile;
}

}  // namespace ui
