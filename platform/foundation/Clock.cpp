#include "platform/foundation/Clock.h"

#include <chrono>
#include <mutex>

namespace foundation {

TimeInterval SteadyClock::now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

namespace {
std::mutex& clockMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<Clock>& clockSlot() {
    static std::shared_ptr<Clock> clock = std::make_shared<SteadyClock>();
    return clock;
}
}  // namespace

std::shared_ptr<Clock> systemClock() {
    std::lock_guard lock(clockMutex());
    return clockSlot();
}

void setSystemClock(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(clockMutex());
    clockSlot() = std::move(clock);
}

double wallTimeNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace foundation
