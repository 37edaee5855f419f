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
#include "platform/services/FileContentCopy.h"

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

// Creates `target` only where no file has the name, copies the finished temporary file into it and flushes
// it. A copy cut short is removed, since the name was ours alone. Answers 0, or -1 with errno set.
int copyExclusively(const std::string& temporary, const std::string& target) {
    const int from = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return -1;
    struct stat status {};
    const int fd = ::fstat(from, &status) == 0
                       ? ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)
                       : -1;
    int code = errno;
    bool done = false;
    if (fd >= 0) {
        const int64_t copied = copyFileContent(from, fd, int64_t(status.st_size));
        // Nobody else writes the temporary file: a copy that ends short met a file system failing.
        if (copied >= 0 && copied != int64_t(status.st_size)) errno = EIO;
        done = copied == int64_t(status.st_size) && ::fsync(fd) == 0;
        code = errno;
        if (::close(fd) != 0 && done) {
            done = false;
            code = errno;
        }
        if (!done) ::unlink(target.c_str());
    }
    ::close(from);
    errno = code;
    return done ? 0 : -1;
}

// Flushed and closed, written by `write`; on failure nothing is left behind.
foundation::ErrorPtr writeTemporaryFile(const std::string& folder, const std::string& prefix,
                                        const FileContentWriter& write, std::string* temporary) {
    // Made empty and without a flush, which comes once it is filled.
    if (auto error = foundation::writeTemporaryFile(folder, prefix, {}, temporary,
                                                    foundation::Durability::Rebuildable))
        return error;
    const int fd = ::open(temporary->c_str(), O_WRONLY | O_CLOEXEC);
    foundation::ErrorPtr error;
    if (fd < 0) {
        error = foundation::posixError("cannot write", *temporary, errno);
    } else {
        error = write(fd);
        if (!error && ::fsync(fd) != 0) error = foundation::posixError("cannot write", *temporary, errno);
        if (::close(fd) != 0 && !error) error = foundation::posixError("cannot write", *temporary, errno);
    }
    if (error) ::unlink(temporary->c_str());
    return error;
}

enum class Claim { Rename, Link, Copy };

// Moves the finished temporary file under the first free name (see writeNewFile); it is gone afterwards,
// whatever happened.
foundation::ErrorPtr claimNewName(const std::string& temporary, const std::string& folder,
                                  const std::string& stem, const std::string& extension, std::string* path,
                                  const NameClaimCalls& calls) {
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
            result = copyExclusively(temporary, target);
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
    return foundation::posixError("no free name for", candidate(folder, stem, extension, 0), EEXIST);
}

}  // namespace

const NameClaimCalls& NameClaimCalls::system() {
    static const NameClaimCalls calls{&systemRenameNoReplace, &::link};
    return calls;
}

foundation::ErrorPtr writeNewFile(const std::string& folder, const std::string& stem,
                                  const std::string& extension, std::string_view bytes, std::string* path,
                                  const NameClaimCalls& calls) {
    if (path) *path = candidate(folder, stem, extension, 0);
    // Hidden and without the extension, so listings never take it for a picture.
    std::string temporary;
    if (auto error = foundation::writeTemporaryFile(folder, "." + stem + ".", bytes, &temporary))
        return error;
    return claimNewName(temporary, folder, stem, extension, path, calls);
}

foundation::ErrorPtr writeNewFile(const std::string& folder, const std::string& stem,
                                  const std::string& extension, const FileContentWriter& write,
                                  std::string* path, const NameClaimCalls& calls) {
    if (path) *path = candidate(folder, stem, extension, 0);
    std::string temporary;
    if (auto error = writeTemporaryFile(folder, "." + stem + ".", write, &temporary)) return error;
    return claimNewName(temporary, folder, stem, extension, path, calls);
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
