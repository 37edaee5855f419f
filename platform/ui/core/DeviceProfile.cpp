#include "platform/ui/core/DeviceProfile.h"

#include <cstdlib>
#include <mutex>

namespace ui {

namespace {

std::mutex mutex;

DeviceProfile& stored() {
    static DeviceProfile profile = [] {
        const char* env = std::getenv("TWINKLENOOK_DEVICE");
        return env ? DeviceProfile::named(env) : DeviceProfile::phone();
    }();
    return profile;
}

}  // namespace

DeviceProfile DeviceProfile::named(const std::string& name) {
    if (name == "tablet") return tablet();
    if (name == "phone-3.5") return shortPhone();
    float w = 0, h = 0, s = 0;
    if (std::sscanf(name.c_str(), "%fx%f@%f", &w, &h, &s) == 3 && w > 0 && h > 0 && s > 0) {
        DeviceProfile p;
        p.screenSize = {w, h};
        p.scale = s;
        return p;
    }
    return phone();
}

DeviceProfile DeviceProfile::current() {
    std::lock_guard lock(mutex);
    return stored();
}

void DeviceProfile::setCurrent(const DeviceProfile& profile) {
    std::lock_guard lock(mutex);
    stored() = profile;
}

}  // namespace ui
