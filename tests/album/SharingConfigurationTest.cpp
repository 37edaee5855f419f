/*
 * Checks the sharing configuration built from build settings: which keys it answers and with what
 * value type, that secrets come only from the environment or a secrets file named by it and never
 * from the committed JSON, how a settings key maps to its environment name, and the empty sharer
 * that the Facebook service points to but the sharing kit never offers. settingsWith() writes a
 * settings file into a temporary folder and loads it with a lookup served from a map, so each test
 * decides both sources.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "album/EmptySharer.h"
#include "album/SharingConfiguration.h"
#include "app/BuildSettings.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/services/Sharer.h"
#include "platform/services/SharingKitConfiguration.h"

using services::ConfigurationValue;

namespace {

// The default JSON supplies the hosts and application ids that the expected URLs and ids below are
// built from.
std::shared_ptr<const BuildSettings> settingsWith(
    const std::map<std::string, std::string>& environment,
    const std::string& json = R"({"webHost": "www.maker.example",
                                                      "evernoteHost": "notes.example", "facebookAppId": "123456789012345",
                                                      "vkAppId": "1234567"})") {
    const foundation::testing::TemporaryFolder folder("tn-build-settings");
    const std::string path = folder.file("build-settings.json");
    foundation::writeFileAtomically(path, json);
    // The lambda captures the map by value, so the lookup stays valid even if BuildSettings keeps
    // it after the caller's map is gone.
    return BuildSettings::load(path, [environment](const std::string& name) -> std::optional<std::string> {
        const auto it = environment.find(name);
        // A name absent from the map reads as unset, which lets the JSON value, if any, stand.
        if (it == environment.end()) return std::nullopt;
        return it->second;
    });
}

TEST(SharingConfigurationTest, ValuesAndTheirTypes) {
    // Credentials come only through the environment map; the JSON holds none.
    const auto configuration = SharingConfiguration::create(settingsWith({
        {"TWINKLENOOK_EVERNOTE_CONSUMER_KEY", "abcdefgh"},
        {"TWINKLENOOK_EVERNOTE_CONSUMER_SECRET", "0123456789abcdef"},
        {"TWINKLENOOK_FLICKR_KEY", "0123456789abcdef0123456789abcdef"},
        {"TWINKLENOOK_FLICKR_SECRET", "fedcba9876543210"},
    }));
    using List = std::vector<std::string>;
    // ConfigurationValue compares its type as well as its value, so an integer 0, false and an
    // empty string are three different answers, and monostate marks a key with no value.
    const std::map<std::string, ConfigurationValue> expected = {
        {"appName", foundation::localizedString("NUVEL_AppTitle")},
        {"appURL", std::string("https://www.maker.example/app/glimora")},
        {"barStyle", std::string("UIBarStyleDefault")},
        {"barTintForView", std::monostate{}},
        {"formFontColor", std::monostate{}},
        {"formBackgroundColor", std::monostate{}},
        {"modalPresentationStyle", std::string("UIModalPresentationFormSheet")},
        {"modalTransitionStyle", std::string("UIModalTransitionStyleCoverVertical")},
        {"shareMenuAlphabeticalOrder", std::int64_t(0)},
        {"sharedWithSignature", std::int64_t(0)},
        {"showActionSheetMoreButton", true},
        {"usePlaceholders", false},
        {"defaultFavoriteURLSharers", List{"Twitter", "Facebook", "Readability", "ReadItLater", "VK"}},
        {"defaultFavoriteImageSharers", List{"PhotoAlbum", "Mail", "Facebook", "Twitter"}},
        {"defaultFavoriteTextSharers", List{"Mail", "Twitter", "Facebook", "LinkedIn", "VK"}},
        {"defaultFavoriteFileSharers", List{"Mail", "Evernote"}},
        {"autoOrderFavoriteSharers", true},
        {"maxFavCount", std::int64_t(3)},
        {"allowOffline", true},
        {"allowAutoShare", true},
        {"facebookAppId", std::string("123456789012345")},
        {"facebookLocalAppId", std::string()},
        {"facebookListOfPermissions", List{"publish_stream", "offline_access"}},
        {"vkontakteAppId", std::string("1234567")},
        {"evernoteUserStoreURL", std::string("https://notes.example/edam/user")},
        {"evernoteNoteStoreURLBase", std::string("https://notes.example/edam/note/")},
        {"evernoteConsumerKey", std::string("abcdefgh")},
        {"evernoteSecret", std::string("0123456789abcdef")},
        {"flickrConsumerKey", std::string("0123456789abcdef0123456789abcdef")},
        {"flickrSecretKey", std::string("fedcba9876543210")},
        {"flickrCallbackUrl", std::string("glimora://flickr")},
        {"forcePreIOS5TwitterAccess", false},
        {"twitterUseXAuth", std::int64_t(0)},
        {"readabilityUseXAuth", std::int64_t(1)},
    };
    // SCOPED_TRACE names the key of a failing comparison, since one loop checks every entry.
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(key);
        EXPECT_EQ(configuration->valueForKey(key), value);
    }
    // Services left without credentials get none from the configuration.
    for (const char* key :
         {"twitterConsumerKey", "twitterSecret", "twitterCallbackUrl", "twitterUsername",
          "linkedInConsumerKey", "linkedInSecret", "readabilityConsumerKey", "readabilitySecret",
          "foursquareV2ClientId", "bitLyLogin", "bitLyKey", "readItLaterKey", "diigoKey"}) {
        SCOPED_TRACE(key);
        // Services left without credentials answer an empty string, not monostate.
        EXPECT_EQ(configuration->valueForKey(key), ConfigurationValue(std::string()));
    }
}

TEST(SharingConfigurationTest, SecretsNeverComeFromTheCommittedSettings) {
    const auto settings = settingsWith({}, R"({"flickrSecret": "committed", "storeIdentifier": "42"})");
    // The committed flickrSecret is dropped and reads as empty, while the non-secret
    // storeIdentifier comes through from the same JSON.
    EXPECT_EQ(settings->flickrSecret(), "");
    EXPECT_EQ(settings->storeIdentifier(), "42");
    // An environment value wins over the committed one for the same key.
    EXPECT_EQ(settingsWith({{"TWINKLENOOK_STORE_IDENTIFIER", "99"}}, R"({"storeIdentifier": "42"})")
                  ->storeIdentifier(),
              "99");

    const foundation::testing::TemporaryFolder outside("tn-secrets");
    const std::string secrets = outside.file("secrets.json");
    foundation::writeFileAtomically(secrets, R"({"analyticsKey": "ABCDEFGHIJ0123456789"})");
    // The secrets file is found through the path given in the environment and lies outside the
    // settings folder.
    EXPECT_EQ(settingsWith({{"TWINKLENOOK_SECRETS_FILE", secrets}})->analyticsKey(), "ABCDEFGHIJ0123456789");

    // The shipped file holds no secret.
    const auto shipped =
        nlohmann::json::parse(*foundation::readFile(TN_SOURCE_DIR "/resources/build-settings.json"));
    for (const auto& [key, value] : shipped.items()) {
        SCOPED_TRACE(key);
        // A secret key may appear in the shipped file only with an empty string or a non-string
        // value.
        EXPECT_FALSE(BuildSettings::isSecret(key) && value.is_string() && !value.get<std::string>().empty());
    }
}

TEST(SharingConfigurationTest, EnvironmentNames) {
    const std::map<std::string, std::string> names = {
        {"storeIdentifier", "TWINKLENOOK_STORE_IDENTIFIER"},
        {"socialPageURL", "TWINKLENOOK_SOCIAL_PAGE_URL"},
        {"vkAppId", "TWINKLENOOK_VK_APP_ID"},
        {"appWebPageURL", "TWINKLENOOK_APP_WEB_PAGE_URL"},
        {"evernoteConsumerSecret", "TWINKLENOOK_EVERNOTE_CONSUMER_SECRET"},
    };
    // The name is the prefix plus the key in upper case with an underscore at each word break; a
    // run of capitals stays one word, so "appWebPageURL" ends in APP_WEB_PAGE_URL.
    for (const auto& [key, name] : names) EXPECT_EQ(BuildSettings::environmentName(key), name);
}

TEST(SharingConfigurationTest, TheFacebookServiceNamesTheEmptySharerAndTheKitNeverChoosesIt) {
    auto sharer = EmptySharer::create();
    // The Facebook sharer names the empty sharer as its system-account alternative.
    EXPECT_EQ(services::Sharer::create(services::kServiceFacebook)->systemAccountAlternative(),
              sharer->identifier());
    const auto& kitServices = services::Sharer::serviceIdentifiers();
    // The kit's list of services leaves it out, and the kit's factory refuses to build it.
    EXPECT_EQ(std::find(kitServices.begin(), kitServices.end(), sharer->identifier()), kitServices.end());
    EXPECT_EQ(services::Sharer::create(sharer->identifier()), nullptr);

    // Nothing beyond the base: it takes no item, and sharing answers an error once.
    using Kind = services::ShareItem::Kind;
    // The empty sharer accepts no kind of share item.
    for (const Kind kind : {Kind::URL, Kind::Image, Kind::Text, Kind::File})
        EXPECT_FALSE(sharer->canShare(kind));
    int calls = 0;
    foundation::ErrorPtr error;
    // A null image is passed because the sharer fails without using the item.
    sharer->share(*services::ShareItem::itemWithImage(nullptr, "photo"), [&](foundation::ErrorPtr e) {
        ++calls;
        error = std::move(e);
    });
    // Pumping runs whatever the share posted to the main queue before the callback count is
    // checked.
    foundation::testing::pumpMainQueue();
    // The completion runs exactly once and carries an error.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(error);
}

}  // namespace
