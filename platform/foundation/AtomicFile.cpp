#include "platform/foundation/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/foundation/Directories.h"

namespace foundation {

namespace {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

ErrorPtr posixError(const std::string& what, const std::string& path, int code) {
    return makeError("NSPOSIXErrorDomain", code, what + " " + path + ": " + std::strerror(code));
}

ErrorPtr writeTemporaryFile(const std::string& folder, const std::string& prefix, std::string_view bytes,
                            std::string* temporaryPath) {
    std::string temporary = folder + "/" + prefix + "XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return posixError("cannot create a temporary file in", folder, errno);
    // mkstemp makes the file private; a settings or photo file is as readable as any other.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);

    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return posixError("cannot write", temporary, code);
    }
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return posixError("cannot write", temporary, code);
    }
    *temporaryPath = temporary;
    return nullptr;
}

void syncFolder(const std::string& folder) {
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

ErrorPtr writeFileAtomically(const std::string& path, std::string_view bytes) {
    const std::filesystem::path target(path);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    if (!Directories::createDirectory(folder))
        return posixError("cannot create the folder of", path, ENOTDIR);

    std::string temporary;
    if (auto error = writeTemporaryFile(folder, target.filename().string() + ".", bytes, &temporary)) return error;
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return posixError("cannot replace", path, code);
    }
    syncFolder(folder);
    return nullptr;
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return bytes.str();
}

}  // namespace foundation
