#include "platform/foundation/testing/TestSupport.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"

namespace foundation::testing {

std::shared_ptr<ManualClock> useManualClock(TimeInterval start) {
    RunLoop::main().reset();
    auto clock = std::make_shared<ManualClock>(start);
    setSystemClock(clock);
    return clock;
}

void useSystemClock() {
    RunLoop::main().reset();
    setSystemClock(std::make_shared<SteadyClock>());
}

bool pumpMainQueue() {
    return RunLoop::main().runUntilIdle();
}

bool pumpMainQueueUntil(const std::function<bool()>& done, double timeoutSeconds) {
    return RunLoop::main().runUntil(done, timeoutSeconds);
}

void advanceClock(TimeInterval seconds) {
    auto clock = std::dynamic_pointer_cast<ManualClock>(systemClock());
    RunLoop& loop = RunLoop::main();
    if (!clock) {
        // Wall time cannot be moved; run what is due now.
        loop.runUntilIdle();
        return;
    }
    const TimeInterval target = clock->now() + std::max(seconds, 0.0);
    loop.runUntilIdle();
    TimeInterval next = 0;
    // Step through each fire date so that a timer sees the time it was due, and work it queues
    // runs before a later timer fires.
    while (loop.nextFireDate(next) && next <= target) {
        if (next > clock->now()) clock->set(next);
        loop.runUntilIdle();
    }
    clock->set(target);
    loop.runUntilIdle();
    loop.wakeUp();
}

}  // namespace foundation::testing
