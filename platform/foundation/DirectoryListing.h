#pragma once

#include <optional>
#include <string>
#include <vector>

namespace foundation {

// One entry of a folder, with its own attributes (a link's, not its target's).
struct DirectoryEntry {
    std::string name;
    double modificationDate = 0;  // seconds since the Unix epoch
    bool isRegularFile = false;
};

// The entries of one folder ("." and ".." left out), in the folder's own order. The folder is read
// once and each entry's attributes are read relative to the open folder, so a listing of thousands
// of files costs one pass and no path look-ups. Nothing when the folder cannot be opened; an entry
// whose attributes cannot be read (removed meanwhile) is left out.
class DirectoryListing {
public:
    static std::optional<std::vector<DirectoryEntry>> read(const std::string& folder);
};

}  // namespace foundation
