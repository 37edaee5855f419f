/*
 * Keeps the process clock as a shared pointer in a mutex-guarded slot that starts as a steady
 * clock. Callers receive a copy from systemClock, so a clock replaced later stays alive for anyone
 * still holding the old one. Wall time and local time stamps come straight from the system clock
 * and are never affected by that slot.
 */
#include "platform/foundation/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace foundation {

TimeInterval SteadyClock::now() const {
    using namespace std::chrono;
    // Monotonic seconds as a double, unaffected by changes to the wall clock.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

namespace {
std::mutex& clockMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<Clock>& clockSlot() {
    // Created the first time either accessor runs.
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

std::string localDateTimeStamp(double secondsSinceEpoch) {
    // Whole milliseconds first, so that 0.9995 s never shows as second 0 with 1000 ms.
    const long long milliseconds = static_cast<long long>(std::floor(secondsSinceEpoch * 1000.0));
    // Example: -0.5 s gives -500 ms, so seconds 0 and fraction -500; the branch below turns that
    // into second -1 with fraction 500.
    long long seconds = milliseconds / 1000;
    long long fraction = milliseconds % 1000;
    if (fraction < 0) {
        fraction += 1000;
        --seconds;
    }
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    ::localtime_r(&time, &local);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d_%02d%02d%02d_%03lld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, fraction);
    return buffer;
}

}  // namespace foundation
