#include "platform/services/ExclusiveFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"

namespace services {

namespace {

constexpr int kMaximumSuffix = 10000;

std::string candidate(const std::string& folder, const std::string& stem, const std::string& extension,
                      int n) {
    std::string name = n == 0 ? stem : stem + "_" + std::to_string(n);
    if (!extension.empty()) name += "." + extension;
    return folder + "/" + name;
}

// "." + stem + "." + random suffix, as writeNewFile names its temporary files.
bool isTemporaryName(const std::string& name) {
    const size_t suffixLength = foundation::kTemporarySuffixLength;
    if (name.size() < 3 + suffixLength || name[0] != '.' || name[1] == '.') return false;
    if (name[name.size() - suffixLength - 1] != '.') return false;
    return std::all_of(name.end() - long(suffixLength), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

int systemRenameNoReplace(const char* from, const char* to) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

// How a file system says it cannot do a call at all, as opposed to failing it this once.
bool isUnsupported(int code) {
    return code == EINVAL || code == ENOSYS || code == EOPNOTSUPP;
}

// Creates `target` only where no file has the name, writes `bytes` into it and flushes it. A copy cut
// short is removed, since the name was ours alone. Answers 0, or -1 with errno set.
int writeExclusively(const std::string& target, std::string_view bytes) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    const auto fail = [&](bool open) {
        const int code = errno;
        if (open) ::close(fd);
        ::unlink(target.c_str());
        errno = code;
        return -1;
    };
    if (!foundation::writeAll(fd, bytes) || ::fsync(fd) != 0) return fail(true);
    if (::close(fd) != 0) return fail(false);
    return 0;
}

enum class Claim { Rename, Link, Copy };

}  // namespace

const NameClaimCalls& NameClaimCalls::system() {
    static const NameClaimCalls calls{&systemRenameNoReplace, &::link};
    return calls;
}

foundation::ErrorPtr writeNewFile(const std::string& folder, const std::string& stem,
                                  const std::string& extension, std::string_view bytes, std::string* path,
                                  const NameClaimCalls& calls) {
    const std::string first = candidate(folder, stem, extension, 0);
    if (path) *path = first;

    // Hidden and without the extension, so listings never take it for a picture.
    std::string temporary;
    if (auto error = foundation::writeTemporaryFile(folder, "." + stem + ".", bytes, &temporary))
        return error;

    // Every way fails with EEXIST instead of replacing, which is what makes the name ours alone. The
    // rename is tried first because vfat and exFAT, the file systems of memory cards, have no hard links;
    // link() serves file systems that cannot rename this way. Memory cards mounted through FUSE can do
    // neither, and take a copy made under a name created exclusively.
    Claim claim = Claim::Rename;
    for (int n = 0; n < kMaximumSuffix; ++n) {
        const std::string target = candidate(folder, stem, extension, n);
        int result = -1;
        if (claim == Claim::Rename) {
            result = calls.renameNoReplace(temporary.c_str(), target.c_str());
            if (result != 0 && isUnsupported(errno)) claim = Claim::Link;
        }
        if (claim == Claim::Link) {
            result = calls.link(temporary.c_str(), target.c_str());
            if (result == 0) ::unlink(temporary.c_str());
            if (result != 0 && (errno == EPERM || isUnsupported(errno))) claim = Claim::Copy;
        }
        if (claim == Claim::Copy) {
            result = writeExclusively(target, bytes);
            if (result == 0) ::unlink(temporary.c_str());
        }
        if (result == 0) {
            if (path) *path = target;
            foundation::syncFolder(folder);
            return nullptr;
        }
        if (errno != EEXIST) {
            const int code = errno;
            ::unlink(temporary.c_str());
            return foundation::posixError("cannot create", target, code);
        }
    }
    ::unlink(temporary.c_str());
    return foundation::posixError("no free name for", first, EEXIST);
}

int removeStaleTemporaryFiles(const std::string& folder, double now, double minimumAge) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return 0;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing))
        if (isTemporaryName(entry->d_name)) names.push_back(entry->d_name);
    ::closedir(listing);

    int removed = 0;
    for (const auto& name : names) {
        const std::string path = folder + "/" + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        const double modified = double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) * 1e-9;
        if (now - modified < minimumAge) continue;
        if (::unlink(path.c_str()) == 0) {
            ++removed;
            foundation::logInfo("files", "removed " + path + ", left by a write that was cut short");
        }
    }
    return removed;
}

}  // namespace services
