#pragma once

#include <optional>
#include <string>

namespace foundation {

// The application's read-only resources and identity. Resources are looked up in
// TWINKLENOOK_RESOURCES, next to the installed binary (share/twinklenook/resources) and in the
// source tree, in that order.
class Bundle {
public:
    static const Bundle& mainBundle();

    // The resource folder in use.
    const std::string& resourcePath() const { return resourcePath_; }
    // Full path of `name`.`extension` (extension may be empty, or part of name), optionally in a
    // subfolder; nothing when there is no such file.
    std::optional<std::string> pathForResource(const std::string& name, const std::string& extension = {},
                                               const std::string& subdirectory = {}) const;
    // The build's version, e.g. "0.1.0".
    const std::string& version() const { return version_; }
    // The folder holding compiled message catalogues (<dir>/<lang>/LC_MESSAGES/<domain>.mo).
    const std::string& localeDirectory() const { return localeDirectory_; }

private:
    Bundle();
    std::string resourcePath_;
    std::string version_;
    std::string localeDirectory_;
};

}  // namespace foundation
