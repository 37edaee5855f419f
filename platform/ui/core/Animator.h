#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/RunLoop.h"

namespace ui {

class BasicAnimation;

// Advances every running layer animation on the main run loop's clock: one timer that fires at
// the next frame or at the next animation's end, whichever comes first, and only while
// something runs, so a test's manual clock moves animations exactly to their ends.
// Main thread only.
class Animator {
public:
    static Animator& shared();

    void add(const std::shared_ptr<BasicAnimation>& animation);
    void remove(const BasicAnimation* animation);
    size_t runningCount() const { return running_.size(); }
    // Whether an animation that comes to an end is still running; one that repeats for ever never
    // ends, so it does not count.
    bool hasEndingAnimations() const;
    // Puts the frame timer back on the run loop if something cleared the loop's timers.
    void resume() { schedule(); }

    // Seconds between two frames.
    static constexpr double kFrameInterval = 1.0 / 60;

private:
    Animator() = default;
    void schedule();
    void tick();

    std::vector<std::weak_ptr<BasicAnimation>> running_;
    std::shared_ptr<foundation::Timer> timer_;
};

}  // namespace ui
