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

int64_t copyThroughBuffer(int from, int to, int64_t offset, int64_t length, CopyFailure* failure) {
    std::vector<char> buffer(size_t(std::min<int64_t>(length - offset, kBufferBytes)));
    while (offset < length) {
        const size_t want = size_t(std::min<int64_t>(length - offset, int64_t(buffer.size())));
        const ssize_t n = ::pread(from, buffer.data(), want, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (failure) *failure = CopyFailure::Reading;
            return -1;
        }
        if (n == 0) break;
        if (!foundation::writeAll(to, std::string_view(buffer.data(), size_t(n)))) {
            if (failure) *failure = CopyFailure::Writing;
            return -1;
        }
        offset += n;
    }
    return offset;
}

}  // namespace

int64_t copyFileContent(int from, int to, int64_t length, CopyFailure* failure) {
    if (failure) *failure = CopyFailure::None;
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
        // Refused (other file systems, a kernel without it, a destination it never writes to), failed,
        // or no byte where the file should have more: some file systems answer so for files they could
        // still read. The buffer takes over: it copies what the kernel would not, and where a file is
        // at fault it tells which, as one error of copy_file_range cannot (EIO, say).
        return copyThroughBuffer(from, to, copied, length, failure);
    }
    return copied;
}

}  // namespace services
