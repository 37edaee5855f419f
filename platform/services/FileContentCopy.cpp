#include "platform/services/FileContentCopy.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "platform/foundation/AtomicFile.h"

namespace services {

namespace {

constexpr size_t kBufferBytes = 1 << 20;

// How copy_file_range says it cannot copy between these two files at all (other file systems, a kernel
// without it, a file system that has no such operation), as opposed to failing this once.
bool cannotCopyInKernel(int code) {
    return code == EXDEV || code == EINVAL || code == ENOSYS || code == EOPNOTSUPP || code == EBADF;
}

int64_t copyThroughBuffer(int from, int to, int64_t offset, int64_t length) {
    std::vector<char> buffer(size_t(std::min<int64_t>(length - offset, kBufferBytes)));
    while (offset < length) {
        const size_t want = size_t(std::min<int64_t>(length - offset, int64_t(buffer.size())));
        const ssize_t n = ::pread(from, buffer.data(), want, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        if (!foundation::writeAll(to, std::string_view(buffer.data(), size_t(n)))) return -1;
        offset += n;
    }
    return offset;
}

}  // namespace

int64_t copyFileContent(int from, int to, int64_t length) {
    int64_t copied = 0;
    while (copied < length) {
        loff_t in = loff_t(copied);
        const ssize_t n = ::copy_file_range(from, &in, to, nullptr,
                                            size_t(std::min<int64_t>(length - copied, 1L << 30)), 0);
        if (n > 0) {
            copied += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && !cannotCopyInKernel(errno)) return -1;
        // Refused, or no byte where the file should have more: some file systems answer so for files
        // they could still read. The buffer takes over and says which it was.
        return copyThroughBuffer(from, to, copied, length);
    }
    return copied;
}

}  // namespace services
