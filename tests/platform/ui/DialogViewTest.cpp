/*
 * Exercises alert views and action sheets in a 320 by 568 window with a test driver and a manual
 * clock: how their buttons are numbered, the delegate callbacks and their order, alerts shown one
 * at a time, touches blocked behind a sheet, and how the rendered buttons and texts look. Recorder
 * logs each callback as "what title index", so a dialog with an empty title logs two spaces in a
 * row. Dismiss animations finish only when a test advances the clock by kAnimationDuration.
 * TearDown resets AlertView's shared lists and restores the system clock, so visible or pending
 * alerts do not carry over between tests.
 */
#include <gtest/gtest.h>

#include "platform/foundation/testing/TestSupport.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/controllers/ActionSheet.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/DialogView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/core/TextMeasurer.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/host/PangoTextMeasurer.h"
#include "platform/ui/host/Renderer.h"
#include "platform/ui/testing/TestDriver.h"

namespace {

using foundation::testing::advanceClock;

struct Recorder : ui::AlertViewDelegate, ui::ActionSheetDelegate {
    std::vector<std::string> events;
    void alertViewClickedButtonAtIndex(ui::AlertView& a, int i) override { note("clicked", a.title(), i); }
    void alertViewWillDismissWithButtonIndex(ui::AlertView& a, int i) override { note("will", a.title(), i); }
    void alertViewDidDismissWithButtonIndex(ui::AlertView& a, int i) override { note("did", a.title(), i); }
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& s, int i) override {
        note("clicked", s.title(), i);
    }
    // Cancel carries no index, so it is logged with -1.
    void actionSheetCancel(ui::ActionSheet& s) override { note("cancel", s.title(), -1); }
    void actionSheetDidDismissWithButtonIndex(ui::ActionSheet& s, int i) override {
        note("did", s.title(), i);
    }
    void note(const char* what, const std::string& title, int i) {
        events.push_back(std::string(what) + " " + title + " " + std::to_string(i));
    }
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        foundation::testing::useManualClock();
        window_ = ui::Window::create(graphics::Rect::make(0, 0, 320, 568));
        window_->makeKeyAndVisible();
        driver_ = ui::TestDriver::create(window_);
        recorder_ = std::make_shared<Recorder>();
    }
    void TearDown() override {
        ui::AlertView::reset();
        foundation::testing::useSystemClock();
    }
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::TestDriver> driver_;
    std::shared_ptr<Recorder> recorder_;
};

