#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Clock.h"

// Helpers that make timing deterministic: a manual clock, and pumping the main queue on the
// test's own thread (which is the main thread) instead of sleeping.
namespace foundation::testing {

// Installs a fresh manual clock as the process clock and clears the main run loop's timers and
// queued work, so every test starts from the same state.
std::shared_ptr<ManualClock> useManualClock(TimeInterval start = 0);
// Puts the steady clock back and clears the main run loop.
void useSystemClock();

// Runs main-queue work and due timers until nothing more is due; answers whether anything ran.
bool pumpMainQueue();
// Runs main-queue work as it arrives (from other threads too) until `done` answers true;
// answers false if `timeoutSeconds` of real time passed first.
bool pumpMainQueueUntil(const std::function<bool()>& done, double timeoutSeconds = 10);
// Moves the manual clock forward by `seconds`, stopping at each timer's fire date on the way so
// timers fire in order and at the time they were due; pumps the main queue at every stop.
void advanceClock(TimeInterval seconds);

}  // namespace foundation::testing
