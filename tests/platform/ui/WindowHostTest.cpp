#include <SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/foundation/testing/TestSupport.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/core/DeviceProfile.h"
#include "platform/ui/core/ExternalContent.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/host/WindowHost.h"

namespace ui {
namespace {

// An animation that never advances or ends: the layer holds it until it is taken off.
class EndlessAnimation : public LayerAnimation {
public:
    void didStop(Layer&, bool) override {}
};

// A picture made elsewhere that has a new frame each time it is looked at, as a camera would.
class EverNewView : public View, public ExternalContent {
public:
    static std::shared_ptr<EverNewView> create(const graphics::Rect& frame) {
        return std::shared_ptr<EverNewView>(new EverNewView(frame));
    }
    ExternalContent* externalContent() override { return this; }
    graphics::ImagePtr latestFrame() const override { return frame_; }
    uint64_t frameSerial() const override { return ++serial_; }
    void setDisplayPixelSize(graphics::Size pixels) override { pixels_ = pixels; }
    graphics::Size displayPixelSize() const override { return pixels_; }

private:
    explicit EverNewView(const graphics::Rect& frame)
        : View(frame), frame_(graphics::Image::create(8, 8, graphics::PixelFormat::RGBA)) {}
    graphics::ImagePtr frame_;
    mutable uint64_t serial_ = 0;
    graphics::Size pixels_;
};

// A view whose drawing once leaves the window's drawing context in an error, as a degenerate
// transform half way through a flip can.
class FaultyDrawingView : public View {
public:
    static std::shared_ptr<FaultyDrawingView> create(const graphics::Rect& frame) {
        return std::shared_ptr<FaultyDrawingView>(new FaultyDrawingView(frame));
    }
    void draw(graphics::DrawingContext& context) override {
        if (!faulty) return;
        faulty = false;
        const cairo_matrix_t flat{0, 0, 0, 0, 0, 0};
        cairo_transform(context.cairoContext(), &flat);
    }
    bool faulty = true;

private:
    using View::View;
};

// The window lives in memory: no display server sends events of its own (a late expose would be a
// frame nobody asked for), so every turn sees only what the test does.
class WindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        foundation::testing::useManualClock(100);
        const auto profile = DeviceProfile::phone();
        window = Window::create(profile.screenBounds());
        std::string error;
        host = WindowHost::create(window, profile, "window host test", &error);
        ASSERT_TRUE(host) << error;
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        Application::sharedApplication().enterForeground();
        host.reset();
        foundation::testing::useSystemClock();
    }

    // Frames drawn over a few turns of the loop; none of them sleeps.
    uint64_t framesOverTurns() {
        const uint64_t before = host->renderer().framesRendered();
        for (int i = 0; i < 5; ++i) host->wait(0);
        return host->renderer().framesRendered() - before;
    }

    static void pushWindowEvent(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = Uint8(id);
        SDL_PushEvent(&event);
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<WindowHost> host;
};

TEST_F(WindowHostTest, WhatIsNotShownKeepsNoFrameComingAndIsDrawnOnceItShows) {
    struct Case {
        const char* what;
        std::function<void(View& view)> hide;
        std::function<void(View& view)> show;
    };
    const auto hidden = [](View& v) { v.setHidden(true); };
    const auto unhidden = [](View& v) { v.setHidden(false); };
    const auto transparent = [](View& v) { v.setAlpha(0); };
    const auto opaque = [](View& v) { v.setAlpha(1); };
    const auto underHidden = [](View& v) { v.superview()->setHidden(true); };
    const auto underShown = [](View& v) { v.superview()->setHidden(false); };
    for (const Case& c : {Case{"hidden", hidden, unhidden}, Case{"transparent", transparent, opaque},
                          Case{"under a hidden view", underHidden, underShown}}) {
        SCOPED_TRACE(c.what);
        auto holder = View::create(graphics::Rect::make(0, 0, 200, 200));
        auto view = View::create(graphics::Rect::make(10, 10, 50, 50));
        auto spinner = ActivityIndicatorView::create();
        holder->addSubview(view);
        holder->addSubview(spinner);
        window->addSubview(holder);
        host->wait(0);
        // A view that waits to be drawn, one that moves, and a spinner turning: all out of sight.
        view->setNeedsDisplay();
        view->layer()->addAnimation(std::make_shared<EndlessAnimation>(), "endless");
        spinner->startAnimating();
        c.hide(*view);
        c.hide(*spinner);
        host->wait(0);
        EXPECT_EQ(framesOverTurns(), 0u);

        // Shown again, the view is drawn; the spinner keeps turning for as long as it shows.
        view->layer()->removeAnimationForKey("endless");
        c.show(*view);
        c.show(*spinner);
        const int requests = view->layer()->displayRequestCount();
        EXPECT_EQ(framesOverTurns(), 5u);
        EXPECT_FALSE(view->layer()->needsDisplay());
        EXPECT_EQ(view->layer()->displayRequestCount(), requests);
        spinner->stopAnimating();
        host->wait(0);
        EXPECT_EQ(framesOverTurns(), 0u);
        holder->removeFromSuperview();
    }
}

TEST_F(WindowHostTest, NothingIsDrawnWhileMinimised) {
    struct Case {
        const char* how;
        std::function<void()> minimise;
        std::function<void()> restore;
    };
    auto live = EverNewView::create(graphics::Rect::make(0, 0, 100, 100));
    auto moving = View::create(graphics::Rect::make(100, 100, 50, 50));
    window->addSubview(live);
    window->addSubview(moving);
    moving->layer()->addAnimation(std::make_shared<EndlessAnimation>(), "endless");
    for (const Case& c : {Case{"by the window manager", [] { pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED); },
                               [] { pushWindowEvent(SDL_WINDOWEVENT_RESTORED); }},
                          Case{"by the device's key", [&] { host->pressKey(DeviceKey::Background); },
                               [&] { host->pressKey(DeviceKey::Foreground); }}}) {
        SCOPED_TRACE(c.how);
        // Shown, a camera's frames and an animation draw every turn.
        EXPECT_EQ(framesOverTurns(), 5u);
        c.minimise();
        moving->setNeedsDisplay();
        EXPECT_EQ(framesOverTurns(), 0u);
        EXPECT_EQ(Application::sharedApplication().applicationState(), ApplicationState::Background);
        c.restore();
        EXPECT_EQ(framesOverTurns(), 5u);
    }
}

