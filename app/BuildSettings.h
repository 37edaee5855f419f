#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

// Values chosen by whoever builds the application: identifiers, hosts, addresses, and the keys of the
// online services. The repository ships them empty; a build names its own in
// resources/build-settings.json or when it is configured (cmake -DTWINKLENOOK_STORE_IDENTIFIER=...),
// and at run time the environment variable TWINKLENOOK_<NAME> overrides either
// (storeIdentifier -> TWINKLENOOK_STORE_IDENTIFIER). An empty value means the build has none: what
// needs it says it is not available instead of using a broken address.
// Secrets (service keys and consumer secrets) are never committed: they come only from the
// environment or from the JSON file named by TWINKLENOOK_SECRETS_FILE, kept outside the repository.
class BuildSettings {
public:
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;
    using Values = std::map<std::string, std::string>;

    // The application's settings, read once.
    static std::shared_ptr<const BuildSettings> shared();
    // Tests stand in settings of their own; nullptr goes back to the build's.
    static void setShared(std::shared_ptr<const BuildSettings> settings);
    // Settings from a JSON file, the values given when the build was configured over them, and an
    // environment over both (the process's when none is given).
    static std::shared_ptr<const BuildSettings> load(const std::string& jsonPath,
                                                     Environment environment = {},
                                                     const Values& configured = {});
    // What the build was configured with; secrets are never among them.
    static const Values& configuredValues();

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
    // The host of the maker's page of its other applications, served there at "/moreapps".
    std::string moreAppsHost() const { return value("moreAppsHost"); }
    // That page's whole address, for a build whose page lives elsewhere; it goes before the host. An
    // application's identifier may follow after "/".
    std::string moreAppsURL() const { return value("moreAppsURL"); }
    std::string infoFooterText() const { return value("infoFooterText"); }

private:
    explicit BuildSettings(Values values) : values_(std::move(values)) {}
    Values values_;
};
