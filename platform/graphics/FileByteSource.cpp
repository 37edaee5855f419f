#include "platform/graphics/FileByteSource.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace graphics {

std::span<const uint8_t> FileByteSource::bytesFrom(uint64_t offset) {
    if (offset >= start_ && offset < start_ + length_)
        return {buffer_.data() + (offset - start_), size_t(start_ + length_ - offset)};
    if (offset >= size_ || failed_) return {};
    // Reading on from the window streams the file; a jump, over a segment or chunk that no one reads or to
    // look ahead, takes only what a few headers need.
    const size_t wanted = offset == start_ + length_ ? kWindow : kGlance;
    const size_t count = size_t(std::min<uint64_t>(wanted, size_ - offset));
    ssize_t n;
    do n = ::pread(fd_, buffer_.data(), count, off_t(offset));
    while (n < 0 && errno == EINTR);
    if (n < 0) failed_ = true;
    if (n <= 0) {
        size_ = offset;
        length_ = 0;
        return {};
    }
    start_ = offset;
    length_ = size_t(n);
    return {buffer_.data(), length_};
}

}  // namespace graphics
