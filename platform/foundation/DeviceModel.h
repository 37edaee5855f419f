#pragma once

#include <string>

namespace foundation {

// The hardware model identifier of the device profile: a family name followed by the major and
// minor model numbers ("iPhone10,3"). The host or a test may set it; TWINKLENOOK_DEVICE_MODEL
// sets it from the environment.
std::string deviceModelIdentifier();
void setDeviceModelIdentifier(std::string identifier);

}  // namespace foundation
