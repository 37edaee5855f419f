/*
 * Runs camera still jobs on a dedicated thread and answers each still request that misses its
 * deadline with an error. Callers post jobs and register pending completions under one mutex.
 * run() is the thread's loop: it drains jobs first, then sleeps until the earliest deadline or a
 * notify. When a deadline passes, it turns that request into a failing job. A completion taken
 * with takePending is out of the deadline scan and must be answered by whoever took it.
 */
#include "platform/media/StillQueue.h"

#include <algorithm>

#include "platform/foundation/Error.h"

namespace media {

namespace {
constexpr const char* kDomain = "media.camera";
}

void StillQueue::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    // Notified after the lock is released, so the woken thread does not block on the mutex
    // straight away.
    cv_.notify_all();
}

void StillQueue::addPending(Completion completion) {
    {
        std::lock_guard lock(mutex_);
        // The deadline starts counting at registration. A request added at t=0 fails at t=10 s
        // unless it is taken first.
        pending_.push_back({std::move(completion), Clock::now() + kTimeout});
    }
    cv_.notify_all();
}

// Only the completions are moved out and the deadlines are dropped, so these requests can no
// longer time out. The caller now owns answering them.
std::vector<StillQueue::Completion> StillQueue::takePending() {
    std::vector<Completion> taken;
    std::lock_guard lock(mutex_);
    for (auto& p : pending_) taken.push_back(std::move(p.completion));
    pending_.clear();
    return taken;
}

void StillQueue::fail(Completion completion, int code, const std::string& text) {
    // The error is delivered on the queue thread as an ordinary job, after the jobs already
    // posted, not on the caller's thread.
    post([completion = std::move(completion), code, text] {
        completion(nullptr, foundation::makeError(kDomain, code, text));
    });
}

void StillQueue::failPending(int code, const std::string& text) {
    // Taking first means no failed request can also be answered by a timeout.
    for (auto& c : takePending()) fail(std::move(c), code, text);
}

void StillQueue::quit() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    cv_.notify_all();
}

// Pending jobs run before quit is honoured, so work posted before quit() still runs. Requests
// still pending at quit get no answer.
void StillQueue::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!jobs_.empty()) {
            {
                auto job = std::move(jobs_.front());
                jobs_.pop_front();
                // The lock is released while the job runs so that it may post, add or take
                // requests without deadlocking.
                lock.unlock();
                job();
            }  // the job and whatever it held are gone before the lock is taken again
            lock.lock();
            continue;
        }
        if (quit_) return;
        if (pending_.empty()) {
            cv_.wait(lock);
            continue;
        }
        // pending_ is in insertion order, not deadline order, so the earliest deadline is found by
        // a full scan.
        auto earliest = pending_.front().deadline;
        for (const auto& p : pending_) earliest = std::min(earliest, p.deadline);
        if (Clock::now() < earliest) {
            // A notify wakes this early; the loop then rechecks jobs, quit and a possibly earlier
            // new deadline.
            cv_.wait_until(lock, earliest);
            continue;
        }
        const auto now = Clock::now();
        // Only overdue entries leave. With deadlines at 10 s and 13 s, a wake at 10 s fails the
        // first and the loop then waits until 13 s.
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->deadline > now) {
                ++it;
                continue;
            }
            // The error is queued behind existing jobs rather than called here, so it runs with
            // the lock released like any job.
            jobs_.push_back([completion = std::move(it->completion)] {
                completion(nullptr, foundation::makeError(kDomain, 24, "The camera delivered no picture."));
            });
            it = pending_.erase(it);
        }
    }
}

}  // namespace media
