/*
 * Works out where the application keeps its files. When TWINKLENOOK_HOME is set, every folder lies
 * beneath it. Otherwise each folder follows the XDG variables, falling back to folders under the
 * user's home. Each accessor passes its path through ensured, which creates the folder and only
 * logs a failure, so a path is returned even when the folder could not be made. temporary is the
 * exception: it must end in a private folder of this user, because it is created under a shared
 * /tmp.
 */
#include "platform/foundation/Directories.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/foundation/Log.h"

namespace foundation {

namespace {

constexpr const char* kAppFolder = "twinklenook";

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string userHome() {
    std::string home = env("HOME");
    if (!home.empty()) return home;
    // Used when HOME is unset or empty: the password database first, then /tmp as a last resort.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/tmp";
}

// XDG says relative values are invalid and must be ignored.
std::string xdg(const char* name, const std::string& fallback) {
    const std::string value = env(name);
    // Example: with XDG_DATA_HOME unset and HOME "/home/u", xdg("XDG_DATA_HOME", ".local/share")
    // gives "/home/u/.local/share".
    return !value.empty() && value.front() == '/' ? value : userHome() + "/" + fallback;
}

std::string overrideHome() {
    return env("TWINKLENOOK_HOME");
}

std::string ensured(const std::string& path) {
    // A failure is only logged; the caller still gets the path.
    if (!Directories::createDirectory(path)) logWarning("directories", "cannot create " + path);
    return path;
}

// XDG_PICTURES_DIR normally lives in user-dirs.dirs rather than in the environment.
std::string picturesFromUserDirs() {
    std::ifstream in(xdg("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    std::string line;
    const std::string prefix = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        // Only lines of the exact form XDG_PICTURES_DIR="..." count. A missing file yields no
        // lines and an empty answer.
        if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        // "$HOME/Pictures" becomes userHome() + "/Pictures". A relative result is skipped and
        // later lines are still tried.
        if (value.rfind("$HOME", 0) == 0) value = userHome() + value.substr(5);
        if (!value.empty() && value.front() == '/') return value;
    }
    return {};
}

// A real folder (not a link) owned by this user, closed to others.
bool makePrivateFolderOfUser(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a symlink fails the S_ISDIR test.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    // A folder that is already closed to group and others keeps its mode; otherwise it is set to
    // 0700.
    return (info.st_mode & 077) == 0 || ::chmod(path.c_str(), 0700) == 0;
}

}  // namespace

bool Directories::createDirectory(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // Errors from create_directories are ignored; the existence check alone decides, so a folder
    // that already exists answers true.
    return std::filesystem::is_directory(path, error);
}

std::string Directories::home() {
    const std::string override = overrideHome();
    if (!override.empty()) return ensured(override);
    return ensured(xdg("XDG_DATA_HOME", ".local/share") + "/" + kAppFolder);
}

std::string Directories::documents() {
    return ensured(home() + "/Documents");
}

std::string Directories::caches() {
    const std::string override = overrideHome();
    if (!override.empty()) return ensured(override + "/Library/Caches");
    return ensured(xdg("XDG_CACHE_HOME", ".cache") + "/" + kAppFolder);
}

std::string Directories::library() {
    return ensured(home() + "/Library");
}

// The same folder as library().
std::string Directories::applicationSupport() {
    return library();
}

std::string Directories::config() {
    const std::string override = overrideHome();
    if (!override.empty()) return ensured(override + "/Library/Preferences");
    return ensured(xdg("XDG_CONFIG_HOME", ".config") + "/" + kAppFolder);
}

std::string Directories::defaultsFile() {
    // Creates the config folder but not the file itself.
    return config() + "/defaults.json";
}

std::string Directories::temporary() {
    const std::string override = overrideHome();
    if (!override.empty()) return ensured(override + "/tmp");
    std::string base = env("TMPDIR");
    // A relative TMPDIR is ignored. Trailing slashes are then trimmed, e.g. "/var/tmp//" becomes
    // "/var/tmp", while "/" stays.
    if (base.empty() || base.front() != '/') base = "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // One folder per user id.
    const std::string path = base + "/twinklenook-" + std::to_string(::getuid());
    ::mkdir(path.c_str(), 0700);
    // A shared /tmp lets anyone create our folder first; only one that is ours and private will do.
    if (makePrivateFolderOfUser(path)) return path;
    // Computed only once per process, on the first call that finds the per-user folder unusable;
    // later calls get the same folder whatever the environment then says.
    static const std::string fallback = [&] {
        std::string pattern = path + "-XXXXXX";
        if (::mkdtemp(pattern.data())) {
            logWarning("directories", path + " is not a private folder of this user; using " + pattern);
            return pattern;
        }
        logError("directories", "no private temporary folder in " + base);
        // When mkdtemp fails, the error is logged and the per-user path is answered as it is.
        return path;
    }();
    return fallback;
}

std::string Directories::pictures() {
    const std::string override = overrideHome();
    if (!override.empty()) return ensured(override + "/Pictures");
    std::string path = env("XDG_PICTURES_DIR");
    // Tried in order: the environment, then user-dirs.dirs, then ~/Pictures.
    if (path.empty() || path.front() != '/') path = picturesFromUserDirs();
    if (path.empty()) path = userHome() + "/Pictures";
    return ensured(path);
}

}  // namespace foundation
