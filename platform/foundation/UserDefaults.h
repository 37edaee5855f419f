#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace foundation {

// The user's settings as one JSON document. Registered defaults live in memory only and answer
// for keys that hold no stored value; they are never written. Used from any thread: the domain is
// read and changed under mutex_, and whole-file writes are ordered by writeMutex_.
class UserDefaults {
public:
    using Value = std::variant<bool, std::int32_t, double, std::string>;

    // The application's domain, stored at Directories::defaultsFile().
    static UserDefaults& standardUserDefaults();
    // A domain kept in `path`; reads the file now. A missing file is an empty domain; a corrupt one
    // (not a JSON object, or larger than a few megabytes) is moved aside (and logged) so the defaults
    // answer and the next write succeeds. A file that cannot be read is left in place and logged: the
    // defaults answer, and synchronize() keeps what is set in memory without replacing the file until
    // it can be read again.
    static std::shared_ptr<UserDefaults> create(std::string path);
    ~UserDefaults();

    void registerDefaults(const std::map<std::string, Value>& defaults);

    bool boolForKey(const std::string& key) const;
    std::int32_t integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const;
    // True when the key holds a stored or registered value.
    bool hasValueForKey(const std::string& key) const;

    void setBool(const std::string& key, bool value);
    void setInteger(const std::string& key, std::int32_t value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);
    void removeObjectForKey(const std::string& key);

    // Writes the whole stored domain atomically (temporary file, flush, rename). Answers false
    // when it could not be written; the values stay in memory either way. While the file cannot be
    // read nothing is written; once it can, its values are kept where this run did not set the key.
    bool synchronize();
    const std::string& path() const { return path_; }

private:
    explicit UserDefaults(std::string path);
    struct Domain;
    void load();
    void moveAside(const std::string& problem);
    // Answers whether synchronize may write.
    bool readAgainIfUnreadable();

    std::string path_;
    mutable std::mutex mutex_;
    // Orders whole-file writes so that an older snapshot never lands after a newer one.
    std::mutex writeMutex_;
    std::unique_ptr<Domain> domain_;
};

}  // namespace foundation
