/*
 * Makes a uniquely named folder under the system temporary folder and writes files into it. On
 * destruction it gives the owner full permission on the folder and each folder inside it, then
 * removes the whole tree, because a folder without write permission cannot have its entries
 * deleted. A moved-from object holds an empty path, which the destructor takes as nothing to
 * remove.
 */
#include "platform/foundation/testing/TemporaryFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace foundation::testing {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp rewrites the six X characters inside the buffer itself, so on success `pattern`
    // already holds the created folder's path.
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    path_ = pattern;
}

TemporaryFolder::TemporaryFolder(TemporaryFolder&& other) noexcept : path_(std::move(other.path_)) {
    other.path_.clear();
}

TemporaryFolder::~TemporaryFolder() {
    if (path_.empty()) return;
    // A folder a test took the write permission from cannot be emptied until it has it back.
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    std::error_code walking;
    // The walk stops at its first error, and symlinked folders are skipped so no permission
    // outside the tree is changed.
    for (auto it = fs::recursive_directory_iterator(path_, walking);
         !walking && it != fs::recursive_directory_iterator(); it.increment(walking)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ignored);
}

std::string TemporaryFolder::write(const std::string& name, std::span<const uint8_t> bytes) const {
    const std::string path = file(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

}  // namespace foundation::testing
