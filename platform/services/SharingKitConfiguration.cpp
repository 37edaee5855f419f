/*
 * Gives the configuration's default favourites and a lookup of every setting by name. A static
 * table pairs each name with a getter that calls the matching virtual method through a member
 * pointer, so a subclass's overrides are what valueForKey() reports. keys() lists the table's
 * names in the same order. create() builds an instance of the base class, which carries the kit's
 * defaults.
 */
#include "platform/services/SharingKitConfiguration.h"

#include <functional>

#include "platform/services/Sharer.h"

namespace services {

namespace {

using Getter = std::function<ConfigurationValue(const SharingKitConfiguration&)>;

// Wraps a const member function that takes no arguments. Its result R must convert to one of
// ConfigurationValue's alternatives; a method that already returns ConfigurationValue is copied as
// it is.
template <typename R>
Getter getter(R (SharingKitConfiguration::*method)() const) {
    // The call through the member pointer dispatches virtually, so an application's override
    // answers instead of the base default.
    return [method](const SharingKitConfiguration& c) { return ConfigurationValue((c.*method)()); };
}

const std::vector<std::pair<std::string, Getter>>& table() {
    using C = SharingKitConfiguration;
    // Built once, on first use; a function-local static is initialized thread-safely, which
    // matters because the kit may ask from any thread. barTintForView needs a view, so its entry
    // is a hand-written lambda that passes nullptr.
    static const std::vector<std::pair<std::string, Getter>> entries = {
        {"appName", getter(&C::appName)},
        {"appURL", getter(&C::appURL)},
        {"barStyle", getter(&C::barStyle)},
        {"barTintForView", [](const C& c) { return c.barTintForView(nullptr); }},
        {"formFontColor", getter(&C::formFontColor)},
        {"formBackgroundColor", getter(&C::formBackgroundColor)},
        {"modalPresentationStyle", getter(&C::modalPresentationStyle)},
        {"modalTransitionStyle", getter(&C::modalTransitionStyle)},
        {"sharersListName", getter(&C::sharersListName)},
        {"shareMenuAlphabeticalOrder", getter(&C::shareMenuAlphabeticalOrder)},
        {"sharedWithSignature", getter(&C::sharedWithSignature)},
        {"showActionSheetMoreButton", getter(&C::showActionSheetMoreButton)},
        {"usePlaceholders", getter(&C::usePlaceholders)},
        {"defaultFavoriteURLSharers", getter(&C::defaultFavoriteURLSharers)},
        {"defaultFavoriteImageSharers", getter(&C::defaultFavoriteImageSharers)},
        {"defaultFavoriteTextSharers", getter(&C::defaultFavoriteTextSharers)},
        {"defaultFavoriteFileSharers", getter(&C::defaultFavoriteFileSharers)},
        {"autoOrderFavoriteSharers", getter(&C::autoOrderFavoriteSharers)},
        {"maxFavCount", getter(&C::maxFavCount)},
        {"favsPrefixKey", getter(&C::favsPrefixKey)},
        {"authPrefix", getter(&C::authPrefix)},
        {"allowOffline", getter(&C::allowOffline)},
        {"allowAutoShare", getter(&C::allowAutoShare)},
        {"facebookAppId", getter(&C::facebookAppId)},
        {"facebookLocalAppId", getter(&C::facebookLocalAppId)},
        {"facebookListOfPermissions", getter(&C::facebookListOfPermissions)},
        {"vkontakteAppId", getter(&C::vkontakteAppId)},
        {"evernoteUserStoreURL", getter(&C::evernoteUserStoreURL)},
        {"evernoteNoteStoreURLBase", getter(&C::evernoteNoteStoreURLBase)},
        {"evernoteConsumerKey", getter(&C::evernoteConsumerKey)},
        {"evernoteSecret", getter(&C::evernoteSecret)},
        {"flickrConsumerKey", getter(&C::flickrConsumerKey)},
        {"flickrSecretKey", getter(&C::flickrSecretKey)},
        {"flickrCallbackUrl", getter(&C::flickrCallbackUrl)},
        {"twitterConsumerKey", getter(&C::twitterConsumerKey)},
        {"twitterSecret", getter(&C::twitterSecret)},
        {"twitterCallbackUrl", getter(&C::twitterCallbackUrl)},
        {"twitterUsername", getter(&C::twitterUsername)},
        {"forcePreIOS5TwitterAccess", getter(&C::forcePreIOS5TwitterAccess)},
        {"twitterUseXAuth", getter(&C::twitterUseXAuth)},
        {"readItLaterKey", getter(&C::readItLaterKey)},
        {"diigoKey", getter(&C::diigoKey)},
        {"bitLyLogin", getter(&C::bitLyLogin)},
        {"bitLyKey", getter(&C::bitLyKey)},
        {"linkedInConsumerKey", getter(&C::linkedInConsumerKey)},
        {"linkedInSecret", getter(&C::linkedInSecret)},
        {"linkedInCallbackUrl", getter(&C::linkedInCallbackUrl)},
        {"readabilityConsumerKey", getter(&C::readabilityConsumerKey)},
        {"readabilitySecret", getter(&C::readabilitySecret)},
        {"readabilityUseXAuth", getter(&C::readabilityUseXAuth)},
        {"foursquareV2ClientId", getter(&C::foursquareV2ClientId)},
        {"foursquareV2RedirectURI", getter(&C::foursquareV2RedirectURI)},
    };
    return entries;
}

}  // namespace

std::shared_ptr<SharingKitConfiguration> SharingKitConfiguration::create() {
    // Uses new rather than make_shared because the constructor is protected, and make_shared
    // cannot reach it.
    return std::shared_ptr<SharingKitConfiguration>(new SharingKitConfiguration());
}

// Each list names services by the identifiers in Sharer.h; favoriteServices() later drops any of
// them that cannot take the kind.
std::vector<std::string> SharingKitConfiguration::defaultFavoriteURLSharers() const {
    return {kServiceTwitter, kServiceFacebook};
}
std::vector<std::string> SharingKitConfiguration::defaultFavoriteImageSharers() const {
    return {kServicePhotoAlbum, kServiceMail};
}
std::vector<std::string> SharingKitConfiguration::defaultFavoriteTextSharers() const {
    return {kServiceMail, kServiceTwitter};
}
std::vector<std::string> SharingKitConfiguration::defaultFavoriteFileSharers() const {
    return {kServiceMail};
}

ConfigurationValue SharingKitConfiguration::valueForKey(const std::string& key) const {
    // A linear search in table order, where the first matching name wins; names are compared
    // case-sensitively.
    for (const auto& [name, get] : table()) {
        if (name == key) return get(*this);
    }
    // An unknown key answers std::monostate, which cannot be told apart from a setting whose value
    // is none.
    return {};
}

const std::vector<std::string>& SharingKitConfiguration::keys() {
    // Copied from table() once, so keys() and valueForKey() always agree on the names and their
    // order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> result;
        for (const auto& entry : table()) result.push_back(entry.first);
        return result;
    }();
    return names;
}

}  // namespace services
