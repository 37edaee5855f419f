/*
 * Checks how long quitting waits for saves still running, as seen through Setting's saving flag.
 * Each case installs a manual clock at 100 and passes a callback that advances it, so timers
 * scheduled on that clock fire while the wait runs. The test checks the result, how far the clock
 * moved, and whether stderr reports an unfinished save.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "app/SavesInFlight.h"
#include "app/Setting.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/testing/TemporaryHome.h"
#include "platform/foundation/testing/TestSupport.h"

namespace {

// Quitting turns the loop on the manual clock while a save is in flight; each case's save ends (or
// never ends) on a timer of that clock.
TEST(SavesInFlight, QuittingWaitsForTheLastSaveButNeverBeyondTheBound) {
    const foundation::testing::TemporaryHome home("tn-quit");
    const auto setting = Setting::sharedInstance();
    // An infinite duration schedules no end timer, so the flag stays on until the bound runs out.
    constexpr double kNever = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double savingFor;
        bool finished;
        double quitAfter;
    };
    const Case cases[] = {
        {"nothing being saved", 0, true, 0},
        {"a save that ends after 2 s", 2, true, 2},
        {"a save that never ends", kNever, false, SavesInFlight::kQuitBound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clock = foundation::testing::useManualClock(100);
        std::shared_ptr<foundation::Timer> end;
        if (c.savingFor > 0) {
            setting->setIsSaving(true);
            if (std::isfinite(c.savingFor))
                end = foundation::Timer::scheduledTimer(
                    c.savingFor, false, [setting](foundation::Timer&) { setting->setIsSaving(false); });
        }
        ::testing::internal::CaptureStderr();
        const bool finished = SavesInFlight::waitBeforeQuitting(
            [](double seconds) { foundation::testing::advanceClock(seconds); });
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(finished, c.finished);
        // The elapsed time is measured from the clock's starting value of 100.
        EXPECT_NEAR(clock->now() - 100, c.quitAfter, 0.1);
        // Only what is given up is said to be.
        EXPECT_EQ(log.find("1 save(s) unfinished") != std::string::npos, !c.finished) << log;
        // Ends the never-finished save so later cases and tests do not inherit it; a single false
        // suffices since only one save was started.
        if (setting->isSaving()) setting->setIsSaving(false);
    }
    foundation::testing::useSystemClock();
}

}  // namespace
