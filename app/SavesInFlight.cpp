/*
 * Waits, one window-loop turn at a time, until Setting reports no save in flight or the deadline
 * passes, logging when the wait begins and what is left when it gives up.
 */
#include "app/SavesInFlight.h"

#include <algorithm>
#include <string>

#include "app/Setting.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"

namespace {

// Short enough that quitting follows the last save closely.
constexpr double kTurn = 0.1;

}  // namespace

bool SavesInFlight::waitBeforeQuitting(const std::function<void(double seconds)>& turn, double bound) {
    const auto setting = Setting::sharedInstance();
    // With nothing in flight there is no log line and no turn.
    if (!setting->isSaving()) return true;
    foundation::logInfo("app", "waiting for the photos still being saved before quitting");
    const auto clock = foundation::systemClock();
    // The deadline is fixed once, so the bound covers the whole wait however long each turn takes.
    const double end = clock->now() + bound;
    while (setting->isSaving()) {
        const double left = end - clock->now();
        if (left <= 0) {
            foundation::logWarning("app", "quitting after " + std::to_string(int(bound)) + " s with " +
                                              std::to_string(setting->savesInFlight()) +
                                              " save(s) unfinished; the photo they were writing may be lost");
            return false;
        }
        // A turn never runs past the deadline: with 0.05 s left it gets 0.05 instead of 0.1.
        turn(std::min(left, kTurn));
    }
    return true;
}
