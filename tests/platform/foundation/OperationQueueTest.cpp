/*
 * Exercises OperationQueue's concurrency limit, its ordering, cancellation, and raising the limit
 * while operations wait. Gate lets operations block inside the queue, so a test can see how many
 * run at once and then release all of them. waitFor bounds each wait at 30 seconds, so a hung
 * queue fails an ASSERT instead of hanging the test run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/foundation/OperationQueue.h"

namespace foundation {
namespace {

// Operations that hold their slot until the test opens the gate.
struct Gate {
    // mutex guards all of the counters below; changed wakes both blocked operations and waitFor
    // callers.
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    int peak = 0;
    int finished = 0;
    bool open = false;

    void enter() {
        std::unique_lock lock(mutex);
        // peak records the highest number of operations inside the gate at once, updated under the
        // lock.
        peak = std::max(peak, ++running);
        // Wakes a test waiting for running to reach a count.
        changed.notify_all();
        // Operations wait here, without holding the mutex, until release() sets open.
        changed.wait(lock, [&] { return open; });
        --running;
        ++finished;
        changed.notify_all();
    }
    template <typename Predicate>
    bool waitFor(Predicate predicate) {
        std::unique_lock lock(mutex);
        // The predicate runs under the lock, so it can read running directly. It returns false if
        // 30 seconds pass first.
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return predicate(); });
    }
    void release() {
        std::lock_guard lock(mutex);
        // open is never reset, so any operation that enters later passes straight through.
        open = true;
        changed.notify_all();
    }
};

TEST(OperationQueueTest, RunsAtMostTheMaximumAtOnceAndStillRunsThemAll) {
    auto queue = OperationQueue::create("limited");
    queue->setMaxConcurrentOperationCount(4);
    Gate gate;
    for (int i = 0; i < 10; ++i) queue->addOperation([&] { gate.enter(); });
    // Ten operations were added and four are inside the gate, so the limit has been reached.
    ASSERT_TRUE(gate.waitFor([&] { return gate.running == 4; }));
    // The count includes running and waiting operations: 4 blocked plus 6 waiting is 10.
    EXPECT_EQ(queue->operationCount(), 10u);
    gate.release();
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(gate.finished, 10);
    // A peak of exactly 4 shows that no fifth operation ever ran alongside them.
    EXPECT_EQ(gate.peak, 4);
    EXPECT_EQ(queue->operationCount(), 0u);
}

TEST(OperationQueueTest, OneAtATimeKeepsTheOrderOfAddition) {
    auto queue = OperationQueue::create("serial");
    queue->setMaxConcurrentOperationCount(1);
    std::vector<int> order;
    // order is shared without a lock, which relies on one operation at a time; i is captured by
    // value.
    for (int i = 0; i < 50; ++i) queue->addOperation([&order, i] { order.push_back(i); });
    queue->waitUntilAllOperationsAreFinished();
    ASSERT_EQ(order.size(), 50u);
    // 50 distinct values in sorted order means they ran exactly in the order added.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST(OperationQueueTest, CancelSkipsWaitingOperationsAndFlagsTheRunningOne) {
    auto queue = OperationQueue::create("cancel");
    queue->setMaxConcurrentOperationCount(1);
    Gate gate;
    std::atomic<bool> sawCancel{false};
    // The block receives its own operation, so it can read the cancel flag after it starts.
    auto running = BlockOperation::create([&](Operation& self) {
        gate.enter();
        // This runs after release, which comes after cancelAllOperations, so the flag is already
        // set here.
        sawCancel = self.isCancelled();
    });
    queue->addOperation(running);
    ASSERT_TRUE(gate.waitFor([&] { return gate.running == 1; }));
    EXPECT_TRUE(running->isExecuting());

    std::atomic<int> laterRan{0};
    std::atomic<int> completions{0};
    std::vector<std::shared_ptr<BlockOperation>> waiting;
    for (int i = 0; i < 3; ++i) {
        waiting.push_back(BlockOperation::create([&](Operation&) { ++laterRan; }));
        // Every waiting operation gets a completion block, to show that cancelled operations still
        // finish.
        waiting.back()->setCompletionBlock([&] { ++completions; });
        queue->addOperation(waiting.back());
    }
    // Cancels while the first operation is blocked in the gate and the three others are still
    // waiting.
    queue->cancelAllOperations();
    gate.release();
    queue->waitUntilAllOperationsAreFinished();

    EXPECT_TRUE(sawCancel);  // a started operation sees the flag and decides for itself
    EXPECT_TRUE(running->isFinished());
    EXPECT_EQ(laterRan.load(), 0);     // the waiting ones never ran...
    EXPECT_EQ(completions.load(), 3);  // ...but still finished
    for (const auto& operation : waiting) EXPECT_TRUE(operation->isFinished() && operation->isCancelled());
}

TEST(OperationQueueTest, RaisingTheLimitStartsWaitingOperations) {
    auto queue = OperationQueue::create("raise");
    queue->setMaxConcurrentOperationCount(1);
    Gate gate;
    for (int i = 0; i < 3; ++i) queue->addOperation([&] { gate.enter(); });
    ASSERT_TRUE(gate.waitFor([&] { return gate.running == 1; }));
    // Raising the limit with one operation blocked must start the other two without any new
    // operation being added.
    queue->setMaxConcurrentOperationCount(3);
    ASSERT_TRUE(gate.waitFor([&] { return gate.running == 3; }));
    gate.release();
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(gate.finished, 3);
}

}  // namespace
}  // namespace foundation
