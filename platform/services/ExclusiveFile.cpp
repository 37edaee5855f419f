#include "platform/services/ExclusiveFile.h"

#include "platform/foundation/AtomicFile.h"

#include <cerrno>
#include <unistd.h>

namespace services {

namespace {

constexpr int kMaximumSuffix = 10000;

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
    std::string temporary;
    if (auto error = foundation::writeTemporaryFile(folder, "." + stem + ".", bytes, &temporary)) return error;

    // link() fails with EEXIST instead of replacing, which is what makes the name ours alone.
    for (int n = 0; n < kMaximumSuffix; ++n) {
        const std::string target = candidate(folder, stem, extension, n);
        if (::link(temporary.c_str(), target.c_str()) == 0) {
            ::unlink(temporary.c_str());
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

}  // namespace services
