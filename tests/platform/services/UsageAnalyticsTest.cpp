/*
 * Tests the local usage log, which gets one JSON object per line for each call. A session start
 * records only that a key was given, never the key itself. Past a size limit the file rotates into
 * a single ".1" sibling. Both tests use the shared instance inside a fresh TemporaryHome.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/foundation/testing/TemporaryHome.h"
#include "platform/services/UsageAnalytics.h"

namespace {

std::vector<nlohmann::json> readLog(const std::string& path) {
    std::vector<nlohmann::json> entries;
    std::ifstream in(path);
    // A line that is not JSON makes parse throw, which fails the test.
    for (std::string line; std::getline(in, line);) entries.push_back(nlohmann::json::parse(line));
    return entries;
}

TEST(UsageAnalyticsTest, EventsAndTheirParametersAreLoggedLocallyWithoutTheKey) {
    foundation::testing::TemporaryHome home;
    auto& analytics = services::UsageAnalytics::shared();
    analytics.startSession("ABCDEFGHIJ0123456789");
    analytics.logEvent("Take Picture");
    analytics.logEvent("Lens Selected", {{"lens", "LSSimpleLookupLens"}});

    const auto entries = readLog(analytics.logPath());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]["session"], "start");
    EXPECT_EQ(entries[0]["keyGiven"], true);
    EXPECT_EQ(entries[1]["event"], "Take Picture");
    EXPECT_FALSE(entries[1].contains("parameters"));
    EXPECT_EQ(entries[2]["parameters"]["lens"], "LSSimpleLookupLens");

    std::ifstream in(analytics.logPath());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The raw text is searched rather than the parsed entries, so the key cannot hide in any
    // field.
    EXPECT_EQ(text.find("ABCDEFGHIJ"), std::string::npos) << "the key never reaches the log";
}

TEST(UsageAnalyticsTest, TheLogIsRotatedPastItsLimitKeepingOneOlderFile) {
    foundation::testing::TemporaryHome home;
    auto& analytics = services::UsageAnalytics::shared();
    // Twenty events against a 200-byte limit force at least one rotation. The limit is restored
    // afterwards so other tests in the process do not rotate.
    analytics.setRotationBytes(200);
    for (int i = 0; i < 20; ++i) analytics.logEvent("QuickView Save");
    analytics.setRotationBytes(1024 * 1024);

    EXPECT_LE(std::filesystem::file_size(analytics.logPath()), 260u);
    EXPECT_TRUE(std::filesystem::exists(analytics.logPath() + ".1"));
    const auto kept = readLog(analytics.logPath()).size() + readLog(analytics.logPath() + ".1").size();
    EXPECT_GE(kept, 4u);
    // Between 4 and 19 entries kept shows that rotation keeps recent entries but drops older ones
    // instead of keeping all twenty.
    EXPECT_LT(kept, 20u);
}

}  // namespace