// Cairo keeps an error on its context: one frame that failed must not freeze the window on what it
// showed before, so the frames after it draw what the screen holds.
TEST_F(WindowHostTest, AFrameThatFailsToDrawDoesNotFreezeTheWindow) {
    auto faulty = FaultyDrawingView::create(graphics::Rect::make(0, 0, 10, 10));
    window->addSubview(faulty);
    window->setBackgroundColor(graphics::Color{1, 0, 0, 1});
    host->wait(0);
    EXPECT_FALSE(faulty->faulty);

    window->setBackgroundColor(graphics::Color{0, 1, 0, 1});
    host->wait(0);
    const auto shot = host->screenshot();
    ASSERT_TRUE(shot);
    // The window's pixels are BGRX: green in the middle, not the red of before the failure.
    const uint8_t* middle =
        shot->pixels() + (shot->pixelHeight() / 2) * shot->bytesPerRow() + shot->pixelWidth() / 2 * 4;
    EXPECT_LT(middle[2], 20);
    EXPECT_GT(middle[1], 235);
}

// A screen that notes the size it was last laid out at.
class LayoutNotingScreen : public ViewController {
public:
    static std::shared_ptr<LayoutNotingScreen> create() {
        return std::shared_ptr<LayoutNotingScreen>(new LayoutNotingScreen());
    }
    void viewDidLayoutSubviews() override { laidOutAt = view()->bounds().size; }
    graphics::Size laidOutAt;

private:
    LayoutNotingScreen() : ViewController("") {}
};

// The window manager is asked not to make the window smaller than the screens are laid out for (the
// short phone's 320 x 480 points). Asked for less, the window takes that smallest size; and one that a
// window manager makes smaller all the same gets its screens laid out at that smallest size, drawn at
// their own scale from the top left, where touches land too.
TEST_F(WindowHostTest, AWindowMadeSmallerThanItsMinimumLaysOutAtTheMinimum) {
    const graphics::Size minimum{320, 480};
    auto screen = LayoutNotingScreen::create();
    window->setRootViewController(screen);
    host->wait(0);
    ASSERT_EQ(screen->laidOutAt, (graphics::Size{320, 568}));

    // As a script or a person resizing the window asks.
    EXPECT_EQ(host->resize({240, 320}), minimum);
    EXPECT_EQ(window->bounds().size, minimum);
    EXPECT_EQ(screen->view()->frame(), (graphics::Rect{{0, 0}, minimum}));
    EXPECT_EQ(screen->laidOutAt, minimum);
    host->resize({320, 568});
    ASSERT_EQ(screen->laidOutAt, (graphics::Size{320, 568}));

    SDL_Window* sdlWindow = nullptr;
    for (Uint32 id = 1; id < 1000 && !sdlWindow; ++id) {
        SDL_Window* candidate = SDL_GetWindowFromID(id);
        if (candidate && std::string(SDL_GetWindowTitle(candidate)) == "window host test")
            sdlWindow = candidate;
    }
    ASSERT_TRUE(sdlWindow);
    int w = 0, h = 0;
    SDL_GetWindowSize(sdlWindow, &w, &h);
    const float k = float(w) / window->bounds().width();  // window pixels per point
    auto marker = View::create(graphics::Rect::make(40, 40, 40, 40));
    marker->setBackgroundColor(graphics::Color{0, 1, 0, 1});
    screen->view()->addSubview(marker);
    screen->view()->setBackgroundColor(graphics::Color{1, 0, 0, 1});
    // As a window manager that ignores the hint would: 112 x 173 points.
    SDL_SetWindowMinimumSize(sdlWindow, 1, 1);
    SDL_SetWindowSize(sdlWindow, int(std::lround(112 * k)), int(std::lround(173 * k)));
    host->wait(0);
    SDL_GetWindowSize(sdlWindow, &w, &h);
    ASSERT_EQ(w, int(std::lround(112 * k))) << "the window took the size the hint forbids";
    EXPECT_EQ(window->bounds().size, minimum);
    EXPECT_EQ(screen->view()->frame(), (graphics::Rect{{0, 0}, minimum}));
    EXPECT_EQ(screen->laidOutAt, minimum);

    const auto shot = host->screenshot();
    ASSERT_TRUE(shot);
    const uint8_t* marked =
        shot->pixels() + size_t(std::lround(60 * k)) * shot->bytesPerRow() + size_t(std::lround(60 * k)) * 4;
    EXPECT_GT(marked[1], 235) << "the marker's centre is drawn where its points lie";
    EXPECT_LT(marked[2], 20);
}

}  // namespace
}  // namespace ui
