#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/ThreadChecks.h"

namespace {

// The thread assertions are what keeps a call from the wrong thread from passing as a rare race, so
// every test process must run with them on, in a release build too and however it was started. The
// death test re-runs this executable in a fresh process that turns nothing on by itself.
TEST(TestProcess, RunsWithTheThreadChecksOn) {
    EXPECT_TRUE(foundation::threadChecksEnabled());
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([] { foundation::assertMainThread(); }).join(),
                 "thread check failed: .* must run on the main thread");
}

}  // namespace
