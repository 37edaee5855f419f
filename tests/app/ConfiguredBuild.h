#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/BuildSettings.h"

namespace app_testing {

// The settings of a build configured with every address (as cmake -DTWINKLENOOK_<NAME>=... gives
// them), or of the build as the repository ships it; the process's environment plays no part.
inline std::shared_ptr<const BuildSettings> buildSettings(bool configured) {
    const BuildSettings::Values values = {
        {"storeIdentifier", "123456789"},
        {"storeReviewURL", "https://apps.apple.com/app/id%@?action=write-review"},
        {"storeAppPageURL", "https://apps.apple.com/app/id%@"},
        {"socialPageURL", "https://social.example/twinklenook"},
        {"webHost", "maker.example"},
        {"appWebPageURL", "https://maker.example/app/glimora"},
        {"promotionImageURL", "https://maker.example/app/glimora/icon.png"},
        {"supportEmail", "support@maker.example"},
        {"moreAppsURL", "https://maker.example/moreapps"},
    };
    return BuildSettings::load(
        std::string(TN_SOURCE_DIR) + "/resources/build-settings.json",
        [](const std::string&) { return std::optional<std::string>(); },
        configured ? values : BuildSettings::Values{});
}

// Makes the settings the application's for as long as it lives.
class BuildSettingsStandIn {
public:
    explicit BuildSettingsStandIn(bool configured) { BuildSettings::setShared(buildSettings(configured)); }
    ~BuildSettingsStandIn() { BuildSettings::setShared(nullptr); }
    BuildSettingsStandIn(const BuildSettingsStandIn&) = delete;
    BuildSettingsStandIn& operator=(const BuildSettingsStandIn&) = delete;
};

}  // namespace app_testing
