#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace foundation {

// Seconds since an arbitrary origin. Every timer, delay and animation reads time from a Clock
// so that tests can replace wall time with a ManualClock.
using TimeInterval = double;

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimeInterval now() const = 0;
    // True when time only moves when a test advances it; run loops then never sleep for it.
    virtual bool isManual() const { return false; }
};

class SteadyClock final : public Clock {
public:
    TimeInterval now() const override;
};

// Moved by a test on the main thread and read by any thread, so the time is atomic.
class ManualClock final : public Clock {
public:
    explicit ManualClock(TimeInterval start = 0) : now_(start) {}
    TimeInterval now() const override { return now_.load(); }
    bool isManual() const override { return true; }
    void advance(TimeInterval seconds) { now_.store(now_.load() + seconds); }
    void set(TimeInterval t) { now_.store(t); }

private:
    std::atomic<TimeInterval> now_;
};

// The process clock; a steady clock unless a test installs another one first.
std::shared_ptr<Clock> systemClock();
void setSystemClock(std::shared_ptr<Clock> clock);

// Wall-clock time in seconds since the Unix epoch, for dates (file names, modification dates).
double wallTimeNow();

// A wall-clock time as local "yyyyMMdd_HHmmss_SSS", the stamp that names stored pictures.
std::string localDateTimeStamp(double secondsSinceEpoch);

}  // namespace foundation
