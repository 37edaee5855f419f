/*
 * Lists one folder. It opens the folder as a descriptor, reads its names through a directory
 * stream on that descriptor, and stats each name relative to it without following links. "." and
 * ".." are skipped, and so is any entry whose stat fails.
 */
#include "platform/foundation/DirectoryListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace foundation {

std::optional<std::vector<DirectoryEntry>> DirectoryListing::read(const std::string& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    // On success the stream owns the descriptor; on failure it is closed here.
    DIR* stream = ::fdopendir(descriptor);
    if (!stream) {
        ::close(descriptor);
        return std::nullopt;
    }
    std::vector<DirectoryEntry> entries;
    while (const dirent* entry = ::readdir(stream)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        struct stat info {};
        // AT_SYMLINK_NOFOLLOW reports a link's own attributes, so a link to a file is not counted
        // as a regular file.
        if (::fstatat(descriptor, name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        entries.push_back(
            {name, double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) * 1e-9, S_ISREG(info.st_mode)});
    }
    ::closedir(stream);  // closes the descriptor too
    return entries;
}

}  // namespace foundation
