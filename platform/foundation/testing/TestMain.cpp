#include <gtest/gtest.h>

#include "platform/foundation/ThreadChecks.h"

// Every test executable starts here rather than at GoogleTest's own main, so that the thread
// assertions are on in each test process whatever the build type and whatever runs it (ctest, a
// developer's shell, a debugger). Turning them on from the environment alone proved fragile: the
// test discovery writes a list-valued ENVIRONMENT property as separate arguments and kept only the
// first variable, and the tests ran without the checks for a long time before anyone noticed.
int main(int argc, char** argv) {
    foundation::setThreadChecksEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
