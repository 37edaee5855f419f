/*
 * Keeps settings as one JSON object in memory, read from a file when the object is constructed and
 * written back by synchronize. Lookups try the values set or loaded first, then the registered
 * defaults, and convert between booleans, numbers and text as they go. A file that is too large or
 * not a JSON object is renamed aside. A file that cannot be read is left in place, and the keys
 * changed since are remembered so that they win once it reads again. mutex_ guards the data;
 * writeMutex_ serializes whole synchronize calls.
 */
#include "platform/foundation/UserDefaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Directories.h"
#include "platform/foundation/Log.h"

namespace foundation {

using Json = nlohmann::json;

struct UserDefaults::Domain {
    Json stored = Json::object();
    // These are the defaults from registerDefaults. They are never written to the file and are
    // only consulted when stored lacks the key.
    Json registered = Json::object();
    // The file exists but could not be read: it is left alone, and the keys set or removed since are
    // remembered so that they win over the file's values once it can be read again.
    bool unreadable = false;
    // Ensures the "still cannot be read" error is logged once, not on every synchronize.
    bool unreadableWriteLogged = false;
    std::set<std::string> changedWhileUnreadable;

    void changed(const std::string& key) {
        if (unreadable) changedWhileUnreadable.insert(key);
    }

    const Json* find(const std::string& key) const {
        // stored is searched first, so a set value hides a registered default, and removing it
        // reveals the default again.
        if (auto it = stored.find(key); it != stored.end()) return &*it;
        if (auto it = registered.find(key); it != registered.end()) return &*it;
        return nullptr;
    }
};

namespace {

Json toJson(const UserDefaults::Value& value) {
    return std::visit([](const auto& v) { return Json(v); }, value);
}

std::int32_t clampToInt32(double value) {
    // NaN gives 0 and values past either end saturate. For example, 3e9 gives 2147483647 and 2.9
    // truncates to 2.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Numbers and text convert the way a settings store is expected to: "YES"/"true"/non-zero are
// true, text holding a number reads as that number.
double numberOf(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // Only these three spellings count as true text. Other text goes through strtod, so
        // "12abc" reads as 12 while "no" or "abc" read as 0.
        if (text == "YES" || text == "yes" || text == "true") return 1;
        char* end = nullptr;
        const double number = std::strtod(text.c_str(), &end);
        return end != text.c_str() ? number : 0;
    }
    // null, arrays and objects read as 0.
    return 0;
}

// No settings file of ours comes near this; a larger one would stall every start, so it counts as corrupt.
constexpr size_t kMaximumFileBytes = 4 << 20;

const std::string kTooLarge = "is larger than " + std::to_string(kMaximumFileBytes >> 20) + " MB";

struct FileRead {
    enum Outcome { Missing, Read, TooLarge, Unreadable } outcome = Missing;
    std::string bytes;
    int error = 0;
};

FileRead readSettingsFile(const std::string& path) {
    FileRead result;
    // A missing file (ENOENT) counts as a first launch. Any other open error counts as unreadable,
    // not as empty.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        result.outcome = result.error == ENOENT ? FileRead::Missing : FileRead::Unreadable;
        return result;
    }
    char buffer[64 * 1024];
    while (true) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than taken as a failure.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            result.error = errno;
            result.outcome = FileRead::Unreadable;
            break;
        }
        if (count == 0) {
            result.outcome = FileRead::Read;
            break;
        }
        result.bytes.append(buffer, size_t(count));
        // Reading stops as soon as the limit is passed, so an oversized file is never read to its
        // end.
        if (result.bytes.size() > kMaximumFileBytes) {
            result.outcome = FileRead::TooLarge;
            break;
        }
    }
    ::close(fd);
    return result;
}

}  // namespace

UserDefaults::UserDefaults(std::string path) : path_(std::move(path)), domain_(std::make_unique<Domain>()) {
    // The file is read in the constructor, so every getter sees its contents from the start.
    load();
}

UserDefaults::~UserDefaults() = default;

UserDefaults& UserDefaults::standardUserDefaults() {
    // Never destroyed: settings may be read by threads still running at exit.
    static UserDefaults* defaults = new UserDefaults(Directories::defaultsFile());
    return *defaults;
}

std::shared_ptr<UserDefaults> UserDefaults::create(std::string path) {
    return std::shared_ptr<UserDefaults>(new UserDefaults(std::move(path)));
}

void UserDefaults::load() {
    const FileRead file = readSettingsFile(path_);
    switch (file.outcome) {
        case FileRead::Missing:  // first launch: nothing stored yet
            return;
        case FileRead::Unreadable:
            domain_->unreadable = true;
            logError("defaults", "settings file " + path_ + " cannot be read (" + std::strerror(file.error) +
                                     "); leaving it in place and using default settings");
            return;
        case FileRead::TooLarge:
            return moveAside(kTooLarge);
        case FileRead::Read:
            break;
    }
    // This overload does not throw. Malformed input comes back as a discarded value, which is not
    // an object.
    Json parsed = Json::parse(file.bytes, nullptr, false);
    if (!parsed.is_object())
        return moveAside(parsed.is_discarded() ? "is not valid JSON" : "does not hold a JSON object");
    domain_->stored = std::move(parsed);
}

