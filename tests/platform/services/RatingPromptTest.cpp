/*
 * Tests when the rating prompt appears and what each of its buttons does. Each launch() builds a
 * new RatingPrompt over the same user defaults, reading time from a manual clock, so use counts
 * and dates carry across launches while time moves only through clock_->advance. Opening a URL
 * goes to a handler that records each address and answers with opens_. TearDown restores the
 * handler, the alerts and the system clock.
 */
#include <gtest/gtest.h>

#include "platform/foundation/URLOpener.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/services/RatingPrompt.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/testing/TestDriver.h"

namespace {

using foundation::testing::advanceClock;
using services::RatingPrompt;

// Seconds in a day, since the tests move the clock in seconds: 3 * kDay - 1 is one second short of
// three days.
constexpr double kDay = 24 * 60 * 60;
const std::string kReviewURL = "itms-apps://store.example/review?id=123";

class RatingPromptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock starts at a fixed time, so every run sees the same dates.
        clock_ = foundation::testing::useManualClock(1'700'000'000);
        window_ = ui::Window::create(graphics::Rect::make(0, 0, 320, 568));
        window_->makeKeyAndVisible();
        driver_ = ui::TestDriver::create(window_);
        defaults_ = foundation::UserDefaults::create(folder_.file("defaults.json"));
        foundation::setOpenURLHandler([this](const std::string& url) {
            opened_.push_back(url);
            return opens_;
        });
    }
    void TearDown() override {
        foundation::setOpenURLHandler({});
        ui::AlertView::reset();
        foundation::testing::useSystemClock();
    }

    // One launch of the application: a fresh prompt over the same user defaults.
    std::shared_ptr<RatingPrompt> launch(const std::string& reviewURL = kReviewURL) {
        // The prompt reads the time through the captured clock, so every later advance of clock_
        // is seen.
        auto prompt = RatingPrompt::create(*defaults_, [clock = clock_] { return clock->now(); });
        prompt->configure({.reviewURL = reviewURL, .applicationName = "Twinkle Nook"});
        // Pumping lets a prompt that is due show before the test looks for it.
        driver_->pump();
        return prompt;
    }
    bool promptShows() const { return driver_->find("Enjoying Twinkle Nook?") != nullptr; }

    foundation::testing::TemporaryFolder folder_;
    std::shared_ptr<foundation::ManualClock> clock_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::TestDriver> driver_;
    std::shared_ptr<foundation::UserDefaults> defaults_;
    std::vector<std::string> opened_;
    // Whether something on the system takes the review page's address.
    bool opens_ = true;
};

// Three launches on the first day give a use count of 3 but no prompt. A use recorded at three
// days less one second still shows none, and a launch one second later does.
TEST_F(RatingPromptTest, ShowsOnlyOnceBothThreeUsesAndThreeDaysHavePassed) {
    launch();
    launch();
    auto third = launch();
    EXPECT_FALSE(promptShows()) << "three uses, but on the first day";
    EXPECT_EQ(defaults_->integerForKey(RatingPrompt::kUseCountKey), 3);

    clock_->advance(3 * kDay - 1);
    third->recordUse();
    driver_->pump();
    EXPECT_FALSE(promptShows()) << "a second short of three days";

    clock_->advance(1);
    launch();
    ASSERT_TRUE(promptShows());
    EXPECT_TRUE(driver_->find("No, Thanks"));
    EXPECT_TRUE(driver_->find("Remind Me Later"));
}

// Two uses stay below the three needed, even ten days apart.
TEST_F(RatingPromptTest, TheUsesAloneAreNotEnoughAfterThreeDays) {
    launch();
    clock_->advance(10 * kDay);
    launch();
    EXPECT_FALSE(promptShows());
}

// After Remind Me Later, no page is opened and the prompt comes back at exactly two days, not a
// second earlier.
TEST_F(RatingPromptTest, RemindLaterAsksAgainAfterTwoDays) {
    for (int i = 0; i < 3; ++i) launch();
    clock_->advance(3 * kDay);
    auto prompt = launch();
    ASSERT_TRUE(promptShows());
    ASSERT_TRUE(driver_->tap("Remind Me Later"));
    advanceClock(ui::DialogView::kAnimationDuration);
    EXPECT_TRUE(opened_.empty());

    clock_->advance(2 * kDay - 1);
    launch();
    EXPECT_FALSE(promptShows());
    clock_->advance(1);
    launch();
    EXPECT_TRUE(promptShows());
}

// A review page that nothing opens (no browser) is said, and counts as no rating: the question comes
// back later.
TEST_F(RatingPromptTest, RatingOpensTheReviewPageAndDecliningStopsTheQuestionForGood) {
    struct Case {
        std::string name;
        std::string button;
        bool opens;
        std::vector<std::string> opened;
        bool saysItCannotOpen;
        bool asksAgain;
    };
    const std::vector<Case> cases = {
        {"rated", "Rate Twinkle Nook", true, {kReviewURL}, false, false},
        {"declined", "No, Thanks", true, {}, false, false},
        {"the page does not open", "Rate Twinkle Nook", false, {kReviewURL}, true, true},
    };
    // Each case gets its own defaults file, so a rating or a decline in one case does not carry
    // into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults_ = foundation::UserDefaults::create(folder_.file(c.name + ".json"));
        opened_.clear();
        opens_ = c.opens;
        for (int i = 0; i < 3; ++i) launch();
        clock_->advance(3 * kDay);
        auto prompt = launch();
        ASSERT_TRUE(promptShows());
        ASSERT_TRUE(driver_->tap(c.button));
        advanceClock(ui::DialogView::kAnimationDuration);
        driver_->pump();
        EXPECT_EQ(opened_, c.opened);
        EXPECT_EQ(driver_->find("The page cannot be opened.") != nullptr, c.saysItCannotOpen);
        EXPECT_FALSE(promptShows());
        ui::AlertView::reset();

        launch();
        EXPECT_FALSE(promptShows()) << "never again at once";
        // Thirty days later, only the case whose page failed to open is asked again.
        clock_->advance(30 * kDay);
        launch();
        EXPECT_EQ(promptShows(), c.asksAgain);
        ui::AlertView::reset();
    }
}

// An empty review URL keeps the prompt from showing, whatever the uses and days.
TEST_F(RatingPromptTest, WithoutAReviewPageItNeverAsks) {
    for (int i = 0; i < 3; ++i) launch("");
    clock_->advance(30 * kDay);
    launch("");
    EXPECT_FALSE(promptShows());
}

}  // namespace
