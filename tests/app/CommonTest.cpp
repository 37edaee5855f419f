/*
 * Tests the Common and CommonString helpers: the model capability check, gesture state names,
 * local-time date stamps, random strings and minute-second time strings. The date-stamp test
 * changes TZ and restores it, calling tzset after each change so the new zone takes effect.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "app/Common.h"
#include "app/CommonString.h"

namespace {

TEST(CommonTest, CapabilityComparesFamilyAndMajorNumber) {
    struct Case {
        const char* model;
        bool capable;
    };
    // The first group is expected to be refused. The later entries pin that longer numbers sharing
    // a refused prefix, such as iPhone10 after iPhone1, are compared as numbers and not as text.
    // Unknown identifiers are accepted.
    const Case cases[] = {
        {"iPhone1,2", false},
        {"iPhone2,1", false},
        {"iPhone3,3", false},
        {"iPod1,1", false},
        {"iPod3,1", false},
        {"iPad3,1", false},
        {"iPad3,6", false},
        {"iPhone4,1", true},
        {"iPad2,5", true},
        {"iPod4,1", true},
        {"iPad4,1", true},
        // Prefixes of a slow model's name that are fast models.
        {"iPhone10,3", true},
        {"iPhone11,8", true},
        {"iPod10,1", true},
        {"iPad30,1", true},
        {"iPad13,4", true},
        // Identifiers the check does not know.
        {"x86_64", true},
        {"", true},
        {"AppleTV2,1", true},
        {"iPhone", true},
    };
    for (const auto& c : cases) EXPECT_EQ(Common::canPerformMaxiumForModel(c.model), c.capable) << c.model;
    // The default device profile is a current phone.
    EXPECT_TRUE(Common::canPerformMaxium());
    // The default phone profile is expected to prepare at scale 2.
    EXPECT_FLOAT_EQ(Common::preperedScale(), 2.0f);
}

TEST(CommonTest, GestureStateNames) {
    const char* names[] = {"Possible", "Began", "Changed", "Ended", "Cancelled", "Failed"};
    // States 0 through 5 map in order to their names. Anything outside that range, above or below,
    // reads Unknown.
    for (int state = 0; state < 6; ++state)
        EXPECT_EQ(Common::descriptionOfGestureRecognizerState(state), names[state]);
    EXPECT_EQ(Common::descriptionOfGestureRecognizerState(6), "Unknown");
    EXPECT_EQ(Common::descriptionOfGestureRecognizerState(-1), "Unknown");
}

TEST(CommonStringTest, DateTimeStampInLocalTime) {
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // 2013-02-14 09:30:05.123 UTC
    EXPECT_EQ(CommonString::dateTimeString(1360834205.123), "20130214_093005_123");
    // Milliseconds never read 1000.
    EXPECT_EQ(CommonString::dateTimeString(1360834205.9996), "20130214_093005_999");
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    // In February Berlin is one hour ahead of UTC, so the same instant reads 10:30:05.
    EXPECT_EQ(CommonString::dateTimeString(1360834205.123), "20130214_103005_123");
    // TZ is put back as it was, or removed if it was unset, so later tests see the original zone.
    if (previous)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    // The stamp is eight date digits, six time digits and three millisecond digits joined by two
    // underscores: 19 characters.
    EXPECT_EQ(CommonString::currentDateTimeString().size(), 19u);
}

TEST(CommonStringTest, RandomStringsUseTheAlphabetAndTheLength) {
    EXPECT_EQ(CommonString::randomStringWithLength(0), "");
    // Zero or a negative length gives an empty string.
    EXPECT_EQ(CommonString::randomStringWithLength(-3), "");
    const std::string text = CommonString::randomStringWithLength(500);
    ASSERT_EQ(text.size(), 500u);
    std::set<char> seen(text.begin(), text.end());
    for (char c : seen) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
    // Among 500 characters, more than 40 distinct alphanumerics are expected, a loose check that
    // the whole alphabet is drawn from.
    EXPECT_GT(seen.size(), 40u);
}

TEST(CommonStringTest, TimeStrings) {
    const std::pair<int, const char*> cases[] = {
        {0, "00:00"},   {5, "00:05"},     {59, "00:59"}, {60, "01:00"},
        {125, "02:05"}, {6000, "100:00"}, {-5, "00:-5"},
    };
    // Minutes do not wrap into hours, so 6000 seconds reads 100:00. A negative count is passed
    // through as written, -5 giving 00:-5.
    for (const auto& [seconds, text] : cases) EXPECT_EQ(CommonString::timeStringForSeconds(seconds), text);
}

}  // namespace
