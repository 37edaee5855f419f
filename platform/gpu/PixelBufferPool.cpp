/*
 * Keeps freed read-back buffers in a process-wide list, reused only by an acquire of exactly the
 * same byte count. Each acquired pointer's deleter hands its buffer to giveBack, which evicts
 * oldest first while the kept total exceeds kLimitBytes.
 */
#include "platform/gpu/PixelBufferPool.h"

#include <deque>
#include <mutex>

namespace gpu {

namespace {

constexpr size_t kLimitBytes = size_t(96) << 20;

struct Kept {
    size_t bytes;
    uint8_t* data;
};

std::mutex& poolMutex() {
    // Allocated and never destroyed, so deleters running during exit still find the mutex.
    static auto* mutex = new std::mutex();
    return *mutex;
}

std::deque<Kept>& kept() {
    static auto* buffers = new std::deque<Kept>();
    return *buffers;
}

// Guarded by poolMutex(); equals the sum of the bytes in kept().
size_t keptBytes = 0;

void giveBack(uint8_t* data, size_t bytes) {
    // A buffer bigger than the whole limit could never be kept, so it is freed at once.
    if (bytes > kLimitBytes) {
        delete[] data;
        return;
    }
    std::lock_guard lock(poolMutex());
    kept().push_back({bytes, data});
    keptBytes += bytes;
    while (keptBytes > kLimitBytes) {
        keptBytes -= kept().front().bytes;
        delete[] kept().front().data;
        kept().pop_front();
    }
}

}  // namespace

std::shared_ptr<uint8_t> PixelBufferPool::acquire(size_t bytes) {
    uint8_t* data = nullptr;
    {
        std::lock_guard lock(poolMutex());
        for (auto it = kept().begin(); it != kept().end(); ++it) {
            if (it->bytes == bytes) {
                data = it->data;
                keptBytes -= bytes;
                kept().erase(it);
                break;
            }
        }
    }
    // A zero-byte request still gets a one-byte allocation, so the pointer is never null.
    if (!data) data = new uint8_t[bytes > 0 ? bytes : 1];
    return std::shared_ptr<uint8_t>(data, [bytes](uint8_t* p) { giveBack(p, bytes); });
}

void PixelBufferPool::purge() {
    std::lock_guard lock(poolMutex());
    for (auto& k : kept()) delete[] k.data;
    kept().clear();
    keptBytes = 0;
}

}  // namespace gpu
