#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/DirectoryListing.h"

// One entry of a directory listing: its name inside the listed folder and its modification date
// (seconds since the Unix epoch).
struct FileModDateEntry {
    std::string path;
    double lastModDate = 0;

    // The same entry when both the name and the modification date are.
    bool operator==(const FileModDateEntry&) const = default;
};

// The application's folders, listings sorted by date, folder sizes and byte counts as text.
class CommonFilePath {
public:
    // Kept after the first call (for the TWINKLENOOK_HOME in effect).
    static std::string documentDirectory();
    static std::string cacheDirectory();
    static std::string applicationSupportDirectory();
    static std::string libraryDirectory();
    // Asked at every call.
    static std::string temporaryDirectory();
    static std::string homeDirectory();

    // The folder's entries (not recursive), newest first; nothing when it cannot be listed or is
    // not a folder. An entry whose attributes cannot be read is left out.
    static std::optional<std::vector<FileModDateEntry>> contentsSortedByModDate(const std::string& directory);
    // The same, keeping only the entries `keep` accepts (it sees their kind as well).
    using EntryFilter = std::function<bool(const foundation::DirectoryEntry&)>;
    static std::optional<std::vector<FileModDateEntry>> contentsSortedByModDate(const std::string& directory,
                                                                                const EntryFilter& keep);
    // The sizes of everything below the folder, links followed; 0 for a missing folder.
    static std::uint64_t directorySize(const std::string& directory);
    // "1024 Bytes", "1.0 KB", "10 KB", "1.0 MB", "11 MB".
    static std::string formattedStringWithBytes(std::uint64_t bytes);
};
