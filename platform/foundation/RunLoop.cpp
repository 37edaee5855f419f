#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace foundation {

namespace {
// A zero interval would make a repeating timer fire forever within one pass.
constexpr TimeInterval kMinimumInterval = 0.0001;
}  // namespace

RunLoop& RunLoop::main() {
    // Never destroyed: blocks queued from other threads may arrive during process exit.
    static RunLoop* loop = new RunLoop();
    return *loop;
}

void RunLoop::perform(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
    }
    notify();
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer) {
    if (!timer) return;
    {
        std::lock_guard lock(mutex_);
        std::lock_guard timerLock(timer->mutex_);
        if (!timer->valid_ || timer->runLoop_) return;
        timer->runLoop_ = this;
        timer->key_ = {timer->fireDate_, nextTimerSequence_++};
        timers_.emplace(timer->key_, timer);
    }
    notify();
}

void RunLoop::removeTimer(const Timer* timer) {
    std::lock_guard lock(mutex_);
    const auto it = timers_.find(timer->key_);
    if (it != timers_.end() && it->second.get() == timer) timers_.erase(it);
}

bool RunLoop::nextFireDate(TimeInterval& date) const {
    std::lock_guard lock(mutex_);
    if (timers_.empty()) return false;
    date = timers_.begin()->first.first;
    return true;
}

bool RunLoop::fireOneDueTimer() {
    std::shared_ptr<Timer> timer;
    const TimeInterval now = clock()->now();
    {
        std::lock_guard lock(mutex_);
        if (timers_.empty() || timers_.begin()->first.first > now) return false;
        timer = timers_.begin()->second;
        timers_.erase(timers_.begin());
    }
    Timer::Callback callback;
    {
        std::lock_guard timerLock(timer->mutex_);
        if (!timer->valid_) return true;
        callback = timer->callback_;
    }
    if (!timer->repeats_) timer->invalidate();
    if (callback) callback(*timer);
    if (timer->repeats_) {
        std::lock_guard lock(mutex_);
        std::lock_guard timerLock(timer->mutex_);
        if (timer->valid_) {
            // Stay on the grid of the first fire date; skip ticks that are already past.
            const TimeInterval after = clock()->now();
            TimeInterval next = timer->fireDate_ + timer->interval_;
            if (next <= after) {
                const double missed = std::floor((after - timer->fireDate_) / timer->interval_);
                next = timer->fireDate_ + (missed + 1) * timer->interval_;
            }
            timer->fireDate_ = next;
            timer->key_ = {next, nextTimerSequence_++};
            timers_.emplace(timer->key_, timer);
        }
    }
    return true;
}

bool RunLoop::runOnce() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(work_);
    }
    bool ran = !batch.empty();
    for (auto& work : batch) {
        if (work) work();
    }
    // Timers fire one at a time so that work a callback queues runs before the next timer.
    if (fireOneDueTimer()) ran = true;
    return ran;
}

bool RunLoop::runUntilIdle() {
    bool ranAny = false;
    while (runOnce()) ranAny = true;
    return ranAny;
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    using SteadyDuration = std::chrono::steady_clock::duration;
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<SteadyDuration>(std::chrono::duration<double>(timeoutSeconds));
    while (true) {
        runUntilIdle();
        if (done()) return true;
        std::unique_lock lock(mutex_);
        if (!work_.empty()) continue;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            lock.unlock();
            runUntilIdle();
            return done();
        }
        // Another thread may make `done` true without queuing anything here, so look again soon.
        auto until = std::min(deadline, now + std::chrono::milliseconds(5));
        const auto clock = this->clock();
        if (!timers_.empty() && !clock->isManual()) {
            // A timer on the real clock may be what `done` waits for.
            const auto toTimer =
                std::chrono::duration<double>(std::max(0.0, timers_.begin()->first.first - clock->now()));
            until = std::min(until, now + std::chrono::duration_cast<SteadyDuration>(toTimer));
        }
        wake_.wait_until(lock, until);
    }
}

void RunLoop::run() {
    while (true) {
        runUntilIdle();
        std::unique_lock lock(mutex_);
        if (stopRequested_) {
            stopRequested_ = false;
            return;
        }
        if (!work_.empty()) continue;
        const auto clock = this->clock();
        if (timers_.empty() || clock->isManual()) {
            // A manual clock only moves when told; whoever moves it wakes us.
            wake_.wait(lock);
        } else {
            const TimeInterval wait = timers_.begin()->first.first - clock->now();
            if (wait > 0) wake_.wait_for(lock, std::chrono::duration<double>(wait));
        }
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    wake_.notify_all();
}

void RunLoop::wakeUp() {
    notify();
}

void RunLoop::setWakeUpHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    wakeUpHandler_ = handler ? std::make_shared<const std::function<void()>>(std::move(handler)) : nullptr;
}

void RunLoop::notify() {
    wake_.notify_all();
    std::shared_ptr<const std::function<void()>> handler;
    {
        std::lock_guard lock(mutex_);
        handler = wakeUpHandler_;
    }
    // Outside the lock: the handler may add work of its own.
    if (handler) (*handler)();
}

void RunLoop::reset() {
    std::map<std::pair<TimeInterval, unsigned long long>, std::shared_ptr<Timer>> timers;
    std::deque<std::function<void()>> work;
    {
        std::lock_guard lock(mutex_);
        timers.swap(timers_);
        work.swap(work_);
        stopRequested_ = false;
    }
    for (auto& [key, timer] : timers) timer->invalidate();
    // `work` and the timers are released here, outside the lock: their captures may queue more.
}

Timer::Timer(TimeInterval interval, bool repeats, Callback callback)
    : interval_(std::max(interval, kMinimumInterval)), repeats_(repeats), callback_(std::move(callback)) {}

std::shared_ptr<Timer> Timer::create(TimeInterval interval, bool repeats, Callback callback) {
    std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(callback)));
    // A one-shot timer honours the delay it was given, also zero.
    timer->fireDate_ = systemClock()->now() + (repeats ? timer->interval_ : std::max(interval, 0.0));
    return timer;
}

std::shared_ptr<Timer> Timer::scheduledTimer(TimeInterval interval, bool repeats, Callback callback) {
    auto timer = create(interval, repeats, std::move(callback));
    RunLoop::main().addTimer(timer);
    return timer;
}

void Timer::invalidate() {
    RunLoop* loop = nullptr;
    Callback released;
    {
        std::lock_guard lock(mutex_);
        if (!valid_) return;
        valid_ = false;
        loop = runLoop_;
        // Drop what the callback holds (a timer keeps its target alive only while it runs).
        released.swap(callback_);
    }
    if (loop) loop->removeTimer(this);
}

bool Timer::isValid() const {
    std::lock_guard lock(mutex_);
    return valid_;
}

TimeInterval Timer::fireDate() const {
    std::lock_guard lock(mutex_);
    return fireDate_;
}

void Timer::fire() {
    Callback callback;
    {
        std::lock_guard lock(mutex_);
        if (!valid_) return;
        callback = callback_;
    }
    auto self = shared_from_this();
    if (!repeats_) invalidate();
    if (callback) callback(*this);
}

}  // namespace foundation
