#include "platform/services/ExclusiveFile.h"

#include "platform/foundation/Clock.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace services {

namespace {

constexpr int kMaximumSuffix = 10000;

foundation::ErrorPtr posixError(const std::string& what, const std::string& path, int code) {
    return foundation::makeError("NSPOSIXErrorDomain", code, what + " " + path + ": " + std::strerror(code));
}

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

std::string candidate(const std::string& folder, const std::string& stem, const std::string& extension, int n) {
    std::string name = n == 0 ? stem : stem + "_" + std::to_string(n);
    if (!extension.empty()) name += "." + extension;
    return folder + "/" + name;
}

}  // namespace

foundation::ErrorPtr writeNewFile(const std::string& folder, const std::string& stem, const std::string& extension,
                                  std::string_view bytes, std::string* path) {
    const std::string first = candidate(folder, stem, extension, 0);
    if (path) *path = first;

    // Hidden and without the extension, so listings never take it for a picture.
    std::string temporary = folder + "/." + stem + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return posixError("cannot create a file in", folder, errno);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return posixError("cannot write", first, code);
    }
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return posixError("cannot write", first, code);
    }

    // link() fails with EEXIST instead of replacing, which is what makes the name ours alone.
    for (int n = 0; n < kMaximumSuffix; ++n) {
        const std::string target = candidate(folder, stem, extension, n);
        if (::link(temporary.c_str(), target.c_str()) == 0) {
            ::unlink(temporary.c_str());
            if (path) *path = target;
            const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            if (folderFd >= 0) {
                ::fsync(folderFd);
                ::close(folderFd);
            }
            return nullptr;
        }
        if (errno != EEXIST) {
            const int code = errno;
            ::unlink(temporary.c_str());
            return posixError("cannot create", target, code);
        }
    }
    ::unlink(temporary.c_str());
    return posixError("no free name for", first, EEXIST);
}

std::string currentTimestamp() {
    const double now = foundation::wallTimeNow();
    const double whole = std::floor(now);
    const int millis = std::min(999, int((now - whole) * 1000));
    const std::time_t seconds = static_cast<std::time_t>(whole);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local);
    char result[64];
    std::snprintf(result, sizeof result, "%s_%03d", text, millis);
    return result;
}

}  // namespace services
