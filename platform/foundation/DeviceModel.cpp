#include "platform/foundation/DeviceModel.h"

#include <cstdlib>
#include <mutex>

namespace foundation {

namespace {

// A current phone by default, so the capability checks answer as on a fast device.
constexpr const char* kDefaultModel = "iPhone10,3";

std::mutex& modelMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& model() {
    static std::string identifier = [] {
        const char* value = std::getenv("TWINKLENOOK_DEVICE_MODEL");
        return std::string(value && *value ? value : kDefaultModel);
    }();
    return identifier;
}

}  // namespace

std::string deviceModelIdentifier() {
    std::lock_guard lock(modelMutex());
    return model();
}

void setDeviceModelIdentifier(std::string identifier) {
    std::lock_guard lock(modelMutex());
    model() = std::move(identifier);
}

}  // namespace foundation
