#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace ui {
class View;
}

namespace services {

// A setting as the sharing kit asks for it: none (the kit's own default look), a flag, a number, a text
// or a list of texts.
using ConfigurationValue =
    std::variant<std::monostate, bool, std::int64_t, std::string, std::vector<std::string>>;

// Every setting of the sharing kit, with the kit's own defaults. An application subclasses it and
// answers its values; the kit asks on whatever thread it runs.
class SharingKitConfiguration {
public:
    static std::shared_ptr<SharingKitConfiguration> create();
    virtual ~SharingKitConfiguration() = default;

    // Identity and look.
    virtual std::string appName() const { return {}; }
    virtual std::string appURL() const { return {}; }
    virtual std::string barStyle() const { return "UIBarStyleDefault"; }
    virtual ConfigurationValue barTintForView(const ui::View* /*view*/) const { return {}; }
    virtual ConfigurationValue formFontColor() const { return {}; }
    virtual ConfigurationValue formBackgroundColor() const { return {}; }
    virtual std::string modalPresentationStyle() const { return "UIModalPresentationCurrentContext"; }
    virtual std::string modalTransitionStyle() const { return "UIModalTransitionStyleCoverVertical"; }
    virtual std::string sharersListName() const { return kStandardSharersListName; }
    virtual std::int64_t shareMenuAlphabeticalOrder() const { return 0; }
    virtual std::int64_t sharedWithSignature() const { return 0; }
    virtual bool showActionSheetMoreButton() const { return true; }
    virtual bool usePlaceholders() const { return false; }

    // Favourites: what the action sheet lists first for each kind of item.
    virtual std::vector<std::string> defaultFavoriteURLSharers() const;
    virtual std::vector<std::string> defaultFavoriteImageSharers() const;
    virtual std::vector<std::string> defaultFavoriteTextSharers() const;
    virtual std::vector<std::string> defaultFavoriteFileSharers() const;
    virtual bool autoOrderFavoriteSharers() const { return true; }
    virtual std::int64_t maxFavCount() const { return 3; }
    virtual std::string favsPrefixKey() const { return kStandardFavouritesPrefix; }
    virtual std::string authPrefix() const { return kStandardCredentialsPrefix; }
    virtual bool allowOffline() const { return true; }
    virtual bool allowAutoShare() const { return true; }

    // Services.
    virtual std::string facebookAppId() const { return {}; }
    virtual std::string facebookLocalAppId() const { return {}; }
    virtual std::vector<std::string> facebookListOfPermissions() const { return {}; }
    virtual std::string vkontakteAppId() const { return {}; }
    virtual std::string evernoteUserStoreURL() const { return {}; }
    virtual std::string evernoteNoteStoreURLBase() const { return {}; }
    virtual std::string evernoteConsumerKey() const { return {}; }
    virtual std::string evernoteSecret() const { return {}; }
    virtual std::string flickrConsumerKey() const { return {}; }
    virtual std::string flickrSecretKey() const { return {}; }
    virtual std::string flickrCallbackUrl() const { return {}; }
    virtual std::string twitterConsumerKey() const { return {}; }
    virtual std::string twitterSecret() const { return {}; }
    virtual std::string twitterCallbackUrl() const { return {}; }
    virtual std::string twitterUsername() const { return {}; }
    virtual bool forcePreIOS5TwitterAccess() const { return false; }
    virtual std::int64_t twitterUseXAuth() const { return 0; }
    virtual std::string readItLaterKey() const { return {}; }
    virtual std::string diigoKey() const { return {}; }
    virtual std::string bitLyLogin() const { return {}; }
    virtual std::string bitLyKey() const { return {}; }
    virtual std::string linkedInConsumerKey() const { return {}; }
    virtual std::string linkedInSecret() const { return {}; }
    virtual std::string linkedInCallbackUrl() const { return {}; }
    virtual std::string readabilityConsumerKey() const { return {}; }
    virtual std::string readabilitySecret() const { return {}; }
    virtual std::int64_t readabilityUseXAuth() const { return 0; }
    virtual std::string foursquareV2ClientId() const { return {}; }
    virtual std::string foursquareV2RedirectURI() const { return {}; }

    // A setting by its name (the method's name above), as start-up and the kit look them up; none for
    // a name the kit does not know. The bar tint is asked without a view.
    ConfigurationValue valueForKey(const std::string& key) const;
    // Every name valueForKey() answers.
    static const std::vector<std::string>& keys();

    static constexpr const char* kStandardSharersListName = "SharingServices.json";
    static constexpr const char* kStandardFavouritesPrefix = "sharing_favourites_";
    static constexpr const char* kStandardCredentialsPrefix = "sharing_credentials_";

protected:
    SharingKitConfiguration() = default;
};

}  // namespace services
