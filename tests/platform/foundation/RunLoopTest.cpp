/*
 * Tests timers and delayed blocks on the main run loop and dispatch queues, plus the serial queue,
 * global queue and semaphore. The fixture installs a ManualClock reading 100 s before each test
 * and restores the system clock after it, so dates are exact. advanceClock steps the clock through
 * each due time and runs what falls due, so a callback sees now() equal to its fire date.
 * clock_->advance only moves the clock, and pumpMainQueue then runs what is late. The DispatchTest
 * cases use real threads and the real clock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/testing/TestSupport.h"

namespace foundation {
namespace {

namespace dispatch = foundation::dispatch;

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override { clock_ = testing::useManualClock(100); }
    void TearDown() override { testing::useSystemClock(); }
    std::shared_ptr<ManualClock> clock_;
};

TEST_F(RunLoopTest, RepeatingTimerKeepsFixedGridAndSkipsMissedTicks) {
    std::vector<double> fired;
    auto timer = Timer::scheduledTimer(0.25, true, [&](Timer&) { fired.push_back(clock_->now()); });
    // Starting from 100 s, the first date is 100 + 0.25.
    EXPECT_DOUBLE_EQ(timer->fireDate(), 100.25);

    testing::advanceClock(1.0);
    // Each tick ran with the clock exactly on its grid point.
    EXPECT_EQ(fired, (std::vector<double>{100.25, 100.5, 100.75, 101.0}));

    // The loop was busy for 0.6 s: the late tick fires once and the grid continues from 100.0.
    clock_->advance(0.6);
    testing::pumpMainQueue();
    ASSERT_EQ(fired.size(), 5u);
    // The ticks due at 101.25 and 101.5 merge into a single call at 101.6.
    EXPECT_DOUBLE_EQ(fired.back(), 101.6);
    // The next date is the first grid point after 101.6, which is 101.75, not 101.6 + 0.25.
    EXPECT_DOUBLE_EQ(timer->fireDate(), 101.75);
    timer->invalidate();
}

TEST_F(RunLoopTest, OneShotTimerFiresOnceAndIsThenInvalid) {
    int count = 0;
    auto timer = Timer::scheduledTimer(1.0, false, [&](Timer&) { ++count; });
    // 0.001 s short of the due time, so nothing fires yet.
    testing::advanceClock(0.999);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(timer->isValid());
    // Five seconds past the due time, a one-shot timer still fires only once.
    testing::advanceClock(5);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, InvalidatedTimerNeverFiresAndReleasesItsCallback) {
    auto target = std::make_shared<int>(0);
    std::weak_ptr<int> watch = target;
    // After target.reset() the timer's callback holds the only reference, so watch tells whether
    // invalidate let go of it.
    auto timer = Timer::scheduledTimer(1.0, true, [target](Timer&) { ++*target; });
    target.reset();
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(watch.expired());
    // Ten due times pass and nothing is called.
    testing::advanceClock(10);
    timer->invalidate();  // a second invalidate is harmless
}

TEST_F(RunLoopTest, RepeatingTimerCanInvalidateItselfFromItsCallback) {
    int count = 0;
    // The returned timer is dropped, yet it keeps firing, so the run loop holds it while it is
    // scheduled.
    Timer::scheduledTimer(0.1, true, [&](Timer& timer) {
        if (++count == 3) timer.invalidate();
    });
    // At 0.1 s spacing, ten ticks fall due in 1 s, but the third one stops the timer.
    testing::advanceClock(1.0);
    EXPECT_EQ(count, 3);
}

TEST_F(RunLoopTest, DelayedBlocksRunInOrderOfDueTimeThenOfSubmission) {
    std::string order;
    dispatch::mainQueue().after(0.5, [&] { order += 'a'; });
    dispatch::mainQueue().after(0.2, [&] { order += 'b'; });
    dispatch::mainQueue().after(0.5, [&] { order += 'c'; });
    dispatch::mainQueue().async([&] { order += 'd'; });
    // A block queued by a timer runs before the next timer fires.
    Timer::scheduledTimer(0.3, false, [&](Timer&) {
        order += 't';
        dispatch::mainQueue().async([&] { order += 'q'; });
    });
    // At 0.1 s nothing is due, so only the plain async block "d" has run.
    testing::advanceClock(0.1);
    EXPECT_EQ(order, "d");
    testing::advanceClock(1.0);
    // b at 0.2, then t at 0.3 with q right after it, then a and c at 0.5, with a first because it
    // was submitted first.
    EXPECT_EQ(order, "dbtqac");
}

TEST_F(RunLoopTest, DelayOnABackgroundQueueFollowsTheManualClock) {
    std::atomic<bool> ran{false};
    auto queue = dispatch::SerialQueue::create("delayed");
    queue->after(2.0, [&] { ran = true; });
    testing::advanceClock(1.9);
    // An empty sync waits for everything already queued on the serial queue, so ran is settled
    // when it returns.
    queue->sync([] {});
    EXPECT_FALSE(ran);
    testing::advanceClock(0.1);
    queue->sync([] {});
    EXPECT_TRUE(ran);
}

// The worker's sync can only finish if the main thread pumps its queue, which the test does until
// the worker reports back.
TEST_F(RunLoopTest, SyncToMainFromAnotherThreadRunsOnTheMainThread) {
    EXPECT_TRUE(dispatch::isMainThread());
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        EXPECT_FALSE(dispatch::isMainThread());
        dispatch::mainQueue().sync([&] { ranOnMain = dispatch::isMainThread(); });
        // sync returns only after the block ran.
        EXPECT_TRUE(ranOnMain);
        returned = true;
    });
    // Returns true once the predicate holds.
    EXPECT_TRUE(testing::pumpMainQueueUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(ranOnMain);

    // On the main thread itself sync runs inline.
    bool inline_ = false;
    dispatch::mainQueue().sync([&] { inline_ = true; });
    EXPECT_TRUE(inline_);
}

TEST_F(RunLoopTest, RunReturnsAfterStopFromAQueuedBlock) {
    int count = 0;
    dispatch::mainQueue().async([&] { ++count; });
    // join makes sure the stop block is queued behind the counting block before run starts.
    std::thread other([] { dispatch::mainQueue().async([] { RunLoop::main().stop(); }); });
    other.join();
    RunLoop::main().run();
    EXPECT_EQ(count, 1);
}

// Counts calls to the wake-up handler: one for work queued from another thread, one for a newly
// scheduled timer, and none once the handler is cleared.
TEST_F(RunLoopTest, WorkOrTimersAddedFromAnyThreadCallTheWakeUpHandler) {
    std::atomic<int> wakes{0};
    RunLoop::main().setWakeUpHandler([&] { ++wakes; });
    std::thread other([] { dispatch::mainQueue().async([] {}); });
    other.join();
    EXPECT_EQ(wakes.load(), 1);
    Timer::scheduledTimer(5, false, [](Timer&) {});
    EXPECT_EQ(wakes.load(), 2);
    RunLoop::main().setWakeUpHandler(nullptr);
    dispatch::mainQueue().async([] {});
    EXPECT_EQ(wakes.load(), 2);
}

// After 100 async blocks, a sync block runs last, so order and threads are complete when it
// returns and can be read without a lock.
TEST(DispatchTest, SerialQueueRunsInOrderOnOneThreadAndSyncIsReentrant) {
    auto queue = dispatch::SerialQueue::create("serial");
    std::vector<int> order;
    std::set<std::thread::id> threads;
    for (int i = 0; i < 100; ++i) {
        queue->async([&, i] {
            order.push_back(i);
            threads.insert(std::this_thread::get_id());
        });
    }
    bool nested = false;
    queue->sync([&] {
        EXPECT_TRUE(queue->isCurrent());
        queue->sync([&] { nested = true; });  // inline, not a deadlock
    });
    EXPECT_TRUE(nested);
    // Outside its blocks, the calling thread is not the queue's current thread.
    EXPECT_FALSE(queue->isCurrent());
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
    EXPECT_EQ(threads.size(), 1u);
}

TEST(DispatchTest, SerialQueueFinishesPendingBlocksWhenReleased) {
    std::atomic<int> count{0};
    {
        // The queue is destroyed at the end of this scope with 50 blocks possibly still queued;
        // all of them must have run by then.
        auto queue = dispatch::SerialQueue::create("released");
        for (int i = 0; i < 50; ++i) queue->async([&] { ++count; });
    }
    EXPECT_EQ(count.load(), 50);
}

TEST(DispatchTest, GlobalQueueDoesNotStarveBlocksThatWaitForEachOther) {
    // More waiting blocks than processors: each waits for the next, which needs its own worker.
    constexpr int kBlocks = 32;
    // Shared with the blocks so that a failing run cannot destroy a semaphore a block waits on.
    auto gates = std::make_shared<std::vector<std::unique_ptr<dispatch::Semaphore>>>();
    // kBlocks + 1 gates. Block i waits on gate i+1 and then signals gate i, so the test's signal
    // to gate 32 wakes block 31, which wakes block 30, and so on down to gate 0.
    for (int i = 0; i <= kBlocks; ++i) gates->push_back(std::make_unique<dispatch::Semaphore>(0));
    for (int i = 0; i < kBlocks; ++i) {
        dispatch::globalQueue().async([gates, i] {
            (*gates)[i + 1]->wait();
            (*gates)[i]->signal();
        });
    }
    (*gates)[kBlocks]->signal();
    // Bounded at 30 s, so starvation fails the test instead of hanging it.
    EXPECT_TRUE((*gates)[0]->wait(30.0));
}

TEST(DispatchTest, SemaphoreCountsAndTimesOut) {
    // Count 2: tryWait takes it to 1 and wait(0) to 0. After that, tryWait fails and wait(0.01)
    // times out, until another thread signals.
    dispatch::Semaphore semaphore(2);
    EXPECT_TRUE(semaphore.tryWait());
    EXPECT_TRUE(semaphore.wait(0.0));
    EXPECT_FALSE(semaphore.tryWait());
    EXPECT_FALSE(semaphore.wait(0.01));
    std::thread signaller([&] { semaphore.signal(); });
    semaphore.wait();
    signaller.join();
}

// A waiter may destroy the semaphore as soon as its wait returns, so signal() must be done with it by
// then. Only a thread-sanitizer build sees a signal that still touches it afterwards.
TEST(DispatchTest, ASemaphoreMayBeDestroyedByTheWaiterItWakes) {
    for (int i = 0; i < 200; ++i) {
        auto semaphore = std::make_unique<dispatch::Semaphore>(0);
        // The thread gets a raw pointer, so nothing it holds keeps the semaphore alive after the
        // waiter resets it.
        std::thread signaller([signalled = semaphore.get()] { signalled->signal(); });
        semaphore->wait();
        semaphore.reset();
        signaller.join();
    }
}

}  // namespace
}  // namespace foundation
