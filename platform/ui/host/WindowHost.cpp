#include "platform/ui/host/WindowHost.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MotionSensor.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/core/ViewQuery.h"
#include "platform/ui/host/PangoTextMeasurer.h"

namespace ui {

// The event that ends the loop's sleep when work is queued for the main thread from anywhere; one is
// waiting at most. `posted` is set by whoever posts it and cleared by the main thread before it runs
// the queued work, so nothing queued after that can go unnoticed.
struct WindowHost::WakeUp {
    Uint32 type = 0;
    std::atomic<bool> posted{false};
};

using graphics::Point;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kMouseFinger = 1;
constexpr int kMirrorFinger = 2;
constexpr int kWheelFingers = 3;  // and 4
constexpr double kFrame = 1.0 / 60;
// The longest the loop sleeps with nothing pending. Whatever should wake it does so, queued work and
// new timers included; this only bounds what a change that tells nobody would cost.
constexpr double kLongestSleep = 0.5;

int fingerIdentifier(SDL_FingerID id) {
    return 100 + int(uint64_t(id) % 100000);
}

// Something shown on the layer tree moves, or (with `drawing`) waits to be drawn. The renderer
// skips a hidden or fully transparent layer with all it holds, so what waits there is drawn once it
// shows again, and until then it keeps nobody awake.
bool busy(const Layer& layer, bool drawing = true) {
    if (layer.isHidden() || layer.presentationOpacity() <= 0) return false;
    if (!layer.animationKeys().empty() || (drawing && layer.needsDisplay())) return true;
    for (const auto& sublayer : layer.sublayers())
        if (busy(*sublayer, drawing)) return true;
    return false;
}

// Minimised is the background: the window is out of sight until it is restored.
bool outOfSight() {
    return Application::sharedApplication().applicationState() == ApplicationState::Background;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Says which display could not be reached, in the words of the variables the user sets.
std::string displayProblem() {
    const std::string x11 = environment("DISPLAY"), wayland = environment("WAYLAND_DISPLAY");
    if (x11.empty() && wayland.empty()) return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::string named;
    if (!x11.empty()) named = "DISPLAY=\"" + x11 + "\"";
    if (!wayland.empty()) named += (named.empty() ? "" : " nor ") + ("WAYLAND_DISPLAY=\"" + wayland + "\"");
    return "no display: cannot open " + named;
}

}  // namespace

bool WindowHost::displayAvailable(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = displayProblem() + " (" + SDL_GetError() + ")";
        return false;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // These draw into memory only; one the user named on purpose is theirs to have.
    const bool unseen = driver == "offscreen" || driver == "dummy";
    if (!unseen || environment("SDL_VIDEODRIVER") == driver) return true;
    if (error) *error = displayProblem();
    return false;
}

WindowHost::WindowHost(std::shared_ptr<Window> window, const DeviceProfile& profile)
    : window_(std::move(window)),
      profile_(profile),
      wakeUp_(std::make_shared<WakeUp>()),
      renderer_(Renderer::create()) {}

std::shared_ptr<WindowHost> WindowHost::create(std::shared_ptr<Window> window, const DeviceProfile& profile,
                                               const std::string& title, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    auto host = std::shared_ptr<WindowHost>(new WindowHost(std::move(window), profile));
    host->wakeUp_->type = SDL_RegisterEvents(1);
    if (host->wakeUp_->type == Uint32(-1)) {
        if (error) *error = std::string("no event for waking the window's loop: ") + SDL_GetError();
        return nullptr;
    }
    foundation::RunLoop::main().setWakeUpHandler([wakeUp = host->wakeUp_] {
        if (wakeUp->posted.exchange(true)) return;
        SDL_Event event{};
        event.type = wakeUp->type;
        SDL_PushEvent(&event);
    });
    host->size_ = profile.screenSize;
    host->pixelWidth_ = int(std::ceil(host->size_.width * profile.scale));
    host->pixelHeight_ = int(std::ceil(host->size_.height * profile.scale));
    host->zoom_ = host->zoomToFit(host->size_);
    const int w = int(std::lround(float(host->pixelWidth_) * host->zoom_));
    const int h = int(std::lround(float(host->pixelHeight_) * host->zoom_));
    // The compositor of a phone gives the window its whole screen, and desktop users resize and
    // maximise: the window takes any size, and the device stays the one the profile chose.
    host->sdlWindow_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                        SDL_WINDOW_RESIZABLE);
    if (host->sdlWindow_)
        host->sdlRenderer_ = SDL_CreateRenderer(host->sdlWindow_, -1, SDL_RENDERER_ACCELERATED);
    if (host->sdlWindow_ && !host->sdlRenderer_)
        host->sdlRenderer_ = SDL_CreateRenderer(host->sdlWindow_, -1, SDL_RENDERER_SOFTWARE);
    // Only now: a renderer that draws with OpenGL makes the window anew, and the new one would give
    // the window manager none of the hints set on the old.
    if (host->sdlRenderer_) host->setMinimumSize();
    if (host->sdlRenderer_) host->texture_ = host->createTexture();
    if (!host->texture_) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Touch screens also send made-up mouse events; the real touches are enough.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    PangoTextMeasurer::install();
    host->window_->setScreenScale(profile.scale);
    host->orientationFeed_ = DeviceOrientationFeed::start(media::MotionSensor::shared());
    return host;
}

