/*
 * Tests how MultiShotData paces a burst of shots on the main run loop, driven by a manual clock so
 * every tick time is exact. RecordingDelegate logs each delegate call as a Tick and counts
 * cancellations. The fixture checks those logs and whether a timer is still scheduled. SetUp
 * installs the manual clock and wires the delegate before any test starts a burst, and TearDown
 * puts the system clock back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "camera/MultiShotData.h"
#include "camera/MultiShotTimerDelegate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/testing/TestSupport.h"

namespace {

using foundation::testing::advanceClock;

// One delegate call. fromTimer is true when the delegate received a non-null timer, so it
// separates the immediate first shot from scheduled ones.
struct Tick {
    double time = 0;
    bool fromTimer = false;
    bool last = false;
    bool operator==(const Tick&) const = default;
};

// Lets gtest print mismatched Tick vectors readably in failure messages.
std::ostream& operator<<(std::ostream& out, const Tick& t) {
    return out << "{" << t.time << (t.fromTimer ? ", timer" : ", at once") << (t.last ? ", last}" : "}");
}

class RecordingDelegate : public MultiShotTimerDelegate {
public:
    void multiShotData(const std::shared_ptr<MultiShotData>& data,
                       const std::shared_ptr<foundation::Timer>& timer, bool last) override {
        // systemClock() returns the manual clock installed in SetUp, so times start at 0 and move
        // only through advanceClock.
        ticks.push_back({foundation::systemClock()->now(), timer != nullptr, last});
        // Runs after the tick is recorded, so a test can pause or resume from inside the tick
        // itself.
        if (onTick) onTick(*data);
    }
    void multiShotDataTimerCanceled(const std::shared_ptr<MultiShotData>&) override { ++cancels; }

    std::vector<Tick> ticks;
    int cancels = 0;
    std::function<void(MultiShotData&)> onTick;
};

class MultiShotDataTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock_ = foundation::testing::useManualClock();
        data_->setDelegate(delegate_);
    }
    void TearDown() override { foundation::testing::useSystemClock(); }

    // Treats any fire date on the main run loop as a scheduled tick. The date itself is discarded.
    bool timerPending() const {
        foundation::TimeInterval date = 0;
        return foundation::RunLoop::main().nextFireDate(date);
    }

    std::shared_ptr<foundation::ManualClock> clock_;
    const std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    const std::shared_ptr<MultiShotData> data_ = MultiShotData::create(771);
};

// The camera screen's road: it pauses in each tick, takes a frame (which takes a while), hands it in
// and resumes; the next shot is due one interval after that.
TEST_F(MultiShotDataTimerTest, FirstShotAtOnceThenOneIntervalAfterEachPhotoWasHandedIn) {
    // Trace: the first shot fires at 0 and pauses. Hand-in resumes at 0.2, so the next shot is due
    // at 0.7. The second hand-in resumes at 0.9, giving the last shot at 1.4.
    delegate_->onTick = [](MultiShotData& data) { data.pause(); };
    auto handIn = [&] {
        advanceClock(0.2);  // the capture
        data_->resume();
    };
    data_->startMultiShotTimerWithCount(3, 0.5);
    EXPECT_EQ(delegate_->ticks, (std::vector<Tick>{{0, false, false}}));
    // Paused inside the first tick, so nothing may be scheduled until resume.
    EXPECT_FALSE(timerPending());

    handIn();
    advanceClock(0.49);
    EXPECT_EQ(delegate_->ticks.size(), 1u);
    advanceClock(0.01);
    handIn();
    advanceClock(0.5);
    handIn();
    EXPECT_EQ(delegate_->ticks,
              (std::vector<Tick>{{0, false, false}, {0.7, true, false}, {1.4, true, true}}));
    // After the last photo the pacing has finished by itself.
    EXPECT_FALSE(timerPending());
    EXPECT_FALSE(data_->needMoreInvokingTimer());
    advanceClock(10);
    EXPECT_EQ(delegate_->ticks.size(), 3u);
    EXPECT_EQ(delegate_->cancels, 0);
}

TEST_F(MultiShotDataTimerTest, UnpausedPacingTicksEveryIntervalAndStopsAfterTheLast) {
    // With count 1 the only tick is the immediate one, already flagged last and without a timer.
    for (const unsigned count : {1u, 3u}) {
        SCOPED_TRACE(count);
        delegate_->ticks.clear();
        // The clock keeps running across iterations, so expected times are offsets from this
        // start.
        const double start = clock_->now();
        data_->startMultiShotTimerWithCount(count, 0.5);
        advanceClock(5);
        std::vector<Tick> expected;
        for (unsigned i = 0; i < count; ++i) expected.push_back({start + 0.5 * i, i > 0, i + 1 == count});
        EXPECT_EQ(delegate_->ticks, expected);
        EXPECT_FALSE(timerPending());
    }
}

TEST_F(MultiShotDataTimerTest, PauseLetsAScheduledTickFireButHoldsTheNextUntilResume) {
    data_->startMultiShotTimerWithCount(3, 0.5);
    // The tick already scheduled for 0.5 still fires, but nextStep then reports false. No further
    // tick follows during the next 3 s.
    data_->pause();
    advanceClock(0.5);
    EXPECT_EQ(delegate_->ticks.size(), 2u);
    EXPECT_FALSE(data_->nextStep());
    advanceClock(3);
    EXPECT_EQ(delegate_->ticks.size(), 2u);

    // Resuming at 3.5 schedules the last shot one interval later, at 4.0.
    data_->resume();
    advanceClock(0.5);
    EXPECT_EQ(delegate_->ticks.back(), (Tick{4.0, true, true}));
}

TEST_F(MultiShotDataTimerTest, CancelBetweenTicksDropsThePendingTickAndTellsTheDelegateOnce) {
    data_->startMultiShotTimerWithCount(3, 0.5);
    ASSERT_TRUE(timerPending());
    // Cancel removes the scheduled timer and calls the delegate's cancel hook exactly once.
    data_->cancelMultiShotTimer();
    EXPECT_FALSE(timerPending());
    advanceClock(5);
    EXPECT_EQ(delegate_->ticks.size(), 1u);
    EXPECT_EQ(delegate_->cancels, 1);

    // Stopping is silent.
    data_->startMultiShotTimerWithCount(3, 0.5);
    // Only the restart's immediate tick is recorded, and the cancel count stays at 1.
    data_->stopMultiShotTimer();
    advanceClock(5);
    EXPECT_EQ(delegate_->ticks.size(), 2u);
    EXPECT_EQ(delegate_->cancels, 1);
}

TEST_F(MultiShotDataTimerTest, StartingAgainWhileRunningRestartsFromTheFirstShot) {
    data_->startMultiShotTimerWithCount(3, 0.5);
    advanceClock(0.2);
    // Restarting at 0.2 fires a new immediate first shot and drops the tick due at 0.5. The
    // two-shot burst then ends at 0.7.
    data_->startMultiShotTimerWithCount(2, 0.5);
    advanceClock(5);
    EXPECT_EQ(delegate_->ticks,
              (std::vector<Tick>{{0, false, false}, {0.2, false, false}, {0.7, true, true}}));
}

TEST_F(MultiShotDataTimerTest, APendingTickKeepsTheRecordWhenTheScreenLetsGo) {
    std::weak_ptr<MultiShotData> weak;
    {
        // The scheduled timer keeps the record alive after this last owning pointer goes out of
        // scope. The record is released once the final tick has fired.
        const auto data = MultiShotData::create(514);
        data->setDelegate(delegate_);
        data->startMultiShotTimerWithCount(2, 0.5);
        weak = data;
    }
    EXPECT_FALSE(weak.expired());
    advanceClock(0.5);
    EXPECT_EQ(delegate_->ticks.size(), 2u);
    EXPECT_TRUE(weak.expired());
}

TEST_F(MultiShotDataTimerTest, ACountOfNoShotsTicksNothing) {
    // A count of zero produces no immediate tick and schedules no timer.
    data_->startMultiShotTimerWithCount(0, 0.5);
    advanceClock(5);
    EXPECT_TRUE(delegate_->ticks.empty());
    EXPECT_FALSE(timerPending());
}

// Whatever the order of pause and resume around a scheduled tick, one tick is pending at a time.
TEST_F(MultiShotDataTimerTest, ResumingWhileATickIsScheduledLeavesOneTimer) {
    struct Case {
        const char* name;
        std::function<void(MultiShotData&)> afterStart;
        std::function<void(MultiShotData&)> inTick;
    };
    // Each case either leaves a single tick scheduled at 0.5 or schedules it again at 0.5. In
    // every case the burst keeps to 0, 0.5 and 1.
    const Case cases[] = {
        {"resume without a pause", [](MultiShotData& data) { data.resume(); }, nullptr},
        {"pause and resume before the tick",
         [](MultiShotData& data) {
             data.pause();
             data.resume();
         },
         nullptr},
        {"pause and resume within the tick", nullptr,
         [](MultiShotData& data) {
             data.pause();
             data.resume();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate_->ticks.clear();
        delegate_->onTick = c.inTick;
        const double start = clock_->now();
        data_->startMultiShotTimerWithCount(3, 0.5);
        if (c.afterStart) c.afterStart(*data_);
        advanceClock(0.5);
        EXPECT_EQ(delegate_->ticks.size(), 2u);
        advanceClock(0.5);
        EXPECT_EQ(
            delegate_->ticks,
            (std::vector<Tick>{{start, false, false}, {start + 0.5, true, false}, {start + 1, true, true}}));
        EXPECT_FALSE(timerPending());
    }
}

// The panel sets intervals from 0.25 to 2 seconds; a stored value beyond them, or one that is no
// number at all, must neither fire at once nor never (the store's 0.5 stands in for no number).
TEST_F(MultiShotDataTimerTest, IntervalsAreKeptWithinThePanelsRange) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // Pairs of given interval and interval used. Values are clamped to [0.25, 2], and NaN or
    // infinity falls back to 0.5.
    const std::pair<double, double> intervals[] = {
        {0.25, 0.25}, {1.3, 1.3},          {2, 2},           {0, 0.25}, {-1, 0.25},
        {10, 2},      {std::nan(""), 0.5}, {kInfinity, 0.5},
    };
    for (const auto& [given, used] : intervals) {
        SCOPED_TRACE(given);
        delegate_->ticks.clear();
        const double start = clock_->now();
        data_->startMultiShotTimerWithCount(2, given);
        advanceClock(5);
        ASSERT_EQ(delegate_->ticks.size(), 2u);
        // The second tick's offset from the start is the interval actually used.
        EXPECT_DOUBLE_EQ(delegate_->ticks[1].time - start, used);
    }
}

// A frame read as -1 would ask for 65,025 shots; the record only ever asks for the photos it can hold.
TEST_F(MultiShotDataTimerTest, NoMoreShotsAreAskedForThanTheFrameHolds) {
    const auto single = MultiShotData::create(-1);
    single->setDelegate(delegate_);
    single->startMultiShotTimerWithCount(65025, 0.5);
    advanceClock(5);
    // This record can hold one photo, so only the immediate shot fires, marked last, no matter how
    // large the requested count is.
    EXPECT_EQ(delegate_->ticks, (std::vector<Tick>{{0, false, true}}));
}

}  // namespace
