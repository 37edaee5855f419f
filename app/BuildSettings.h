#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

// Values chosen by whoever builds the application: identifiers, hosts, addresses, and the keys of the
// online services. Plain values come from resources/build-settings.json; any of them can be overridden
// by the environment variable TWINKLENOOK_<NAME> (storeIdentifier -> TWINKLENOOK_STORE_IDENTIFIER).
// Secrets (service keys and consumer secrets) are never committed: they come only from the
// environment or from the JSON file named by TWINKLENOOK_SECRETS_FILE, kept outside the repository.
class BuildSettings {
public:
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;

    // The application's settings, read once.
    static std::shared_ptr<const BuildSettings> shared();
    // Settings from a JSON file and an environment (the process's when none is given).
    static std::shared_ptr<const BuildSettings> load(const std::string& jsonPath,
                                                     Environment environment = {});

    // The value, or "" when the build supplies none.
    std::string value(const std::string& key) const;
    bool hasValue(const std::string& key) const { return !value(key).empty(); }
    static bool isSecret(const std::string& key);
    static std::string environmentName(const std::string& key);

    std::string analyticsKey() const { return value("analyticsKey"); }
    std::string crashReportKey() const { return value("crashReportKey"); }
    std::string storeIdentifier() const { return value("storeIdentifier"); }
    std::string facebookAppId() const { return value("facebookAppId"); }
    std::string vkAppId() const { return value("vkAppId"); }
    std::string evernoteHost() const { return value("evernoteHost"); }
    std::string evernoteConsumerKey() const { return value("evernoteConsumerKey"); }
    std::string evernoteConsumerSecret() const { return value("evernoteConsumerSecret"); }
    std::string flickrKey() const { return value("flickrKey"); }
    std::string flickrSecret() const { return value("flickrSecret"); }
    std::string supportEmail() const { return value("supportEmail"); }
    std::string socialPageURL() const { return value("socialPageURL"); }
    // The maker's web site host: the application's page and the more-apps page live there.
    std::string webHost() const { return value("webHost"); }
    std::string appWebPageURL() const { return value("appWebPageURL"); }
    std::string promotionImageURL() const { return value("promotionImageURL"); }
    std::string moreAppsHost() const { return value("moreAppsHost"); }
    // The maker's page of its other applications; an application's identifier may follow after "/".
    std::string moreAppsURL() const { return value("moreAppsURL"); }
    std::string infoFooterText() const { return value("infoFooterText"); }

private:
    explicit BuildSettings(std::map<std::string, std::string> values) : values_(std::move(values)) {}
    std::map<std::string, std::string> values_;
};
