#include <gtest/gtest.h>

#include "platform/foundation/ThreadChecks.h"
#include "platform/foundation/testing/TemporaryHome.h"

// Every test executable starts here rather than at GoogleTest's own main, so that the thread
// assertions are on in each test process whatever the build type and whatever runs it (ctest, a
// developer's shell, a debugger). Turning them on from the environment alone proved fragile: the
// test discovery writes a list-valued ENVIRONMENT property as separate arguments and kept only the
// first variable, and the tests ran without the checks for a long time before anyone noticed.
//
// Each test process also gets a home of its own. A test that forgets to make one would otherwise
// read and write the settings, album and caches of whoever runs the suite, and ctest runs many
// processes at once: one test turning a setting on showed in another's screen now and then.
int main(int argc, char** argv) {
    foundation::setThreadChecksEnabled(true);
    const foundation::testing::TemporaryHome home("tn-test-home");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