TEST_F(DialogTest, AlertsShowOneAtATimeAndReportTheTouchedButton) {
    // The cancel title takes index 0 and the other titles follow from 1.
    auto first = ui::AlertView::create("Error", "The disk is full", recorder_, "OK", {"Retry"});
    EXPECT_EQ(first->cancelButtonIndex(), 0);
    EXPECT_EQ(first->firstOtherButtonIndex(), 1);
    EXPECT_EQ(first->buttonTitleAtIndex(1), "Retry");
    auto second = ui::AlertView::create("Later", "", recorder_, "OK");
    first->show();
    // Showing a second alert while one is visible queues it as pending rather than showing it.
    second->show();
    EXPECT_EQ(ui::AlertView::visibleAlerts(), std::vector<std::shared_ptr<ui::AlertView>>{first});
    EXPECT_EQ(ui::AlertView::pendingAlerts(), std::vector<std::shared_ptr<ui::AlertView>>{second});
    EXPECT_TRUE(driver_->find("The disk is full"));

    EXPECT_TRUE(driver_->tap("Retry"));
    // The click and the will-dismiss report come at once; the did-dismiss report waits for the
    // animation.
    EXPECT_EQ(recorder_->events, (std::vector<std::string>{"clicked Error 1", "will Error 1"}));
    advanceClock(ui::DialogView::kAnimationDuration);
    EXPECT_EQ(recorder_->events.back(), "did Error 1");
    // Once the first alert has gone, the pending one becomes visible.
    EXPECT_EQ(ui::AlertView::visibleAlerts(), std::vector<std::shared_ptr<ui::AlertView>>{second});
    EXPECT_FALSE(driver_->find("Retry"));

    // Without animation the did-dismiss report comes at once, with no clock advance.
    second->dismissWithClickedButtonIndex(0, false);  // goes without a click report
    EXPECT_EQ(recorder_->events.back(), "did Later 0");
    EXPECT_EQ(std::count_if(recorder_->events.begin(), recorder_->events.end(),
                            [](const std::string& e) { return e.starts_with("clicked Later"); }),
              0);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(DialogTest, ActionSheetButtonsAreNumberedDestructiveOthersCancel) {
    struct Case {
        std::string cancel, destructive;
        std::vector<std::string> others;
        int destructiveIndex, firstOther, cancelIndex;
    };
    // Buttons are numbered destructive first, then the others, then cancel, and a missing one gets
    // -1: with Cancel and Delete only, Delete is 0 and Cancel is 1.
    for (const auto& c :
         {Case{"Cancel", "Delete", {}, 0, -1, 1}, Case{"Cancel", "", {"Save to Camera Roll"}, -1, 0, 1},
          Case{"", "Delete", {"A", "B"}, 0, 1, -1}}) {
        auto sheet = ui::ActionSheet::create("", recorder_, c.cancel, c.destructive, c.others);
        EXPECT_EQ(sheet->destructiveButtonIndex(), c.destructiveIndex);
        EXPECT_EQ(sheet->firstOtherButtonIndex(), c.firstOther);
        EXPECT_EQ(sheet->cancelButtonIndex(), c.cancelIndex);
    }
}

TEST_F(DialogTest, AnActionSheetTakesTheTouchesOfWhatIsBehindIt) {
    int behind = 0;
    // The button fills the whole window, so it catches any touch the sheet does not take.
    auto button = ui::Button::create(ui::ButtonType::RoundedRect, graphics::Rect::make(0, 0, 320, 568));
    button->addAction([&](ui::Control&) { ++behind; }, ui::ControlEventTouchUpInside);
    window_->addSubview(button);

    auto sheet = ui::ActionSheet::create("", recorder_, "Cancel", "Delete", {});
    sheet->setTag(9001);
    sheet->showInView(button);
    EXPECT_EQ(ui::ActionSheet::visibleSheets().size(), 1u);
    // This point is well away from the sheet's buttons, yet the touch must not reach the button
    // behind.
    driver_->tapAt({160, 50});
    EXPECT_EQ(behind, 0);
    EXPECT_TRUE(driver_->tap("Delete"));
    // The empty title gives two spaces, and Delete is index 0.
    EXPECT_EQ(recorder_->events, std::vector<std::string>{"clicked  0"});
    advanceClock(ui::DialogView::kAnimationDuration);
    EXPECT_TRUE(ui::ActionSheet::visibleSheets().empty());

    auto again = ui::ActionSheet::create("", recorder_, "Cancel", "", {"Save"});
    again->showInView(button);
    // cancel() logs "cancel" with -1 and then the did-dismiss with the cancel index 1 (Save 0,
    // Cancel 1), at once and with no click report.
    again->cancel();
    EXPECT_EQ(recorder_->events.back(), "did  1");
    EXPECT_EQ(recorder_->events[recorder_->events.size() - 2], "cancel  -1");
    driver_->tapAt({160, 50});
    // With the sheet gone, the button behind gets the tap again.
    EXPECT_EQ(behind, 1);
}

}  // namespace

