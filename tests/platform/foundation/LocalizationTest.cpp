#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/foundation/Localization.h"

namespace foundation {
namespace {

TEST(LocalizationTest, CatalogueAnswersItsEntriesAndAMissingKeyAnswersItself) {
    EXPECT_EQ(localizedString("NUVEL_AppTitle"), "Twinkle Nook");
    EXPECT_EQ(localizedString("NUVEL_AppTitle_Full"), "Twinkle Nook Camera");
    EXPECT_EQ(localizedString("OK"), "OK");
    EXPECT_EQ(localizedString("LSNoSuchLens"), "LSNoSuchLens");
    EXPECT_EQ(localizedString("lookup_%@_%s.png"), "lookup_%@_%s.png");
    // The empty key would otherwise answer the catalogue's header.
    EXPECT_EQ(localizedString(""), "");
}

TEST(LocalizationTest, FormatFillsPlaceholders) {
    struct Case {
        std::string expected;
        std::string actual;
    };
    const Case cases[] = {
        {"Twinkle Nook Feedback", format("%@ Feedback", "Twinkle Nook")},
        {"3 Photos", format("%u Photos", 3u)},
        {"05:07", format("%02d:%02d", 5, 7)},
        {"-1 and 4294967295", format("%d and %u", -1, 4294967295u)},
        {"1.5 MB", format("%.1f MB", 1.5)},
        {"10 KB", format("%.0f KB", 10.0009)},
        {"1024 Bytes", format("%llu Bytes", std::uint64_t{1024})},
        {"100%", format("%d%%", 100)},
        {"b a", format("%2$@ %1$@", "a", "b")},
        {"x=2", format("x=%@", 2)},
        {"ff", format("%x", 255)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(LocalizationTest, OutsideTextIsNeverReadAsAFormat) {
    // Text that came from outside (a file name, a caption, a translation) goes in verbatim.
    EXPECT_EQ(format("%@ Feedback", "%@ %s %d %n %%"), "%@ %s %d %n %% Feedback");
    EXPECT_EQ(format("%s|%@", "%s", "%1$@"), "%s|%1$@");
    // Missing arguments and unknown placeholders stay as written instead of reading memory.
    EXPECT_EQ(format("%@ and %@", "one"), "one and %@");
    EXPECT_EQ(format("%n %k %"), "%n %k %");
    EXPECT_EQ(format("%5$@", "a"), "%5$@");
    // A huge width cannot blow up the output.
    EXPECT_LT(format("%99999999d", 1).size(), 1100u);
}

}  // namespace
}  // namespace foundation
