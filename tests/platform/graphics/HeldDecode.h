#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <initializer_list>
#include <mutex>
#include <thread>

#include "platform/graphics/DecodeMemoryBudget.h"

namespace graphics::testing {

// A decode on its own thread that reserves, may grow when told to, and holds its memory until told to
// finish. Tests await it by the budget's own counts, never by time.
class HeldDecode {
public:
    HeldDecode(DecodeMemoryBudget& budget, size_t bytes, size_t mayGrowBy = 0,
               DecodeMemoryBudget::Priority priority = DecodeMemoryBudget::Priority::Background) {
        thread_ = std::thread([this, &budget, bytes, mayGrowBy, priority] {
            DecodeMemoryBudget::Scope memory(budget, priority);
            memory.reserve(bytes, 0, mayGrowBy);
            started_ = true;
            std::unique_lock lock(mutex_);
            for (;;) {
                changed_.wait(lock, [&] { return finishing_ || toGrow_ > 0; });
                if (finishing_) break;
                grown_ = memory.grow(toGrow_);
                toGrow_ = 0;
                changed_.notify_all();
            }
        });
    }
    ~HeldDecode() { finish(); }
    HeldDecode(const HeldDecode&) = delete;
    HeldDecode& operator=(const HeldDecode&) = delete;

    bool started() const { return started_; }
    // On the decode's own thread; returns once it has grown, or was refused.
    bool grow(size_t bytes) {
        std::unique_lock lock(mutex_);
        toGrow_ = bytes;
        changed_.notify_all();
        changed_.wait(lock, [&] { return toGrow_ == 0; });
        return grown_;
    }
    // From any thread, any number of times.
    void finish() {
        std::call_once(finishOnce_, [this] {
            {
                std::lock_guard lock(mutex_);
                finishing_ = true;
            }
            changed_.notify_all();
            thread_.join();
        });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t toGrow_ = 0;
    bool grown_ = false;
    bool finishing_ = false;
    std::once_flag finishOnce_;
    std::atomic<bool> started_ = false;
    std::thread thread_;
};

// Finishes each decode once it has started, those that wait after those that hold what they wait for,
// so that a test that went wrong still ends rather than join a decode that waits for one joined after it.
inline void finishAll(std::initializer_list<HeldDecode*> decodes) {
    for (bool waiting = true; waiting;) {
        waiting = false;
        for (HeldDecode* decode : decodes) {
            if (decode->started()) {
                decode->finish();
            } else {
                waiting = true;
                std::this_thread::yield();
            }
        }
    }
}

}  // namespace graphics::testing
