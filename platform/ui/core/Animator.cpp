/*
 * Keeps the running animations as weak references and drives them all with a single one-shot
 * timer. add and tick reschedule that timer for the next frame or the nearest end. remove and tick
 * drop finished or destroyed animations, and the timer is cancelled once nothing is left running.
 */
#include "platform/ui/core/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/ui/core/BasicAnimation.h"

namespace ui {

Animator& Animator::shared() {
    // Allocated once and never freed.
    static Animator* animator = new Animator();
    return *animator;
}

void Animator::add(const std::shared_ptr<BasicAnimation>& animation) {
    running_.push_back(animation);
    schedule();
}

void Animator::remove(const BasicAnimation* animation) {
    // Entries whose animation has already been destroyed are swept out in the same pass.
    std::erase_if(running_, [&](const auto& weak) {
        auto a = weak.lock();
        return !a || a.get() == animation;
    });
    if (running_.empty() && timer_) {
        timer_->invalidate();
        timer_.reset();
    }
}

bool Animator::hasEndingAnimations() const {
    return std::any_of(running_.begin(), running_.end(), [](const auto& weak) {
        const auto animation = weak.lock();
        return animation && std::isfinite(animation->endTime());
    });
}

void Animator::schedule() {
    if (running_.empty()) return;
    const double now = foundation::systemClock()->now();
    double next = now + kFrameInterval;
    for (const auto& weak : running_) {
        if (auto a = weak.lock()) next = std::min(next, a->endTime());
    }
    // An end time already passed gives a zero interval, so the timer fires at once.
    const double interval = std::max(0.0, next - now);
    // A valid timer already due at the same moment is kept, so several add calls within one frame
    // do not recreate it.
    if (timer_ && timer_->isValid() && std::fabs(timer_->fireDate() - (now + interval)) < 1e-9) return;
    if (timer_) timer_->invalidate();
    timer_ = foundation::Timer::scheduledTimer(interval, false, [this](foundation::Timer&) { tick(); });
}

void Animator::tick() {
    // The one-shot timer has just fired, so it is dropped before schedule creates the next one.
    timer_.reset();
    const double now = foundation::systemClock()->now();
    // A copy is iterated because remove and the finish callbacks change running_ while the loop
    // runs.
    auto running = running_;
    for (const auto& weak : running) {
        auto animation = weak.lock();
        if (!animation) continue;
        if (!animation->advance(now)) continue;
        remove(animation.get());
        if (!animation->isRemovedOnCompletion()) {
            animation->finishInPlace();
        } else if (auto layer = animation->layer()) {
            // The layer takes it off and tells it (and through it, its owner) that it finished.
            layer->animationFinished(animation->key());
        }
    }
    // Animations freed during the callbacks leave expired entries, which are cleared before the
    // next schedule.
    std::erase_if(running_, [](const auto& weak) { return weak.expired(); });
    schedule();
}

}  // namespace ui
