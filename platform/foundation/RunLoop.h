#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/foundation/Clock.h"

namespace foundation {

class Timer;

// The main thread's loop: it drains the main queue and fires the timers that are due on the
// process clock. With a manual clock nothing here ever sleeps for time; tests advance the clock.
// Threads: the main thread runs it (run, runUntilIdle, runUntil, and reset between tests); any
// thread may perform, add a timer, stop or wake it. The work queue and the timers are under mutex_.
class RunLoop {
public:
    static RunLoop& main();

    // Runs until stop(); returns at once when stop() was called before.
    void run();
    void stop();
    // Runs queued work and due timers until nothing more is due now; never waits.
    // Answers whether anything ran.
    bool runUntilIdle();
    // Runs work as it arrives until `done` answers true or `timeoutSeconds` of real time pass
    // (a safety net for tests that wait for other threads, not a timing device).
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds = 10);

    // Queues work to run on this loop, in order of submission.
    void perform(std::function<void()> work);
    void addTimer(const std::shared_ptr<Timer>& timer);
    // Time of the earliest valid timer, if any.
    bool nextFireDate(TimeInterval& date) const;
    // Invalidates every timer and drops queued work; tests call it between cases.
    void reset();
    // Wakes a waiting run() so that it rereads the clock (after a manual clock moved), and a loop
    // sleeping in its place so that it looks again (a picture made elsewhere has a new frame).
    void wakeUp();
    // Called on the calling thread whenever work or a timer is added or wakeUp() is called, so that
    // a loop that sleeps somewhere else (waiting for window events) wakes for it; nullptr for none.
    void setWakeUpHandler(std::function<void()> handler);

    std::shared_ptr<Clock> clock() const { return systemClock(); }

private:
    friend class Timer;
    RunLoop() = default;
    bool runOnce();
    bool fireOneDueTimer();
    // Wakes run() and whoever sleeps in its place.
    void notify();
    void removeTimer(const Timer* timer);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> work_;
    // Ordered by fire date, then by scheduling order so equal dates fire first-come first-served.
    std::map<std::pair<TimeInterval, unsigned long long>, std::shared_ptr<Timer>> timers_;
    unsigned long long nextTimerSequence_ = 0;
    bool stopRequested_ = false;
    std::shared_ptr<const std::function<void()>> wakeUpHandler_;
};

// A timer on a run loop. A repeating timer keeps a fixed grid: every fire date is the first
// one plus a whole number of intervals; ticks missed while the loop was busy are skipped.
// The callback runs on its run loop's thread; invalidating and reading it work from any thread
// (the state is under mutex_).
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Callback = std::function<void(Timer&)>;

    // Makes a timer that first fires `interval` seconds from now and adds it to the main run loop.
    static std::shared_ptr<Timer> scheduledTimer(TimeInterval interval, bool repeats, Callback callback);
    // Makes a timer that is not yet on any run loop; RunLoop::addTimer schedules it.
    static std::shared_ptr<Timer> create(TimeInterval interval, bool repeats, Callback callback);

    // Stops the timer for good; safe from any thread, also from within its own callback.
    void invalidate();
    bool isValid() const;
    TimeInterval fireDate() const;
    TimeInterval timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }
    // Runs the callback now without changing the schedule; a one-shot timer is then invalidated.
    void fire();

private:
    friend class RunLoop;
    Timer(TimeInterval interval, bool repeats, Callback callback);

    const TimeInterval interval_;
    const bool repeats_;
    Callback callback_;
    mutable std::mutex mutex_;
    TimeInterval fireDate_ = 0;
    bool valid_ = true;
    RunLoop* runLoop_ = nullptr;
    std::pair<TimeInterval, unsigned long long> key_{0, 0};
};

}  // namespace foundation
