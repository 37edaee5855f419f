#include "app/BuildSettings.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

namespace {

const std::set<std::string>& secretKeys() {
    static const std::set<std::string> keys = {"analyticsKey",        "crashReportKey",
                                               "evernoteConsumerKey", "evernoteConsumerSecret",
                                               "flickrKey",           "flickrSecret"};
    return keys;
}

std::optional<std::string> processEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

// The string members of a JSON object; anything else in it is ignored.
std::map<std::string, std::string> readStrings(const std::string& path) {
    std::map<std::string, std::string> values;
    const auto text = foundation::readFile(path);
    if (!text) return values;
    // Parsing without exceptions: malformed text yields a discarded value, which is not an object
    // and so takes the warning path.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) {
        foundation::logWarning("build-settings", path + " is not a JSON object; ignored");
        return values;
    }
    for (const auto& [key, item] : json.items()) {
        if (item.is_string()) values[key] = item.get<std::string>();
    }
    return values;
}

std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const BuildSettings>& standIn() {
    static std::shared_ptr<const BuildSettings> settings;
    return settings;
}

}  // namespace

const BuildSettings::Values& BuildSettings::configuredValues() {
    // Written by the configure step from the -DTWINKLENOOK_<NAME> cache variables that are set.
    static const Values values = {
#include "ConfiguredBuildSettings.inc"
    };
    return values;
}

std::shared_ptr<const BuildSettings> BuildSettings::shared() {
    {
        std::lock_guard lock(sharedMutex());
        if (standIn()) return standIn();
    }
    static const std::shared_ptr<const BuildSettings> settings = [] {
        const auto path = foundation::Bundle::mainBundle().pathForResource("build-settings", "json");
        return load(path.value_or(std::string()), {}, configuredValues());
    }();
    return settings;
}

void BuildSettings::setShared(std::shared_ptr<const BuildSettings> settings) {
    std::lock_guard lock(sharedMutex());
    standIn() = std::move(settings);
}

std::shared_ptr<const BuildSettings> BuildSettings::load(const std::string& jsonPath, Environment environment,
                                                         const Values& configured) {
    // An empty lookup means the process environment.
    if (!environment) environment = processEnvironment;
    Values values = readStrings(jsonPath);
    // Configured values replace JSON values of the same key.
    for (const auto& [key, value] : configured) values[key] = value;
    for (auto it = values.begin(); it != values.end();) {
        auto& [key, value] = *it;
        if (isSecret(key)) {
            // Name only: the value itself must never reach a log.
            if (!value.empty())
                foundation::logWarning("build-settings",
                                       key +
                                           " in the committed settings is ignored; secrets come "
                                           "from the environment or TWINKLENOOK_SECRETS_FILE");
            // erase returns the next iterator, so the loop goes on without touching the removed
            // element.
            it = values.erase(it);
            continue;
        }
        ++it;
    }
    if (const auto secretsFile = environment("TWINKLENOOK_SECRETS_FILE");
        secretsFile && !secretsFile->empty()) {
        for (auto& [key, value] : readStrings(*secretsFile)) values[key] = value;
    }
    // The environment overrides every known key, and supplies secrets that no file holds.
    std::set<std::string> keys = secretKeys();
    // Every key held so far, plus each secret, is looked up; a key found in neither the files nor
    // the secret list is never read from the environment.
    for (const auto& entry : values) keys.insert(entry.first);
    for (const auto& key : keys) {
        if (auto value = environment(environmentName(key))) values[key] = *value;
    }
    return std::shared_ptr<const BuildSettings>(new BuildSettings(std::move(values)));
}

std::string BuildSettings::value(const std::string& key) const {
    const auto it = values_.find(key);
    // A missing key and an empty value both read as an empty string.
    return it == values_.end() ? std::string() : it->second;
}

bool BuildSettings::isSecret(const std::string& key) {
    return secretKeys().count(key) > 0;
}

std::string BuildSettings::environmentName(const std::string& key) {
    std::string name = "TWINKLENOOK_";
    // Each character is upper-cased, with an underscore before each new word: "facebookAppId"
    // gives the prefix plus FACEBOOK_APP_ID. "URLHost" gives the prefix plus URL_HOST, because R
    // and L sit between capitals and only H, followed by a lower-case letter, starts a word.
    for (size_t i = 0; i < key.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(key[i]);
        // A capital starts a new word unless it continues a run of capitals ("URL", "Id" stays one word).
        const bool startsWord =
            std::isupper(c) && i > 0 &&
            (std::islower(static_cast<unsigned char>(key[i - 1])) ||
             (i + 1 < key.size() && std::islower(static_cast<unsigned char>(key[i + 1])) &&
              std::isupper(static_cast<unsigned char>(key[i - 1]))));
        if (startsWord) name += '_';
        name += static_cast<char>(std::toupper(c));
    }
    return name;
}
