#include <gtest/gtest.h>

#include <sstream>

#include "UiTestSupport.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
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
        const auto player = ScriptPlayer::parse(c.text, &error);
        if (c.error) {
            EXPECT_FALSE(player) << c.text;
            EXPECT_EQ(error, c.error);
        } else {
            ASSERT_TRUE(player) << error;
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
    void wait(double seconds) override { TestDriver::create(window_)->advance(seconds); }
    graphics::ImagePtr screenshot() override { return nullptr; }
    void turnDevice(DeviceTurn turn) override { turns.push_back(turn); }
    void pressKey(DeviceKey key) override { keys.push_back(key); }

    std::vector<DeviceTurn> turns;
    std::vector<DeviceKey> keys;

private:
    std::shared_ptr<Window> window_;
};

class ScriptPlayerTest : public testing::UiTest {};

TEST_F(ScriptPlayerTest, PlaysStepsAndStopsAtTheFirstThatCannotBeDone) {
    auto button = Button::create(ButtonType::RoundedRect, graphics::Rect::make(10, 10, 100, 40));
    button->setTitle("Go", ControlStateNormal);
    int taps = 0;
    button->addAction([&](Control&) { ++taps; }, ControlEventTouchUpInside);
    window->addSubview(button);
    FakeHost host(window);

    std::string error;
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
    foundation::dispatch::mainQueue().after(2, [&] { label->setHidden(false); });
    FakeHost host(window);
    std::string error;
    auto player = ScriptPlayer::parse("wait-for Done 5\n", &error);
    ASSERT_TRUE(player) << error;
    std::ostringstream out;
    EXPECT_TRUE(player->play(host, out)) << out.str();

    player = ScriptPlayer::parse("wait-for Never 0.5\n", &error);
    ASSERT_TRUE(player) << error;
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
    picture->setImage(nullptr);
    player = ScriptPlayer::parse("wait-for-image picture 0.5\n", &error);
    ASSERT_TRUE(player) << error;
    EXPECT_FALSE(player->play(host, out));
    EXPECT_NE(out.str().find("\"picture\" showed no image within 0.5 s"), std::string::npos) << out.str();
}

// A screen made by class name, with a title to find it by.
class ScriptedScreen : public ViewController {
    TN_OBJECT(ScriptedScreen, ViewController);

public:
    static std::shared_ptr<ScriptedScreen> create() {
        return std::shared_ptr<ScriptedScreen>(new ScriptedScreen());
    }
    void viewDidLoad() override {
        auto label = Label::create(graphics::Rect::make(0, 100, 200, 30));
        label->setText("Scripted screen");
        view()->addSubview(label);
    }

protected:
    ScriptedScreen() : ViewController(std::string()) {}
};

TEST_F(ScriptPlayerTest, PresentsAViewControllerByClassName) {
    window->setRootViewController(ViewController::create());
    FakeHost host(window);
    std::string error;
    auto player =
        ScriptPlayer::parse("present ScriptedScreen navigation\nexpect-text \"Scripted screen\"\n", &error);
    ASSERT_TRUE(player) << error;
    std::ostringstream out;
    EXPECT_TRUE(player->play(host, out)) << out.str();
    auto shown = window->rootViewController()->presentedViewController();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isKindOfClass("NavigationController"));

    for (const char* failing :
         {"present NoSuchScreen\n", "present Label\n", "present ScriptedScreen sideways\n"}) {
        auto p = ScriptPlayer::parse(failing, &error);
        ASSERT_TRUE(p) << failing;
        std::ostringstream ignored;
        EXPECT_FALSE(p->play(host, ignored)) << failing;
    }
}

}  // namespace
}  // namespace ui
