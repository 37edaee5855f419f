#include "platform/services/GLibMainContextPump.h"

#include <glib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Thread.h"
#include "platform/foundation/ThreadChecks.h"

namespace services {

namespace {

// Rounds of ready sources dispatched in one turn before the rest waits for the next turn, so a
// busy page cannot starve our own queue.
constexpr int kRoundsPerTurn = 8;

class Pump {
public:
    static Pump& shared() {
        // Never destroyed: the helper may still be polling while the process exits.
        static Pump* pump = new Pump();
        return *pump;
    }

    void start() {
        if (started_) return;
        started_ = true;
        context_ = g_main_context_default();
        g_main_context_acquire(context_);
        wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        foundation::startThread([this] { helperLoop(); }).detach();
        turn();
    }

    void kick() {
        if (!started_) return;
        State state;
        {
            std::lock_guard lock(mutex_);
            state = state_;
        }
        if (state == State::Polling) {
            const uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
        } else if (state == State::Posted) {
            // The queued turn may have been dropped (tests clear the main queue); queue another,
            // a second one finds nothing to do.
            postTurn();
        }
    }

private:
    enum class State { Preparing, Polling, Posted };

    void postTurn() {
        foundation::dispatch::mainQueue().async([this] {
            // Inside a GLib callback that pumps our queue the context is busy: wait for it.
            if (dispatching_) return postTurn();
            {
                std::lock_guard lock(mutex_);
                if (state_ != State::Posted) return;
                state_ = State::Preparing;
                fds_ = polled_;
            }
            dispatching_ = true;
            g_main_context_check(context_, maxPriority_, fds_.data(), int(fds_.size()));
            g_main_context_dispatch(context_);
            dispatching_ = false;
            turn();
        });
    }

    // Prepares the next wait; sources already due are dispatched at once, a few rounds at most.
    void turn() {
        for (int round = 0;; ++round) {
            g_main_context_prepare(context_, &maxPriority_);
            gint timeout = -1;
            int needed = int(fds_.size());
            do {
                fds_.resize(size_t(needed));
                needed =
                    g_main_context_query(context_, maxPriority_, &timeout, fds_.data(), int(fds_.size()));
            } while (needed > int(fds_.size()));
            fds_.resize(size_t(needed));
            if (timeout != 0 || round >= kRoundsPerTurn) {
                std::lock_guard lock(mutex_);
                polled_ = fds_;
                timeout_ = round >= kRoundsPerTurn ? 0 : timeout;
                state_ = State::Polling;
                wake_.notify_all();
                return;
            }
            std::vector<pollfd> now(fds_.size());
            for (size_t i = 0; i < fds_.size(); ++i) now[i] = {fds_[i].fd, short(fds_[i].events), 0};
            ::poll(now.data(), now.size(), 0);
            for (size_t i = 0; i < fds_.size(); ++i) fds_[i].revents = ushort(now[i].revents);
            dispatching_ = true;
            g_main_context_check(context_, maxPriority_, fds_.data(), int(fds_.size()));
            g_main_context_dispatch(context_);
            dispatching_ = false;
        }
    }

    void helperLoop() {
        while (true) {
            std::vector<GPollFD> fds;
            int timeout = -1;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return state_ == State::Polling; });
                fds = polled_;
                timeout = timeout_;
            }
            std::vector<pollfd> waiting(fds.size() + 1);
            for (size_t i = 0; i < fds.size(); ++i) waiting[i] = {fds[i].fd, short(fds[i].events), 0};
            waiting.back() = {wakeFd_, POLLIN, 0};
            int ready;
            do {
                ready = ::poll(waiting.data(), waiting.size(), timeout);
            } while (ready < 0 && errno == EINTR);
            if (waiting.back().revents & POLLIN) {
                uint64_t count = 0;
                [[maybe_unused]] const auto read = ::read(wakeFd_, &count, sizeof count);
            }
            for (size_t i = 0; i < fds.size(); ++i) fds[i].revents = ushort(waiting[i].revents);
            {
                std::lock_guard lock(mutex_);
                polled_ = std::move(fds);
                state_ = State::Posted;
            }
            postTurn();
        }
    }

    bool started_ = false;
    bool dispatching_ = false;
    GMainContext* context_ = nullptr;
    gint maxPriority_ = 0;
    std::vector<GPollFD> fds_;  // main thread's
    int wakeFd_ = -1;

    std::mutex mutex_;  // guards what the helper shares
    std::condition_variable wake_;
    State state_ = State::Preparing;
    std::vector<GPollFD> polled_;
    int timeout_ = -1;
};

}  // namespace

void GLibMainContextPump::start() {
    foundation::assertMainThread();
    Pump::shared().start();
}

void GLibMainContextPump::kick() {
    foundation::assertMainThread();
    Pump::shared().kick();
}

}  // namespace services
