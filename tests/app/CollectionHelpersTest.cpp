/*
 * Tests two collection helpers: the ranged each walk over a vector with its finishing callback,
 * and a main-queue step that runs only once the queue is pumped under a manual clock.
 */
#include <gtest/gtest.h>

#include "app/CollectionHelpers.h"
#include "app/MainQueue.h"
#include "platform/foundation/testing/TestSupport.h"

namespace {

TEST(CollectionHelpersTest, RangeWalksIncludeBothEndsAndNeverRunBackwards) {
    const std::vector<int> values{10, 11, 12, 13, 14};
    struct Case {
        uint32_t from, to;
        std::vector<int> walked;
    };
    // Each case gives from and to indexes, both inclusive. A reversed range walks nothing, a to
    // past the end stops at the last element, and 0 to 4294967295 is expected to walk nothing.
    for (const auto& c : {Case{1, 3, {11, 12, 13}}, Case{2, 2, {12}}, Case{2, 1, {}},
                          Case{0, 4294967295u, {}}, Case{3, 9, {13, 14}}}) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
        std::vector<int> walked;
        int finished = 0;
        const auto& answer = each(
            values, [&](int v) { walked.push_back(v); }, c.from, c.to, [&] { ++finished; });
        EXPECT_EQ(walked, c.walked);
        // The finishing callback runs exactly once, even when nothing is walked, and each hands
        // back the very vector it was given.
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(&answer, &values);
    }
    std::vector<int> all;
    each(values, [&](int v) { all.push_back(v); });
    EXPECT_EQ(all, values);
}

TEST(CollectionHelpersTest, MainQueueStepsRunLaterAlsoFromTheMainThread) {
    foundation::testing::useManualClock();
    bool ran = false;
    // Posted from the test's own thread, the step must still wait for the pump rather than run
    // inline.
    runAsynchronouslyOnMainQueue([&] { ran = true; });
    EXPECT_FALSE(ran);
    foundation::testing::pumpMainQueue();
    EXPECT_TRUE(ran);
    foundation::testing::useSystemClock();
}

}  // namespace
