#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/gpu/GlQueue.h"

namespace imaging::test {

// A job that holds the GL queue, as filtering a full-resolution still or rendering a frame does,
// until the test lets it go. Letting go by itself after a long while only keeps a broken build from
// hanging the run.
class QueueHolder {
public:
    explicit QueueHolder(std::function<void()> work = {}) {
        gpu::GlQueue::shared().runAsync([this, work = std::move(work)] {
            if (work) work();
            std::unique_lock lock(mutex_);
            holding_ = true;
            changed_.notify_all();
            releasedInTime_ = changed_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
            holding_ = false;
            changed_.notify_all();
        });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return holding_; });
    }
    ~QueueHolder() { release(); }
    // Answers whether the job was still waiting for us, that is whether we got here in time.
    bool release() {
        std::unique_lock lock(mutex_);
        released_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !holding_; });
        return releasedInTime_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    bool released_ = false;
    bool releasedInTime_ = false;
};

}  // namespace imaging::test
