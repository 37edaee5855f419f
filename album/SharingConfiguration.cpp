/*
 * Supplies the sharing kit's settings for this application: the default favourite services for
 * each kind of content, and the keys, identifiers and service addresses the kit needs. Each answer
 * is computed when asked, from the build settings held since creation or, for the application
 * name, from the localisation tables.
 */
#include "album/SharingConfiguration.h"

#include "app/BuildSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/services/Sharer.h"

std::shared_ptr<SharingConfiguration> SharingConfiguration::create() {
    return create(BuildSettings::shared());
}

std::shared_ptr<SharingConfiguration> SharingConfiguration::create(
    std::shared_ptr<const BuildSettings> settings) {
    return std::shared_ptr<SharingConfiguration>(new SharingConfiguration(std::move(settings)));
}

std::string SharingConfiguration::appName() const {
    return foundation::localizedString("NUVEL_AppTitle");
}

std::string SharingConfiguration::appURL() const {
    // A build without the maker's site links nothing.
    if (settings_->webHost().empty()) return {};
    // Only the host varies; the scheme and the path are fixed.
    return "https://" + settings_->webHost() + "/app/glimora";
}

std::vector<std::string> SharingConfiguration::defaultFavoriteURLSharers() const {
    return {services::kServiceTwitter, services::kServiceFacebook, services::kServiceReadability,
            services::kServiceReadItLater, services::kServiceVK};
}

std::vector<std::string> SharingConfiguration::defaultFavoriteImageSharers() const {
    return {services::kServicePhotoAlbum, services::kServiceMail, services::kServiceFacebook,
            services::kServiceTwitter};
}

std::vector<std::string> SharingConfiguration::defaultFavoriteTextSharers() const {
    return {services::kServiceMail, services::kServiceTwitter, services::kServiceFacebook,
            services::kServiceLinkedIn, services::kServiceVK};
}

std::vector<std::string> SharingConfiguration::defaultFavoriteFileSharers() const {
    return {services::kServiceMail, services::kServiceEvernote};
}

std::string SharingConfiguration::facebookAppId() const {
    return settings_->facebookAppId();
}

std::string SharingConfiguration::vkontakteAppId() const {
    return settings_->vkAppId();
}

std::string SharingConfiguration::evernoteUserStoreURL() const {
    // Both Evernote addresses use the one host from the build settings, over HTTPS.
    return "https://" + settings_->evernoteHost() + "/edam/user";
}

// Notes travel with the user's credentials, so the note store is reached over HTTPS like the user store.
std::string SharingConfiguration::evernoteNoteStoreURLBase() const {
    return "https://" + settings_->evernoteHost() + "/edam/note/";
}

std::string SharingConfiguration::evernoteConsumerKey() const {
    return settings_->evernoteConsumerKey();
}

std::string SharingConfiguration::evernoteSecret() const {
    // The consumer secret is a secret key in BuildSettings, so it comes from the environment or
    // the secrets file, never from the committed settings.
    return settings_->evernoteConsumerSecret();
}

std::string SharingConfiguration::flickrConsumerKey() const {
    return settings_->flickrKey();
}

std::string SharingConfiguration::flickrSecretKey() const {
    return settings_->flickrSecret();
}

std::string SharingConfiguration::flickrCallbackUrl() const {
    // Built from kURLScheme, so the callback address uses the application's own scheme followed by
    // "://flickr".
    return foundation::format("%@://flickr", kURLScheme);
}
