/*
 * Checks the order in which build settings are layered when loaded from a JSON file, an
 * environment lookup and a list of configured values.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/BuildSettings.h"
#include "platform/foundation/testing/TemporaryFolder.h"

namespace {

TEST(BuildSettingsTest, ConfiguredValuesGoOverTheFileAndTheEnvironmentOverBoth) {
    foundation::testing::TemporaryFolder folder{"tn-settings"};
    const std::string path = folder.file("build-settings.json");
    std::ofstream(path) << R"({"storeIdentifier": "1", "supportEmail": "file@x.example", "moreAppsURL": ""})";
    const auto settings = BuildSettings::load(
        path,
        [](const std::string& name) -> std::optional<std::string> {
            if (name == "TWINKLENOOK_SUPPORT_EMAIL") return "env@x.example";
            return std::nullopt;
        },
        {{"storeIdentifier", "2"}, {"supportEmail", "configured@x.example"}, {"analyticsKey", "SECRET"}});
    EXPECT_EQ(settings->storeIdentifier(), "2");
    EXPECT_EQ(settings->supportEmail(), "env@x.example");
    EXPECT_FALSE(settings->hasValue("moreAppsURL"));
    EXPECT_EQ(settings->analyticsKey(), "") << "a secret is never compiled in";
}

}  // namespace