namespace {

// The titles are white: every button of a dialog must be drawn dark enough behind them to be read.
TEST_F(DialogTest, DialogButtonsShowTheirWhiteTitlesOnADarkPlate) {
    // Real glyph drawing needs the Pango measurer; it is cleared at the end of the test.
    ui::PangoTextMeasurer::install();
    auto sheet = ui::ActionSheet::create("", recorder_, "Cancel", "", {"Save"});
    sheet->showInView(window_);
    advanceClock(ui::DialogView::kAnimationDuration);
    // At scale 1 window points map one to one onto image pixels, which the pixel arithmetic below
    // relies on.
    const auto image = ui::Renderer::create()->render(*window_, 1);
    ASSERT_TRUE(image);
    // Converting to RGBA fixes 4 bytes per pixel, the stride used to index p.
    const auto rgba = image->convertedTo(graphics::PixelFormat::RGBA);
    // Save and Cancel are the only buttons in the window.
    const auto buttons = driver_->findAll([](const ui::View& v) { return v.isKindOfClass("Button"); });
    ASSERT_EQ(buttons.size(), 2u);
    for (const auto& button : buttons) {
        const auto frame = button->frameInWindow();
        // Inside the plate, clear of the centred title.
        const int x = int(frame.minX()) + 6, y = int(frame.midY());
        const uint8_t* p = rgba->pixels() + size_t(y) * rgba->bytesPerRow() + size_t(x) * 4;
        // The mean of red, green and blue must be below 160 out of 255 for the white title to
        // read.
        EXPECT_LT((p[0] + p[1] + p[2]) / 3, 160) << "plate at " << x << "," << y;
    }
    ui::TextMeasurer::setCurrent(nullptr);
}

// Title and message are shown whole, each as high as the layout that draws it sets it in the label's
// width; a message taller than the window scrolls above buttons that stay on screen.
TEST_F(DialogTest, AnAlertShowsItsWholeTextAndScrollsWhatTheWindowCannotHold) {
    // A long error message with long unbroken runs of characters, which tests wrapping where there
    // is no space to break at.
    const std::string path =
        "cannot write /home/someone/.local/share/twinklenook/Documents/"
        ".20261215_013005_123.jpg.tmp: No space left on device";
    std::string book;
    // 60 repetitions make a message far taller than the 568-point window, so the texts must
    // scroll.
    for (int i = 0; i < 60; ++i) book += "A sentence that goes on for a while, line after line. ";
    struct Case {
        std::string title, message;
        bool scrolls;
    };
    for (const Case& c : {Case{"A title long enough to need a second line and then a third one, and a fourth "
                               "one as well, then more",
                               path, false},
                          Case{"Error", book, true}}) {
        SCOPED_TRACE(c.title);
        auto alert = ui::AlertView::create(c.title, c.message, recorder_, "OK");
        alert->show();
        advanceClock(ui::DialogView::kAnimationDuration);
        const auto title = driver_->find(c.title);
        const auto message = driver_->find(c.message);
        ASSERT_TRUE(title && message);
        // Each label must be at least as tall as a TextLayout of its own text in its font, width
        // and centred alignment, with a height limit of 100000 that does not constrain it.
        for (const auto& [label, font] :
             {std::pair{title, ui::Font::boldSystemFont(17)}, std::pair{message, ui::Font::systemFont(15)}}) {
            graphics::TextLayout whole;
            whole.setText(static_cast<ui::Label&>(*label).text(),
                          {font, label->bounds().size.width, 0, 100000, graphics::TextAlignment::Center});
            EXPECT_GE(label->bounds().size.height, whole.size().height);
        }
        EXPECT_LE(title->frameInWindow().maxY(), message->frameInWindow().minY()) << "no overlap";
        // Title and message sit in a scroll view found by the name "dialogTexts"; it must scroll
        // exactly when its content is taller than its bounds.
        const auto texts = driver_->find("dialogTexts");
        ASSERT_TRUE(texts);
        const auto& scroll = static_cast<ui::ScrollView&>(*texts);
        EXPECT_EQ(scroll.contentSize().height > scroll.bounds().size.height, c.scrolls);
        const auto ok = driver_->find("OK");
        ASSERT_TRUE(ok);
        const auto button = ok->frameInWindow();
        // Even when the texts scroll, the OK button must lie wholly inside the window.
        EXPECT_TRUE(button.minY() >= 0 && button.maxY() <= window_->bounds().maxY())
            << "the button stays in reach";
        // Each alert is dismissed and its animation run out, so the next case's alert becomes
        // visible instead of pending.
        EXPECT_TRUE(driver_->tap("OK"));
        advanceClock(ui::DialogView::kAnimationDuration);
    }
}

}  // namespace
