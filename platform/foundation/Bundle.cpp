/*
 * Finds the application's resource folder and message-catalogue folder and answers resource
 * look-ups inside the resource folder. The constructor tries candidates in a fixed order and keeps
 * the first that qualifies: an environment variable, paths beside the running executable, then
 * folders fixed at build time. mainBundle hands out one shared instance. pathForResource builds a
 * relative path from name, extension and subfolder, refuses any that could leave the resource
 * folder, and answers only for an existing regular file.
 */
#include "platform/foundation/Bundle.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/foundation/ProcessWide.h"

#ifndef TN_BUNDLE_VERSION
// Used when the build gives no version, so version() is never empty.
#define TN_BUNDLE_VERSION "0.0.0"
#endif
#ifndef TN_SOURCE_RESOURCES
// An empty build-time folder becomes an empty path, which both candidate searches skip.
#define TN_SOURCE_RESOURCES ""
#endif
#ifndef TN_LOCALE_BUILD_DIR
#define TN_LOCALE_BUILD_DIR ""
#endif

namespace foundation {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCatalogue = "en/LC_MESSAGES/twinklenook.mo";

fs::path executableFolder() {
    std::error_code error;
    // On any failure the folder is empty, and every candidate built from it becomes an empty path,
    // which is skipped.
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : exe.parent_path();
}

bool isFolder(const fs::path& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

// Empty when no candidate exists; pathForResource then answers nothing for every name.
std::string firstFolder(std::initializer_list<fs::path> candidates) {
    for (const auto& candidate : candidates) {
        if (isFolder(candidate)) return candidate.lexically_normal().string();
    }
    return {};
}

}  // namespace

Bundle::Bundle() : version_(TN_BUNDLE_VERSION) {
    const fs::path exeFolder = executableFolder();
    const char* environment = std::getenv("TWINKLENOOK_RESOURCES");
    // An installed binary sits in <prefix>/bin with its data in <prefix>/share.
    resourcePath_ = firstFolder(
        {environment ? fs::path(environment) : fs::path(),
         exeFolder.empty() ? fs::path() : exeFolder / "../share/twinklenook/resources",
         exeFolder.empty() ? fs::path() : exeFolder / "resources", fs::path(TN_SOURCE_RESOURCES)});

    const char* localeEnvironment = std::getenv("TWINKLENOOK_LOCALEDIR");
    // A folder counts only when it actually holds the English catalogue. If none does,
    // localeDirectory_ stays empty.
    for (const fs::path& candidate :
         {localeEnvironment ? fs::path(localeEnvironment) : fs::path(),
          exeFolder.empty() ? fs::path() : exeFolder / "../share/locale", fs::path(TN_LOCALE_BUILD_DIR)}) {
        std::error_code error;
        if (!candidate.empty() && fs::exists(candidate / kCatalogue, error)) {
            localeDirectory_ = candidate.lexically_normal().string();
            break;
        }
    }
}

const Bundle& Bundle::mainBundle() {
    return processWide([] { return Bundle(); });
}

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& extension,
                                                   const std::string& subdirectory) const {
    if (resourcePath_.empty() || name.empty()) return std::nullopt;
    std::string file = name;
    // "icon" with "png" or ".png" both give "icon.png"; an empty extension leaves the name as it
    // is.
    if (!extension.empty()) file += (extension.front() == '.' ? "" : ".") + extension;
    const fs::path relative = fs::path(subdirectory) / file;
    // Resource names come from code and data files; none may climb out of the resource folder.
    for (const auto& part : relative) {
        // Each component is checked, so "a/../b" is refused even though it would stay inside the
        // folder.
        if (part == "..") return std::nullopt;
    }
    // Joining an absolute path would replace resourcePath_ entirely.
    if (relative.is_absolute()) return std::nullopt;
    const fs::path full = fs::path(resourcePath_) / relative;
    std::error_code error;
    // A folder or a missing file gives nothing; an error reads as false.
    if (!fs::is_regular_file(full, error)) return std::nullopt;
    return full.string();
}

}  // namespace foundation
