/*
 * Tests a script player that parses text scripts into steps and plays them against a host, which
 * supplies the window, waiting, screenshots, device turns and key presses. Parsing rejects
 * malformed lines with a line-numbered message. Playing writes progress and failures to a stream
 * and stops at the first step that cannot be done. FakeHost's waits drive a TestDriver on the test
 * window, so work scheduled with mainQueue().after runs while a step waits. That lets each test
 * make a condition hold some seconds into a step and check that waiting steps see it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "UiTestSupport.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/ExternalContent.h"
#include "platform/ui/core/ViewAnimation.h"
#include "platform/ui/host/ScriptPlayer.h"

namespace ui {
namespace {

TEST(ScriptPlayerParse, RejectsLinesItDoesNotKnow) {
    struct Case {
        const char* text;
        const char* error;  // nullptr: accepted
    };
    for (const Case& c : {
             Case{"# a comment\n\ntap \"Take picture\"\nwait 0.5\nexpect-color take #ff0000 4\n", nullptr},
             Case{"tap\n", "line 1: wrong number of words for \"tap\""},
             Case{"wait 1\nfly away\n", "line 2: unknown step \"fly\""},
             Case{"tap \"unclosed\n", "line 1: unclosed quote"},
             Case{"drag 1 2 3\n", "line 1: wrong number of words for \"drag\""},
         }) {
        std::string error;
        // parse returns an empty player on a bad line and writes the message into the string it is
        // given.
        const auto player = ScriptPlayer::parse(c.text, &error);
        if (c.error) {
            EXPECT_FALSE(player) << c.text;
            EXPECT_EQ(error, c.error);
        } else {
            ASSERT_TRUE(player) << error;
            // Five lines make three steps because the comment and the blank line make none.
            // words[0] is the step's name, so words[1] is the quoted argument, one word with its
            // quotes gone and its space kept.
            EXPECT_EQ(player->steps().size(), 3u);
            EXPECT_EQ(player->steps()[0].words[1], "Take picture");
        }
    }
}

// Plays into a window without a display: time passes by pumping the main queue.
class FakeHost : public ScriptHost {
public:
    explicit FakeHost(std::shared_ptr<Window> window) : window_(std::move(window)) {}
    std::shared_ptr<Window> scriptWindow() override { return window_; }
    // Each wait builds a fresh driver on the same window and advances it. That is how a change
    // scheduled two seconds ahead lands inside a step waiting up to five.
    void wait(double seconds) override { TestDriver::create(window_)->advance(seconds); }
    // Colour steps read their pixels from whatever shown holds, and shown stays null until a test
    // sets it.
    graphics::ImagePtr screenshot() override { return shown; }
    // Turns and keys are only recorded in order, so a test can compare them with an expected
    // vector.
    void turnDevice(DeviceTurn turn) override { turns.push_back(turn); }
    void pressKey(DeviceKey key) override { keys.push_back(key); }

    std::vector<DeviceTurn> turns;
    std::vector<DeviceKey> keys;
    // What a screenshot gives.
    graphics::ImagePtr shown;

private:
    std::shared_ptr<Window> window_;
};

class ScriptPlayerTest : public testing::UiTest {};

// A view showing pictures made elsewhere, whose frames the test hands over.
class LiveView : public View, public ExternalContent {
public:
    static std::shared_ptr<LiveView> create(const graphics::Rect& frame) {
        return std::shared_ptr<LiveView>(new LiveView(frame));
    }
    // Returning itself is what marks this view as showing outside content for steps that wait for
    // frames.
    ExternalContent* externalContent() override { return this; }
    graphics::ImagePtr latestFrame() const override { return frame_; }
    uint64_t frameSerial() const override { return serial_; }
    // The display size starts at the frame's size in points (30 by 40 for the preview below).
    // Raising it to 60 by 80 makes an already published 30 by 40 frame the wrong size.
    void setDisplayPixelSize(graphics::Size pixels) override { pixels_ = pixels; }
    graphics::Size displayPixelSize() const override { return pixels_; }

    // Each publish makes a new image of the given pixel size and raises the serial, so a new frame
    // differs from the last even when the size is the same.
    void publish(graphics::Size pixels) {
        frame_ = graphics::Image::create(int(pixels.width), int(pixels.height), graphics::PixelFormat::RGBA);
        ++serial_;
    }

private:
    explicit LiveView(const graphics::Rect& frame) : View(frame), pixels_(frame.size) {}
    graphics::ImagePtr frame_;
    uint64_t serial_ = 0;
    graphics::Size pixels_;
};

TEST_F(ScriptPlayerTest, PlaysStepsAndStopsAtTheFirstThatCannotBeDone) {
    auto button = Button::create(ButtonType::RoundedRect, graphics::Rect::make(10, 10, 100, 40));
    button->setTitle("Go", ControlStateNormal);
    int taps = 0;
    button->addAction([&](Control&) { ++taps; }, ControlEventTouchUpInside);
    window->addSubview(button);
    FakeHost host(window);

    std::string error;
    // Steps 1 and 2 both reach the button, since 60, 30 lies inside its 10..110 by 10..50 frame.
    // That makes taps 2. Step 6 names no view, so step 7 must not run.
    auto player = ScriptPlayer::parse(
        "tap Go\ntap-at 60 30\nturn landscape-left\nkey memory-warning\nresize 400 300\ntap Missing\ntap "
        "Go\n",
        &error);
    ASSERT_TRUE(player) << error;
    std::ostringstream out;
    EXPECT_FALSE(player->play(host, out));
    EXPECT_EQ(taps, 2) << "the step after the failure is not played";
    EXPECT_NE(out.str().find("step 6 failed: no visible view named \"Missing\""), std::string::npos)
        << out.str();
    EXPECT_EQ(host.turns, std::vector<DeviceTurn>{DeviceTurn::LandscapeLeft});
    EXPECT_EQ(host.keys, std::vector<DeviceKey>{DeviceKey::MemoryWarning});
    EXPECT_EQ(window->bounds(), graphics::Rect::make(0, 0, 400, 300));

    // Each line has the right number of words and parses, yet fails when played: an unknown turn
    // or key, a negative wait, a screenshot from a host whose shown image is null, text that is
    // not on screen, a coordinate that is not a number, and a zero width.
    for (const char* failing : {"turn sideways\n", "key power\n", "wait -1\n", "screenshot /tmp/x.png\n",
                                "expect-text Stop\n", "tap-at one 2\n", "resize 0 568\n"}) {
        auto p = ScriptPlayer::parse(failing, &error);
        ASSERT_TRUE(p) << failing;
        std::ostringstream ignored;
        EXPECT_FALSE(p->play(host, ignored)) << failing;
    }
}

// A slow piece of work: the step waits until its result shows, and fails with a clear message when it
// never does.
TEST_F(ScriptPlayerTest, WaitForWaitsUntilANameOrTextShows) {
    auto label = Label::create(graphics::Rect::make(10, 10, 100, 30));
    label->setHidden(true);
    label->setText("Done");
    window->addSubview(label);
    // The label shows two seconds in, inside the five-second limit, so the step returns true
    // without waiting the full limit.
    foundation::dispatch::mainQueue().after(2, [&] { label->setHidden(false); });
    FakeHost host(window);
    std::string error;
    auto player = ScriptPlayer::parse("wait-for Done 5\n", &error);
    ASSERT_TRUE(player) << error;
    std::ostringstream out;
    EXPECT_TRUE(player->play(host, out)) << out.str();

    player = ScriptPlayer::parse("wait-for Never 0.5\n", &error);
    ASSERT_TRUE(player) << error;
    // out keeps the text of every play so far, so the search looks for the new message anywhere in
    // it.
    EXPECT_FALSE(player->play(host, out));
    EXPECT_NE(out.str().find("\"Never\" did not show within 0.5 s"), std::string::npos) << out.str();

    // A picture that a background decode hands over later.
    auto picture = ImageView::create(graphics::Rect::make(10, 50, 40, 40));
    picture->setAccessibilityIdentifier("picture");
    window->addSubview(picture);
    foundation::dispatch::mainQueue().after(
        2, [&] { picture->setImage(graphics::Image::create(4, 4, graphics::PixelFormat::RGBA)); });
    player = ScriptPlayer::parse("wait-for-image picture 5\n", &error);
    ASSERT_TRUE(player) << error;
    EXPECT_TRUE(player->play(host, out)) << out.str();
    // With the image cleared, nothing changes during the next half second and the step must report
    // that no image showed.
    picture->setImage(nullptr);
    player = ScriptPlayer::parse("wait-for-image picture 0.5\n", &error);
    ASSERT_TRUE(player) << error;
    EXPECT_FALSE(player->play(host, out));
    EXPECT_NE(out.str().find("\"picture\" showed no image within 0.5 s"), std::string::npos) << out.str();
}

// The conditions a script waits for instead of a guessed time: each step returns only once its
// condition holds, however long that takes, and says which condition failed when it never holds.
TEST_F(ScriptPlayerTest, WaitingStepsReturnOnlyOnceTheirConditionHolds) {
    FakeHost host(window);
    auto label = Label::create(graphics::Rect::make(10, 10, 100, 30));
    label->setText("Saving");
    window->addSubview(label);
    auto box = View::create(graphics::Rect::make(0, 100, 100, 100));
    box->setAccessibilityIdentifier("box");
    window->addSubview(box);
    // A pulse that never ends, as a focus frame's: waiting for the end of the others must not wait
    // for it.
    auto pulse = View::create(graphics::Rect::make(200, 0, 10, 10));
    window->addSubview(pulse);
    // Repeating with autoreverse, this animation never finishes. The settle cases below can only
    // pass if it is left out of what they wait for.
    ViewAnimation::animate(0.2, 0, AnimationOptionRepeat | AnimationOptionAutoreverse,
                           [&] { pulse->setAlpha(0.5f); });
    // Only byte 2 of each four-byte pixel is written, which is red in BGRX order, so solid(255)
    // gives the #ff0000 the colour step looks for.
    const auto solid = [](uint8_t red) {
        auto image = graphics::Image::create(320, 480, graphics::PixelFormat::BGRX);
        for (size_t i = 0; i < size_t(320 * 480); ++i) image->mutablePixels()[i * 4 + 2] = red;
        return image;
    };
    // The screenshot starts without red, so the box's red colour only shows once the case's change
    // at two seconds replaces it.
    host.shown = solid(0);
    // A page beside the screen: its title is in the tree, yet nobody sees it.
    auto scroll = ScrollView::create(graphics::Rect::make(0, 300, 320, 100));
    scroll->setContentSize({960, 100});
    // At x 700 the label lies beyond the scroll view's 320-point width. It stays in the tree but
    // off screen, which is why waiting for "Beside" fails below.
    auto beside = Label::create(graphics::Rect::make(700, 10, 100, 30));
    beside->setText("Beside");
    scroll->addSubview(beside);
    window->addSubview(scroll);
    // A live preview on the screen, and one on the page beside that never draws.
    auto preview = LiveView::create(graphics::Rect::make(120, 100, 30, 40));
    window->addSubview(preview);
    // This preview sits off screen and never publishes. wait-for-frames still passes once the
    // on-screen preview publishes, so only previews that can be seen are waited for.
    scroll->addSubview(LiveView::create(graphics::Rect::make(700, 50, 30, 40)));

    const auto inTwoSeconds = [](std::function<void()> change) {
        foundation::dispatch::mainQueue().after(2, std::move(change));
    };
    struct Case {
        const char* script;
        std::function<void()> arrange;  // what makes the condition hold two seconds on
        std::function<bool()> holds;
    };
    const Case cases[] = {
        {"wait-gone Saving 5\n", [&] { inTwoSeconds([&] { label->setHidden(true); }); },
         [&] { return label->isHidden(); }},
        {"wait-gone class:Label 5\n",
         [&] {
             // Cases run in order and share state. The empty text and visible label mean only
             // class:Label can find it, and removal two seconds later is what that step must see.
             label->setText("");
             label->setHidden(false);
             inTwoSeconds([&] { label->removeFromSuperview(); });
         },
         [&] { return !label->superview(); }},
        {"wait-for-color box #ff0000 8 5\n", [&] { inTwoSeconds([&] { host.shown = solid(255); }); },
         [&] { return host.shown->pixels()[2] == 255; }},
        {"settle 5\n", [&] { ViewAnimation::animate(2, [&] { box->setAlpha(0); }); },
         [&] { return box->layer()->presentationOpacity() == 0; }},
        {"settle 5\n",
         [&] {
             // An animated scroll is another motion that settle waits out, alongside the
             // two-second fade in the case before.
             scroll->setContentOffset({200, 0}, true);
         },
         [&] { return scroll->contentOffset().x == 200; }},
        {"wait-for-frames 5\n", [&] { inTwoSeconds([&] {
                                          // 30 by 40 pixels matches the preview's display size,
                                          // which still equals its frame size here.
                                          preview->publish({30, 40});
                                      }); },
         [&] { return preview->latestFrame() != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        c.arrange();
        std::string error;
        const auto player = ScriptPlayer::parse(c.script, &error);
        ASSERT_TRUE(player) << error;
        std::ostringstream out;
        EXPECT_TRUE(player->play(host, out)) << out.str();
        EXPECT_TRUE(c.holds());
    }

    struct Failing {
        const char* script;
        const char* message;
    };
    label->setText("Saving");
    // The second case removed the label, so it is put back with its old text for wait-gone to time
    // out on.
    window->addSubview(label);
    // A ten-second fade keeps the screen moving past the half-second settle limit.
    ViewAnimation::animate(10, [&] { box->setAlpha(1); });
    // A frame of the size the preview had before it grew is not a frame at its size.
    preview->setDisplayPixelSize({60, 80});
    // The colour message reports #ff0000 because host.shown is still the red image left by the
    // third case.
    for (const auto& c : {Failing{"wait-gone Saving 0.5\n", "\"Saving\" did not go within 0.5 s"},
                          Failing{"wait-for-color box #00ff00 8 0.5\n",
                                  "\"box\" did not show #00ff00 within 0.5 s (it shows #ff0000)"},
                          Failing{"settle 0.5\n", "the screen did not come to rest within 0.5 s"},
                          Failing{"wait-for Beside 0.5\n", "\"Beside\" did not show within 0.5 s"},
                          Failing{"wait-for-frames 0.5\n",
                                  "a picture on the screen drew no frame at its size within 0.5 s"}}) {
        std::string error;
        const auto player = ScriptPlayer::parse(c.script, &error);
        ASSERT_TRUE(player) << error;
        std::ostringstream out;
        EXPECT_FALSE(player->play(host, out));
        EXPECT_NE(out.str().find(c.message), std::string::npos) << out.str();
    }
}

// What has no name of its own (a progress overlay, the cells of a grid) is named by its class in every
// step that names a view.
TEST_F(ScriptPlayerTest, EveryStepThatNamesAViewTakesAClass) {
    FakeHost host(window);
    auto button = Button::create(ButtonType::Custom, graphics::Rect::make(10, 10, 100, 40));
    int taps = 0;
    button->addAction([&](Control&) { ++taps; }, ControlEventTouchUpInside);
    window->addSubview(button);
    auto picture = ImageView::create(graphics::Rect::make(10, 60, 40, 40));
    picture->setImage(graphics::Image::create(4, 4, graphics::PixelFormat::RGBA));
    window->addSubview(picture);
    host.shown = graphics::Image::create(320, 480, graphics::PixelFormat::BGRX);
    // Every pixel is red, so the colour steps on the image view pass wherever it sits.
    for (size_t i = 0; i < size_t(320 * 480); ++i) host.shown->mutablePixels()[i * 4 + 2] = 255;

    // The custom button has no title, so class:Button is its only name. The last script is two
    // steps, a wait then a check, on the same view.
    for (const char* script :
         {"tap class:Button\n", "wait-for class:ImageView 1\n", "wait-for-image class:ImageView 1\n",
          "wait-for-color class:ImageView #ff0000 8 1\nexpect-color class:ImageView #ff0000\n"}) {
        SCOPED_TRACE(script);
        std::string error;
        const auto player = ScriptPlayer::parse(script, &error);
        ASSERT_TRUE(player) << error;
        std::ostringstream out;
        EXPECT_TRUE(player->play(host, out)) << out.str();
    }
    EXPECT_EQ(taps, 1);

    std::string error;
    const auto player = ScriptPlayer::parse("tap class:Slider\n", &error);
    ASSERT_TRUE(player) << error;
    std::ostringstream out;
    EXPECT_FALSE(player->play(host, out));
    // The message quotes the name exactly as written, class prefix included.
    EXPECT_NE(out.str().find("no visible view named \"class:Slider\""), std::string::npos) << out.str();
}

// A screen made by class name, with a title to find it by.
class ScriptedScreen : public ViewController {
    TN_OBJECT(ScriptedScreen, ViewController);

public:
    static std::shared_ptr<ScriptedScreen> create() {
        return std::shared_ptr<ScriptedScreen>(new ScriptedScreen());
    }
    // expect-text looks for this label's text, so a passing script shows that the presented
    // screen's view was loaded and is on screen.
    void viewDidLoad() override {
        auto label = Label::create(graphics::Rect::make(0, 100, 200, 30));
        label->setText("Scripted screen");
        view()->addSubview(label);
    }

protected:
    ScriptedScreen() : ViewController(std::string()) {}
};

TEST_F(ScriptPlayerTest, PresentsAViewControllerByClassName) {
    // Presenting needs a root controller to present from.
    window->setRootViewController(ViewController::create());
    FakeHost host(window);
    std::string error;
    // The word navigation wraps the screen in a navigation controller, so the presented controller
    // is that wrapper, not ScriptedScreen.
    auto player =
        ScriptPlayer::parse("present ScriptedScreen navigation\nexpect-text \"Scripted screen\"\n", &error);
    ASSERT_TRUE(player) << error;
    std::ostringstream out;
    EXPECT_TRUE(player->play(host, out)) << out.str();
    auto shown = window->rootViewController()->presentedViewController();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isKindOfClass("NavigationController"));

    // All three parse but fail when played: a class that does not exist, a class that is a view
    // rather than a screen, and an unknown presentation style.
    for (const char* failing :
         {"present NoSuchScreen\n", "present Label\n", "present ScriptedScreen sideways\n"}) {
        auto p = ScriptPlayer::parse(failing, &error);
        ASSERT_TRUE(p) << failing;
        std::ostringstream ignored;
        EXPECT_FALSE(p->play(host, ignored)) << failing;
    }
    // The presentation slides in on the shared animator: it ends here rather than in the next test of
    // this process.
    driver->advance(1);
    EXPECT_EQ(Animator::shared().runningCount(), 0u);
}

}  // namespace
}  // namespace ui
