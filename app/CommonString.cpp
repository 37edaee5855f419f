/*
 * Makes date stamps from the clock and strings from random letters or seconds.
 */
#include "app/CommonString.h"

#include <cstdlib>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"

std::string CommonString::currentDateTimeString() {
    return dateTimeString(foundation::wallTimeNow());
}

std::string CommonString::dateTimeString(double secondsSinceEpoch) {
    return foundation::localDateTimeStamp(secondsSinceEpoch);
}

std::string CommonString::randomStringWithLength(std::int32_t length) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string result;
    if (length <= 0) return result;
    result.reserve(static_cast<size_t>(length));
    // Uses rand() unseeded here over the 62 characters listed.
    for (std::int32_t i = 0; i < length; ++i) result += letters[std::rand() % 62];
    return result;
}

std::string CommonString::timeStringForSeconds(std::int32_t seconds) {
    if (seconds < 60) return foundation::format("%02d:%02d", 0, seconds);
    // 125 gives "02:05"; 6000 gives "100:00", because minutes are not capped.
    return foundation::format("%02d:%02d", seconds / 60, seconds % 60);
}
