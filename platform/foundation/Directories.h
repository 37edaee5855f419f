#pragma once

#include <string>

namespace foundation {

// Where a running application keeps its files: the XDG base directories, or one folder named by
// TWINKLENOOK_HOME. Each call reads the environment and creates the folder when it is missing.
class Directories {
public:
    static std::string home();
    static std::string documents();
    static std::string caches();
    static std::string library();
    static std::string applicationSupport();
    static std::string config();
    static std::string temporary();
    // The user's pictures folder, where photo-library albums live.
    static std::string pictures();
    // The user defaults' file inside config().
    static std::string defaultsFile();

    // Creates `path` and its parents; answers false when it is not a folder afterwards.
    static bool createDirectory(const std::string& path);
};

}  // namespace foundation
