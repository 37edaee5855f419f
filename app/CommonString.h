#pragma once

#include <cstdint>
#include <string>

// Strings made from the clock and from random letters.
class CommonString {
public:
    // The local date and time as "yyyyMMdd_HHmmss_SSS", e.g. "20130214_093005_123"; album files
    // are named with it.
    static std::string currentDateTimeString();
    // The same stamp for a moment in seconds since the Unix epoch, in the local time zone.
    static std::string dateTimeString(double secondsSinceEpoch);
    // `length` characters from [a-zA-Z0-9] picked with rand(); empty for 0 or less.
    static std::string randomStringWithLength(std::int32_t length);
    // "mm:ss"; seconds below 60 are shown as given.
    static std::string timeStringForSeconds(std::int32_t seconds);
};
