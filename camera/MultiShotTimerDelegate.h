#pragma once

#include <memory>

namespace foundation {
class Timer;
}

class MultiShotData;

// Told when the next shot of a collage is due and when the pacing was cancelled. Both arrive on
// the main thread, except the first tick, which runs in the thread that started the pacing.
class MultiShotTimerDelegate {
public:
    virtual ~MultiShotTimerDelegate() = default;
    // A shot is due now. `timer` is the one that fired, nullptr for the first tick; `last` is
    // true for the final shot of the pacing.
    virtual void multiShotData(const std::shared_ptr<MultiShotData>& data,
                               const std::shared_ptr<foundation::Timer>& timer, bool last) = 0;
    virtual void multiShotDataTimerCanceled(const std::shared_ptr<MultiShotData>& data) = 0;
};
