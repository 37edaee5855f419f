#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace gpu {

// CPU buffers for read-back images. A buffer goes back to the pool when the last image holding
// it lets go, and the next read-back of the same size takes it again: touching fresh pages for a
// full-resolution still costs more than reading the pixels. Bounded; safe from any thread.
class PixelBufferPool {
public:
    // A buffer of `bytes` with undefined contents.
    static std::shared_ptr<uint8_t> acquire(size_t bytes);
    // Frees every kept buffer.
    static void purge();
};

}  // namespace gpu
