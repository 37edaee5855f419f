#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics/ByteSource.h"

namespace graphics {

// An open file through a small window, never past the size it had when opened: a file that grows meanwhile
// is read as it was, one that shrinks simply ends sooner. Several windows may read one file side by side,
// each with its own buffer. The descriptor stays its opener's. Used by one thread.
class FileByteSource : public ByteSource {
public:
    FileByteSource(int fd, uint64_t size) : fd_(fd), size_(size) {}

    // Whether a read failed (the file then ends where it failed).
    bool failed() const { return failed_; }

    uint64_t size() const override { return size_; }
    std::span<const uint8_t> bytesFrom(uint64_t offset) override;

private:
    static constexpr size_t kWindow = 64 * 1024;
    static constexpr size_t kGlance = 4 * 1024;
    int fd_;
    uint64_t size_;
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(kWindow);
    uint64_t start_ = 0;  // of the window
    size_t length_ = 0;
    bool failed_ = false;
};

}  // namespace graphics