float WindowHost::zoomToFit(graphics::Size points) const {
    // A tablet at scale 2 is taller than most displays: show it smaller, never larger.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return 1;
    const float zoom = std::min({1.0f, float(usable.w) / (points.width * profile_.scale),
                                 float(usable.h - 40) / (points.height * profile_.scale)});
    return std::max(zoom, 0.25f);
}

SDL_Texture* WindowHost::createTexture() const {
    return SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pixelWidth_,
                             pixelHeight_);
}

void WindowHost::adoptWindowSize() {
    int w = 0, h = 0;
    SDL_GetWindowSize(sdlWindow_, &w, &h);
    const float k = profile_.scale * zoom_;
    if (w <= 0 || h <= 0 || k <= 0) return;
    // Whole points, so that the screens' layouts land on whole points as on the device. A window manager
    // that ignores the minimum size may make the window smaller still: the screens keep the smallest
    // size they can lay out, and the window shows what fits of it.
    const graphics::Size minimum = profile_.minimumScreenSize();
    applySize({std::max(minimum.width, std::round(float(w) / k)),
               std::max(minimum.height, std::round(float(h) / k))});
}

void WindowHost::applySize(graphics::Size points) {
    if (points == size_) return;
    const int oldWidth = pixelWidth_, oldHeight = pixelHeight_;
    pixelWidth_ = int(std::ceil(points.width * profile_.scale));
    pixelHeight_ = int(std::ceil(points.height * profile_.scale));
    SDL_Texture* texture = createTexture();
    if (!texture) {
        foundation::logError("host",
                             std::string("cannot show the window at its new size: ") + SDL_GetError());
        pixelWidth_ = oldWidth;
        pixelHeight_ = oldHeight;
        return;
    }
    SDL_DestroyTexture(texture_);
    texture_ = texture;
    frameContext_.reset();
    frame_.reset();
    size_ = points;
    // The root view and every screen over it follow their autoresizing; the screens lay out again.
    window_->setFrame(graphics::Rect{{0, 0}, points});
    window_->layoutTree();
    dirty_ = true;
}

void WindowHost::setMinimumSize() {
    const float k = profile_.scale * zoom_;
    const graphics::Size minimum = profile_.minimumScreenSize();
    SDL_SetWindowMinimumSize(sdlWindow_, int(std::lround(minimum.width * k)),
                             int(std::lround(minimum.height * k)));
}

