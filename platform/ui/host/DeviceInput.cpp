/*
 * Turns the words that scripts and keyboard keys use for device buttons and ways of holding the
 * device into enum values. It does this through two fixed name tables searched by one shared
 * helper.
 */
#include "platform/ui/host/DeviceInput.h"

#include <utility>

namespace ui {

namespace {

// Linear search returning the value of the first entry whose text equals the name exactly, so
// "Portrait" or "volume up" finds nothing.
template <typename Value, size_t N>
std::optional<Value> named(const std::pair<std::string_view, Value> (&names)[N], std::string_view name) {
    for (const auto& [text, value] : names)
        if (text == name) return value;
    return std::nullopt;
}

}  // namespace

std::optional<DeviceKey> deviceKeyNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, DeviceKey> names[] = {
        {"volume-up", DeviceKey::VolumeUp},           {"volume-down", DeviceKey::VolumeDown},
        {"background", DeviceKey::Background},        {"foreground", DeviceKey::Foreground},
        {"memory-warning", DeviceKey::MemoryWarning},
    };
    return named(names, name);
}

std::optional<DeviceTurn> deviceTurnNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, DeviceTurn> names[] = {
        {"portrait", DeviceTurn::Portrait},
        {"upside-down", DeviceTurn::UpsideDown},
        {"landscape-left", DeviceTurn::LandscapeLeft},
        {"landscape-right", DeviceTurn::LandscapeRight},
        {"face-up", DeviceTurn::FaceUp},
    };
    return named(names, name);
}

}  // namespace ui
