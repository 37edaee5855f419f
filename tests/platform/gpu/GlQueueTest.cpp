/*
 * Checks the shared GL queue: jobs run in submission order on a thread of their own, synchronous
 * work nested on that thread runs inline, and an exception thrown by synchronous work reaches the
 * caller without stopping the queue.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/gpu/GlQueue.h"

namespace gpu {
namespace {

TEST(GlQueueTest, RunsInOrderOnItsOwnThreadAndInlineWhenAlreadyThere) {
    auto& queue = GlQueue::shared();
    ASSERT_TRUE(queue.hasContext()) << queue.contextError();
    EXPECT_FALSE(queue.isCurrent());

    std::vector<int> order;
    std::thread::id queueThread;
    // These five run before the runSync job below, giving 0 to 4 first.
    for (int i = 0; i < 5; ++i) queue.runAsync([&, i] { order.push_back(i); });
    queue.runSync([&] {
        queueThread = std::this_thread::get_id();
        EXPECT_TRUE(queue.isCurrent());
        // Nested synchronous work runs at once instead of waiting for itself.
        queue.runSync([&] { order.push_back(5); });
        // On the queue thread this runs at once, so 6 comes before 7.
        queue.runAsyncOrInline([&] { order.push_back(6); });
        // Queued behind the job now running, so 8 lands after 7.
        queue.runAsync([&] { order.push_back(8); });
        order.push_back(7);
    });
    // Waits for the queued 8 before the order is checked.
    queue.runSync([] {});
    EXPECT_NE(queueThread, std::this_thread::get_id());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(GlQueueTest, FailureInSynchronousWorkReachesTheCaller) {
    EXPECT_THROW(GlQueue::shared().runSync([] { throw std::runtime_error("boom"); }), std::runtime_error);
    // The queue keeps working afterwards, also after failing asynchronous work.
    GlQueue::shared().runAsync([] { throw std::runtime_error("ignored"); });
    bool ran = false;
    GlQueue::shared().runSync([&] { ran = true; });
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace gpu