graphics::Size WindowHost::resize(graphics::Size points) {
    // Less than the minimum is the minimum, as the window manager (and SDL before it) would answer:
    // asked for the size itself, the wait below ends as soon as the window has it.
    const graphics::Size minimum = profile_.minimumScreenSize();
    points = {std::max(points.width, minimum.width), std::max(points.height, minimum.height)};
    // Pixels of the old size read with the new zoom would make a size nobody asked for: the window's
    // own reports wait until the window manager has answered.
    awaitingResize_ = true;
    zoom_ = zoomToFit(points);
    setMinimumSize();
    const float k = profile_.scale * zoom_;
    const int w = int(std::lround(points.width * k)), h = int(std::lround(points.height * k));
    SDL_SetWindowSize(sdlWindow_, w, h);
    // The window manager may give another size, or take a moment; what it gave is what counts.
    const auto end = Clock::now() + std::chrono::seconds(5);
    for (;;) {
        int shownWidth = 0, shownHeight = 0;
        SDL_GetWindowSize(sdlWindow_, &shownWidth, &shownHeight);
        if ((shownWidth == w && shownHeight == h) || Clock::now() >= end || closeRequested_) break;
        turn(kFrame);
    }
    awaitingResize_ = false;
    adoptWindowSize();
    // A resize is done when the screen has settled at the new size: what moves has stopped, and each
    // moving picture on screen has drawn a frame at its new size. A producer that never draws (a
    // camera that failed) is waited for no longer than a person would.
    const auto settleEnd = Clock::now() + std::chrono::seconds(5);
    const auto settled = [&] {
        return !busy(*window_->layer(), false) && ViewQuery(window_).liveContentDrawn();
    };
    while (!settled()) {
        if (closeRequested_) break;
        if (Clock::now() >= settleEnd) {
            foundation::logInfo("host", "the screen had not settled 5 s after the window was resized");
            break;
        }
        turn(kFrame);
    }
    return size_;
}

