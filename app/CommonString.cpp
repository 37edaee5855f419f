#include "app/CommonString.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"

std::string CommonString::currentDateTimeString() {
    return dateTimeString(foundation::wallTimeNow());
}

std::string CommonString::dateTimeString(double secondsSinceEpoch) {
    // Whole milliseconds first, so that 0.9995 s never shows as second 0 with 1000 ms.
    const long long milliseconds = static_cast<long long>(std::floor(secondsSinceEpoch * 1000.0));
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

std::string CommonString::randomStringWithLength(std::int32_t length) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string result;
    if (length <= 0) return result;
    result.reserve(static_cast<size_t>(length));
    for (std::int32_t i = 0; i < length; ++i) result += letters[std::rand() % 62];
    return result;
}

std::string CommonString::timeStringForSeconds(std::int32_t seconds) {
    if (seconds < 60) return foundation::format("%02d:%02d", 0, seconds);
    return foundation::format("%02d:%02d", seconds / 60, seconds % 60);
}
