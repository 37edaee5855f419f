#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/CameraDevice.h"

namespace media {

// Hands a camera's stills to their callers on a thread of its own, and answers with an error the
// requests whose picture never came. Shared with that thread, so the camera may be let go from
// inside a still completion while the thread finishes.
class StillQueue {
public:
    using Completion = CameraDevice::StillCompletion;
    using Clock = std::chrono::steady_clock;

    // A running camera delivers many frames a second; a still that has not come by then never will.
    static constexpr std::chrono::seconds kTimeout{10};

    void post(std::function<void()> job);
    void addPending(Completion completion);
    std::vector<Completion> takePending();
    void fail(Completion completion, int code, const std::string& text);
    void failPending(int code, const std::string& text);
    void quit();
    // The thread's body: runs jobs in order until quit, answering overdue requests on the way.
    void run();

private:
    struct Pending {
        Completion completion;
        Clock::time_point deadline;
    };

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    std::vector<Pending> pending_;
    bool quit_ = false;
};

}  // namespace media
