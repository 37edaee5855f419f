#pragma once

#include <optional>
#include <string_view>

namespace ui {

// What can be done to the simulated device besides touching it, read once from a script's word
// or a keyboard key, so that hosts act on a value and never compare names.

// The device's buttons and what the system does to the application.
enum class DeviceKey { VolumeUp, VolumeDown, Background, Foreground, MemoryWarning };
// The ways the device can be held.
enum class DeviceTurn { Portrait, UpsideDown, LandscapeLeft, LandscapeRight, FaceUp };

// "volume-up", "volume-down", "background", "foreground", "memory-warning"; nullopt for others.
std::optional<DeviceKey> deviceKeyNamed(std::string_view name);
// "portrait", "upside-down", "landscape-left", "landscape-right", "face-up"; nullopt for others.
std::optional<DeviceTurn> deviceTurnNamed(std::string_view name);

}  // namespace ui