void UserDefaults::moveAside(const std::string& problem) {
    // Keep the user's file for inspection, but out of the way of the next write.
    const std::string aside = path_ + ".corrupt-" + std::to_string(static_cast<long long>(wallTimeNow()));
    if (std::rename(path_.c_str(), aside.c_str()) == 0) {
        logError("defaults", "settings file " + path_ + " " + problem + "; moved it to " + aside +
                                 " and using default settings");
    } else {
        logError("defaults", "settings file " + path_ + " " + problem + " and could not be moved aside (" +
                                 std::strerror(errno) + "); using default settings");
    }
}

bool UserDefaults::readAgainIfUnreadable() {
    {
        std::lock_guard lock(mutex_);
        if (!domain_->unreadable) return true;
    }
    // The file is read without mutex_, so getters and setters are not blocked by disk I/O. The
    // caller's writeMutex_ keeps other synchronize calls out meanwhile.
    const FileRead file = readSettingsFile(path_);
    std::lock_guard lock(mutex_);
    if (file.outcome == FileRead::Unreadable) {
        if (!domain_->unreadableWriteLogged) {
            domain_->unreadableWriteLogged = true;
            logError("defaults", "settings file " + path_ + " still cannot be read (" +
                                     std::strerror(file.error) +
                                     "); changed settings are kept in memory and the file is not replaced");
        }
        return false;
    }
    // A file that has gone missing yields null, which is no object and matches no branch below.
    // The in-memory values then simply become the file's contents on the next write.
    Json parsed = file.outcome == FileRead::Read ? Json::parse(file.bytes, nullptr, false) : Json();
    if (parsed.is_object()) {
        for (auto it = parsed.begin(); it != parsed.end(); ++it)
            if (!domain_->changedWhileUnreadable.count(it.key())) domain_->stored[it.key()] = it.value();
    } else if (file.outcome == FileRead::TooLarge) {
        moveAside(kTooLarge);
    } else if (file.outcome == FileRead::Read) {
        moveAside(parsed.is_discarded() ? "is not valid JSON" : "does not hold a JSON object");
    }
    domain_->unreadable = false;
    domain_->changedWhileUnreadable.clear();
    return true;
}

void UserDefaults::registerDefaults(const std::map<std::string, Value>& defaults) {
    std::lock_guard lock(mutex_);
    // A later registration of the same key replaces the earlier one.
    for (const auto& [key, value] : defaults) domain_->registered[key] = toJson(value);
}

bool UserDefaults::boolForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const Json* value = domain_->find(key);
    // A missing key gives false. The text "true" gives true, while "0" and "false" give false.
    return value && numberOf(*value) != 0;
}

std::int32_t UserDefaults::integerForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const Json* value = domain_->find(key);
    if (!value) return 0;
    if (value->is_number_integer()) {
        const auto number = value->get<std::int64_t>();
        // Integers are clamped rather than wrapped, so 5000000000 in the file reads as 2147483647.
        return clampToInt32(static_cast<double>(number));
    }
    return clampToInt32(numberOf(*value));
}

double UserDefaults::doubleForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const Json* value = domain_->find(key);
    return value ? numberOf(*value) : 0;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const Json* value = domain_->find(key);
    if (!value) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    // Numbers become text: 3 gives "3" and 2.5 gives "2.5", while booleans give "1" or "0".
    // Arrays, objects and null give nullopt.
    if (value->is_number_integer()) return std::to_string(value->get<std::int64_t>());
    if (value->is_number()) return value->dump();
    if (value->is_boolean()) return value->get<bool>() ? "1" : "0";
    return std::nullopt;
}

bool UserDefaults::hasValueForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return domain_->find(key) != nullptr;
}

void UserDefaults::setBool(const std::string& key, bool value) {
    std::lock_guard lock(mutex_);
    domain_->stored[key] = value;
    domain_->changed(key);
}

void UserDefaults::setInteger(const std::string& key, std::int32_t value) {
    std::lock_guard lock(mutex_);
    domain_->stored[key] = value;
    domain_->changed(key);
}

void UserDefaults::setDouble(const std::string& key, double value) {
    std::lock_guard lock(mutex_);
    // JSON has no NaN or infinity; storing one would make the whole file unreadable.
    domain_->stored[key] = std::isfinite(value) ? value : 0.0;
    domain_->changed(key);
}

void UserDefaults::setString(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    domain_->stored[key] = value;
    domain_->changed(key);
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    domain_->stored.erase(key);
    // The removal is recorded too, so that while the file is unreadable a key removed here is not
    // brought back from the file.
    domain_->changed(key);
}

bool UserDefaults::synchronize() {
    std::lock_guard writeLock(writeMutex_);
    // While the file still cannot be read, nothing is written, so it is never replaced by
    // in-memory values alone.
    if (!readAgainIfUnreadable()) return false;
    std::string bytes;
    {
        std::lock_guard lock(mutex_);
        // Invalid UTF-8 in a stored string is replaced rather than failing the whole write.
        bytes = domain_->stored.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    }
    if (const ErrorPtr error = writeFileAtomically(path_, bytes)) {
        logError("defaults", "cannot save settings: " + error->localizedDescription());
        return false;
    }
    return true;
}

}  // namespace foundation
