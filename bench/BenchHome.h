#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// A home of the benchmark's own in the temporary folder, made on the first call and removed when the
// program ends, so that a run neither sees the user's album nor leaves its photos behind.
inline const std::string& useBenchHome(const std::string& name) {
    struct Folder {
        std::string path;
        ~Folder() { std::filesystem::remove_all(path); }
    };
    static const Folder home = [&] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("tn-bench-" + name + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) std::abort();
        ::setenv("TWINKLENOOK_HOME", pattern.c_str(), 1);
        return Folder{pattern};
    }();
    return home.path;
}

// The resources of the source tree, unless the caller names others.
inline void useSourceResources() {
    ::setenv("TWINKLENOOK_RESOURCES", TN_TEST_DATA_DIR "/../../resources", /*overwrite=*/0);
}

// Writes `bytes` to `path` and dates it `minute` minutes after a fixed moment, as a photo taken then:
// the album lists newest first by that date.
inline void writeDatedFile(const std::string& path, std::string_view bytes, long minute) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    const timespec times[2] = {{1'700'000'000L + minute * 60L, 0}, {1'700'000'000L + minute * 60L, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}