WindowHost::~WindowHost() {
    if (wakeUp_->type != 0) foundation::RunLoop::main().setWakeUpHandler(nullptr);
    if (texture_) SDL_DestroyTexture(texture_);
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (sdlWindow_) SDL_DestroyWindow(sdlWindow_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void WindowHost::run() {
    while (!closeRequested_) turn(kLongestSleep);
}

void WindowHost::wait(double seconds) {
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    do {
        const double left = std::chrono::duration<double>(end - Clock::now()).count();
        turn(std::clamp(left, 0.0, kLongestSleep));
    } while (Clock::now() < end && !closeRequested_);
}

void WindowHost::turn(double maxWaitSeconds) {
    SDL_Event event;
    const double sleep = std::min(maxWaitSeconds, sleepSeconds());
    if (SDL_WaitEventTimeout(&event, std::max(0, int(std::ceil(sleep * 1000))))) {
        handle(event);
        while (SDL_PollEvent(&event)) handle(event);
    }
    if (wheelPinching_ && Clock::now() >= wheelEnd_) finishWheelPinch();
    // Work queued from here on wakes the next sleep; what was queued before runs now.
    wakeUp_->posted = false;
    if (foundation::RunLoop::main().runUntilIdle()) dirty_ = true;
    window_->layoutTree();
    if (outOfSight()) return;
    // Animations and new frames of moving pictures change the screen without any event.
    if (dirty_ || renderer_->hasNewLiveFrames() || busy(*window_->layer())) present();
}

double WindowHost::sleepSeconds() const {
    // A pinch of the wheel ends when the wheel has rested, and no event says so.
    if (wheelPinching_) return kFrame;
    // A finger held down may start a press that its recognisers time. A moving picture's producer
    // wakes the loop for each new frame, so it keeps nothing awake between frames.
    if (!outOfSight() && (dirty_ || mouseDown_ || busy(*window_->layer()))) return kFrame;
    foundation::TimeInterval next = 0;
    auto& loop = foundation::RunLoop::main();
    if (!loop.nextFireDate(next)) return kLongestSleep;
    return std::clamp(next - loop.clock()->now(), 0.0, kLongestSleep);
}

void WindowHost::present(graphics::ImagePtr* readBack) {
    dirty_ = false;
    // One frame buffer for the window's life: no screen-sized allocation per frame.
    if (!frameContext_) {
        frame_ =
            graphics::Image::create(pixelWidth_, pixelHeight_, graphics::PixelFormat::BGRX, profile_.scale);
        frameContext_ = graphics::DrawingContext::createForImage(frame_, graphics::DrawingConvention::View);
        if (!frameContext_) return;
    }
    frameContext_->clearRect(graphics::Rect{{0, 0}, size_});
    renderer_->renderInto(*window_, *frameContext_);
    if (const cairo_status_t status = cairo_status(frameContext_->cairoContext());
        status != CAIRO_STATUS_SUCCESS) {
        // Cairo's errors stick to the context: every later frame would draw nothing and the window would
        // keep showing this one for good. Say what went wrong, and draw the next frame on a fresh context.
        foundation::logError("host",
                             std::string("a frame could not be drawn: ") + cairo_status_to_string(status));
        frameContext_.reset();
        dirty_ = true;
        return;
    }
    SDL_UpdateTexture(texture_, nullptr, frame_->pixels(), int(frame_->bytesPerRow()));
    SDL_RenderClear(sdlRenderer_);
    SDL_Rect clip;
    SDL_RenderCopy(sdlRenderer_, texture_, nullptr, clippedFrame(clip) ? &clip : nullptr);
    if (readBack) {
        // Read what the window holds before it is shown: after presenting, its buffer is undefined.
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
        auto shot = graphics::Image::create(w, h, graphics::PixelFormat::BGRX,
                                            profile_.scale * float(w) / float(pixelWidth_));
        if (SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->mutablePixels(),
                                 int(shot->bytesPerRow())) == 0)
            *readBack = shot;
    }
    SDL_RenderPresent(sdlRenderer_);
}

bool WindowHost::clippedFrame(SDL_Rect& rect) const {
    int w = 0, h = 0, outputWidth = 0, outputHeight = 0;
    SDL_GetWindowSize(sdlWindow_, &w, &h);
    SDL_GetRendererOutputSize(sdlRenderer_, &outputWidth, &outputHeight);
    const float k = profile_.scale * zoom_;
    // Within half a point the frame is the window's size, rounded to whole points: stretched to fill it.
    if (w <= 0 || h <= 0 || k <= 0 ||
        (std::round(float(w) / k) >= size_.width && std::round(float(h) / k) >= size_.height))
        return false;
    rect = {0, 0, int(std::lround(size_.width * k * float(outputWidth) / float(w))),
            int(std::lround(size_.height * k * float(outputHeight) / float(h)))};
    return true;
}

graphics::ImagePtr WindowHost::screenshot() {
    window_->layoutTree();
    graphics::ImagePtr shot;
    present(&shot);
    return shot;
}

Point WindowHost::toPoints(float windowX, float windowY) const {
    const float k = profile_.scale * zoom_;
    return {windowX / k, windowY / k};
}

void WindowHost::turnDevice(DeviceTurn turn) {
    // The screens hear of the turn through the orientation feed, as they would from an accelerometer.
    media::Acceleration g;
    switch (turn) {
        case DeviceTurn::Portrait:
            g = {0, -1, 0};
            break;
        case DeviceTurn::UpsideDown:
            g = {0, 1, 0};
            break;
        case DeviceTurn::LandscapeLeft:
            g = {-1, 0, 0};
            break;
        case DeviceTurn::LandscapeRight:
            g = {1, 0, 0};
            break;
        case DeviceTurn::FaceUp:
            g = {0, 0, -1};
            break;
    }
    media::MotionSensor::shared()->setSimulatedAcceleration(g);
    dirty_ = true;
}

void WindowHost::pressKey(DeviceKey key) {
    auto& application = Application::sharedApplication();
    switch (key) {
        case DeviceKey::VolumeUp:
        case DeviceKey::VolumeDown:
            media::AudioSession::shared().outputVolumeDidChange();
            break;
        case DeviceKey::Background:
            application.enterBackground();
            break;
        case DeviceKey::Foreground:
            application.enterForeground();
            break;
        case DeviceKey::MemoryWarning:
            application.receiveMemoryWarning();
            break;
    }
    dirty_ = true;
}

void WindowHost::finishWheelPinch() {
    wheelPinching_ = false;
    const float half = wheelDistance_ / 2;
    window_->handleTouches({{kWheelFingers, TouchPhase::Ended, {wheelCenter_.x - half, wheelCenter_.y}},
                            {kWheelFingers + 1, TouchPhase::Ended, {wheelCenter_.x + half, wheelCenter_.y}}});
}

void WindowHost::handle(const SDL_Event& event) {
    if (event.type == wakeUp_->type) return;  // the queued work itself runs next
    // A pointer passing over the window changes nothing on screen.
    if (event.type != SDL_MOUSEMOTION || mouseDown_) dirty_ = true;
    const Point centre{size_.width / 2, size_.height / 2};
    auto mirror = [&](Point p) { return Point{2 * centre.x - p.x, 2 * centre.y - p.y}; };
    switch (event.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED)
                Application::sharedApplication().enterBackground();
            if (event.window.event == SDL_WINDOWEVENT_RESTORED &&
                Application::sharedApplication().applicationState() == ApplicationState::Background)
                Application::sharedApplication().enterForeground();
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !awaitingResize_) adoptWindowSize();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) break;
            mouseDown_ = true;
            {
                const Point p = toPoints(float(event.button.x), float(event.button.y));
                rotating_ = (SDL_GetModState() & (KMOD_CTRL | KMOD_SHIFT)) != 0;
                if (rotating_)
                    window_->handleTouches({{kMouseFinger, TouchPhase::Began, p},
                                            {kMirrorFinger, TouchPhase::Began, mirror(p)}});
                else
                    window_->handleTouch(kMouseFinger, TouchPhase::Began, p);
            }
            break;
        case SDL_MOUSEMOTION:
            if (!mouseDown_ || event.motion.which == SDL_TOUCH_MOUSEID) break;
            {
                const Point p = toPoints(float(event.motion.x), float(event.motion.y));
                if (rotating_)
                    window_->handleTouches({{kMouseFinger, TouchPhase::Moved, p},
                                            {kMirrorFinger, TouchPhase::Moved, mirror(p)}});
                else
                    window_->handleTouch(kMouseFinger, TouchPhase::Moved, p);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || !mouseDown_ ||
                event.button.which == SDL_TOUCH_MOUSEID)
                break;
            mouseDown_ = false;
            {
                const Point p = toPoints(float(event.button.x), float(event.button.y));
                if (rotating_)
                    window_->handleTouches({{kMouseFinger, TouchPhase::Ended, p},
                                            {kMirrorFinger, TouchPhase::Ended, mirror(p)}});
                else
                    window_->handleTouch(kMouseFinger, TouchPhase::Ended, p);
                rotating_ = false;
            }
            break;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.y == 0) break;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            // A view that scrolls by wheel (a web page) takes it; elsewhere the wheel pinches.
            constexpr float kPointsPerNotch = 40;
            if (!wheelPinching_ && window_->handleScrollWheel(toPoints(float(mx), float(my)),
                                                              {-float(event.wheel.x) * kPointsPerNotch,
                                                               -float(event.wheel.y) * kPointsPerNotch}))
                break;
            const TouchPhase phase = wheelPinching_ ? TouchPhase::Moved : TouchPhase::Began;
            if (!wheelPinching_) {
                wheelCenter_ = toPoints(float(mx), float(my));
                wheelDistance_ = 100;
                wheelPinching_ = true;
            } else {
                wheelDistance_ =
                    std::clamp(wheelDistance_ * std::pow(1.1f, float(event.wheel.y)), 10.0f, 2000.0f);
            }
            const float half = wheelDistance_ / 2;
            window_->handleTouches({{kWheelFingers, phase, {wheelCenter_.x - half, wheelCenter_.y}},
                                    {kWheelFingers + 1, phase, {wheelCenter_.x + half, wheelCenter_.y}}});
            // The fingers lift once the wheel has rested for a moment.
            wheelEnd_ = Clock::now() + std::chrono::milliseconds(250);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                  : TouchPhase::Moved;
            // Fingers come as fractions of the window, which may show less than the whole screen.
            int w = 0, h = 0;
            SDL_GetWindowSize(sdlWindow_, &w, &h);
            const Point p = toPoints(event.tfinger.x * float(w), event.tfinger.y * float(h));
            window_->handleTouch(fingerIdentifier(event.tfinger.fingerId), phase, p);
            break;
        }
        case SDL_KEYDOWN:
            if (event.key.repeat) break;
            switch (event.key.keysym.sym) {
                case SDLK_UP:
                    turnDevice(DeviceTurn::Portrait);
                    break;
                case SDLK_DOWN:
                    turnDevice(DeviceTurn::UpsideDown);
                    break;
                case SDLK_LEFT:
                    turnDevice(DeviceTurn::LandscapeLeft);
                    break;
                case SDLK_RIGHT:
                    turnDevice(DeviceTurn::LandscapeRight);
                    break;
                case SDLK_f:
                    turnDevice(DeviceTurn::FaceUp);
                    break;
                case SDLK_VOLUMEUP:
                    pressKey(DeviceKey::VolumeUp);
                    break;
                case SDLK_VOLUMEDOWN:
                    pressKey(DeviceKey::VolumeDown);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

}  // namespace ui
