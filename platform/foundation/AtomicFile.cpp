#include "platform/foundation/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/foundation/Directories.h"

namespace foundation {

namespace {

constexpr int kNameAttempts = 100;

// Letters and digits, as mkstemp picks them, so every temporary name keeps one shape.
std::string randomNameSuffix() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
    std::string suffix(kTemporarySuffixLength, 'X');
    for (char& c : suffix) c = kAlphabet[pick(generator)];
    return suffix;
}

}  // namespace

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

ErrorPtr posixError(const std::string& what, const std::string& path, int code) {
    return makeError(kPosixErrorDomain, code, what + " " + path + ": " + std::strerror(code));
}

ErrorPtr writeTemporaryFile(const std::string& folder, const std::string& prefix, std::string_view bytes,
                            std::string* temporaryPath, Durability durability) {
    // Not mkstemp: it makes the file private, and widening that afterwards needs the umask, which can
    // only be read by setting it, a race with every other thread that creates a file. open() with the
    // usual mode lets the kernel apply the mask.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        temporary = folder + "/" + prefix + randomNameSuffix();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return posixError("cannot create a temporary file in", folder, errno);

    if (!writeAll(fd, bytes) || (durability == Durability::Synced && ::fsync(fd) != 0)) {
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

ErrorPtr writeFileAtomically(const std::string& path, std::string_view bytes, Durability durability) {
    const std::filesystem::path target(path);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    if (!Directories::createDirectory(folder))
        return posixError("cannot create the folder of", path, ENOTDIR);

    std::string temporary;
    if (auto error =
            writeTemporaryFile(folder, target.filename().string() + ".", bytes, &temporary, durability))
        return error;
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return posixError("cannot replace", path, code);
    }
    if (durability == Durability::Synced) syncFolder(folder);
    return nullptr;
}

std::optional<std::string> readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    // A plain file is read into one buffer of the size it has now, and no further: a buffer that doubles as
    // it fills holds up to twice a large file, and a file that grows meanwhile would be read without end.
    // Anything else (a pipe) has no size to go by and is read to its end.
    const bool plain = S_ISREG(status.st_mode);
    std::string bytes(plain ? size_t(status.st_size) : 64 * 1024, '\0');
    size_t filled = 0;
    while (true) {
        if (filled == bytes.size()) {
            if (plain) break;
            bytes.resize(bytes.size() * 2);
        }
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        filled += size_t(n);
    }
    ::close(fd);
    bytes.resize(filled);
    return bytes;
}

}  // namespace foundation
