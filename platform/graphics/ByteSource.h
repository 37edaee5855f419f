#pragma once

#include <cstdint>
#include <span>

namespace graphics {

// The bytes of a picture file, handed out a window at a time: a file read through a small buffer, or
// bytes already in memory. Walkers over a file's layout read through it, so that one walk serves both.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The file's size; nothing at or past it is asked for.
    virtual uint64_t size() const = 0;
    // Bytes from `offset` on: at least one unless the file ends there (or cannot be read). Valid until the
    // next call.
    virtual std::span<const uint8_t> bytesFrom(uint64_t offset) = 0;
};

// Bytes in memory.
class MemoryByteSource : public ByteSource {
public:
    explicit MemoryByteSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    std::span<const uint8_t> bytesFrom(uint64_t offset) override {
        return offset < bytes_.size() ? bytes_.subspan(size_t(offset)) : std::span<const uint8_t>{};
    }

private:
    std::span<const uint8_t> bytes_;
};

}  // namespace graphics
