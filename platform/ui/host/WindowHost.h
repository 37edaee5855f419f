#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/graphics/DrawingContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/core/DeviceProfile.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/host/DeviceOrientationFeed.h"
#include "platform/ui/host/Renderer.h"
#include "platform/ui/host/ScriptPlayer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
union SDL_Event;

namespace ui {

// Shows a window's view tree in an SDL2 window, first of the device profile's size; the window
// takes any size the user or the compositor gives it down to the smallest the screens are laid out
// for (the profile's minimumScreenSize; the window manager is told it), and the tree follows (the
// device, phone or tablet, stays the profile's). Feeds the tree input: the left mouse button and
// touch screens are fingers, the scroll wheel pinches about the pointer, a drag with Ctrl or Shift
// held turns two fingers about the window's centre, the arrow keys and F turn the simulated device (up:
// portrait, down: upside down, left and right: landscape, F: face up), the volume keys reach the
// audio session, minimising and restoring are the background and foreground. Runs on the main
// thread, driving the main run loop.
class WindowHost final : public ScriptHost {
public:
    // False, with `error` naming the display, when no display server can be reached: the video
    // system would then fall back to drawing off screen, and the application would run unseen.
    static bool displayAvailable(std::string* error);
    // nullptr with `error` set when no window can be opened (no display, no video driver).
    static std::shared_ptr<WindowHost> create(std::shared_ptr<Window> window, const DeviceProfile& profile,
                                              const std::string& title, std::string* error);
    ~WindowHost() override;

    // Runs until the window is asked to close.
    void run();

    // ScriptHost.
    std::shared_ptr<Window> scriptWindow() override { return window_; }
    void wait(double seconds) override;
    graphics::ImagePtr screenshot() override;
    void turnDevice(DeviceTurn turn) override;
    void pressKey(DeviceKey key) override;
    graphics::Size resize(graphics::Size points) override;

    bool closeRequested() const { return closeRequested_; }
    const Renderer& renderer() const { return *renderer_; }

private:
    struct WakeUp;

    WindowHost(std::shared_ptr<Window> window, const DeviceProfile& profile);
    // One turn: a sleep until input, queued work or a timer wakes it (at most `maxWaitSeconds`), then
    // input, queued work and timers, layout, and a new frame when something may have changed. Out of
    // sight, it draws nothing.
    void turn(double maxWaitSeconds);
    // How long the next turn may sleep: a frame's time while something on screen moves or waits to
    // be drawn, else until the next timer.
    double sleepSeconds() const;
    void handle(const SDL_Event& event);
    void present(graphics::ImagePtr* readBack = nullptr);
    // Where in the window the frame goes when the window is smaller than the screen it shows (a window
    // manager that ignores the minimum size): the top left, at its own scale, so that touches land
    // where they are drawn. False when the frame fills the window.
    bool clippedFrame(SDL_Rect& rect) const;
    graphics::Point toPoints(float windowX, float windowY) const;
    void finishWheelPinch();
    // How much smaller than its pixels a window of `points` must show to fit the display.
    float zoomToFit(graphics::Size points) const;
    SDL_Texture* createTexture() const;
    // The window took a new size (the user, the compositor or resize()): the view tree follows.
    void adoptWindowSize();
    void applySize(graphics::Size points);
    void setMinimumSize();

    std::shared_ptr<Window> window_;
    // The screens turn with the device through it, whether the sensor is real or simulated.
    std::unique_ptr<DeviceOrientationFeed> orientationFeed_;
    DeviceProfile profile_;
    std::shared_ptr<WakeUp> wakeUp_;
    graphics::Size size_;  // points the window shows now; the profile's screen at first
    RendererPtr renderer_;
    graphics::ImagePtr frame_;
    std::shared_ptr<graphics::DrawingContext> frameContext_;
    SDL_Window* sdlWindow_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    float zoom_ = 1;  // window pixels per screen pixel, below 1 when the screen does not fit the display
    bool dirty_ = true;
    bool closeRequested_ = false;
    bool mouseDown_ = false;
    bool rotating_ = false;
    bool awaitingResize_ = false;
    // The pinch the scroll wheel is making: its centre, the fingers' distance, and when it ends.
    bool wheelPinching_ = false;
    graphics::Point wheelCenter_;
    float wheelDistance_ = 0;
    std::chrono::steady_clock::time_point wheelEnd_;
};

}  // namespace ui
