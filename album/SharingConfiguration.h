/*
 * Declares the application's configuration for the sharing kit, overriding each of the kit's
 * questions. Simple answers are fixed inline here: bar and presentation style names, empty colour
 * values, a favourite limit of 3 with automatic ordering, offline and automatic sharing allowed,
 * and the Facebook permission list. Answers that depend on the build or the language are defined
 * in the source file. The constructor is private, so instances come only from create, and each
 * holds its build settings by shared pointer.
 */
#pragma once

#include <memory>

#include "platform/services/SharingKitConfiguration.h"

// A forward declaration is enough because the settings are held only through a shared pointer.
class BuildSettings;

// The application's answers to the sharing kit's settings. Holds no state of its own: identifiers,
// hosts and keys come from the build settings, the application name from the localisation tables at
// the time of the question.
class SharingConfiguration : public services::SharingKitConfiguration {
public:
    static std::shared_ptr<SharingConfiguration> create();
    // Against other build settings (tests).
    static std::shared_ptr<SharingConfiguration> create(std::shared_ptr<const BuildSettings> settings);

    std::string appName() const override;
    std::string appURL() const override;
    std::string barStyle() const override { return "UIBarStyleDefault"; }
    services::ConfigurationValue barTintForView(const ui::View*) const override { return {}; }
    services::ConfigurationValue formFontColor() const override { return {}; }
    services::ConfigurationValue formBackgroundColor() const override { return {}; }
    std::string modalPresentationStyle() const override { return "UIModalPresentationFormSheet"; }
    std::string modalTransitionStyle() const override { return "UIModalTransitionStyleCoverVertical"; }
    std::int64_t shareMenuAlphabeticalOrder() const override { return 0; }
    std::int64_t sharedWithSignature() const override { return 0; }
    bool showActionSheetMoreButton() const override { return true; }
    bool usePlaceholders() const override { return false; }

    std::vector<std::string> defaultFavoriteURLSharers() const override;
    std::vector<std::string> defaultFavoriteImageSharers() const override;
    std::vector<std::string> defaultFavoriteTextSharers() const override;
    std::vector<std::string> defaultFavoriteFileSharers() const override;
    bool autoOrderFavoriteSharers() const override { return true; }
    std::int64_t maxFavCount() const override { return 3; }
    bool allowOffline() const override { return true; }
    bool allowAutoShare() const override { return true; }

    std::string facebookAppId() const override;
    std::string facebookLocalAppId() const override { return {}; }
    std::vector<std::string> facebookListOfPermissions() const override {
        return {"publish_stream", "offline_access"};
    }
    std::string vkontakteAppId() const override;
    std::string evernoteUserStoreURL() const override;
    std::string evernoteNoteStoreURLBase() const override;
    std::string evernoteConsumerKey() const override;
    std::string evernoteSecret() const override;
    std::string flickrConsumerKey() const override;
    std::string flickrSecretKey() const override;
    std::string flickrCallbackUrl() const override;
    // xAuth is off for Twitter (0) and on for Readability (1).
    std::int64_t twitterUseXAuth() const override { return 0; }
    bool forcePreIOS5TwitterAccess() const override { return false; }
    std::int64_t readabilityUseXAuth() const override { return 1; }

    // The application's own URL scheme.
    static constexpr const char* kURLScheme = "glimora";

private:
    // Private, so every instance comes from create and is owned by a shared pointer.
    explicit SharingConfiguration(std::shared_ptr<const BuildSettings> settings)
        : settings_(std::move(settings)) {}
    // Never replaced after construction; each identifier, host and key is read from it at the time
    // of the question.
    std::shared_ptr<const BuildSettings> settings_;
};
