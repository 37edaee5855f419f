#pragma once

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/core/ViewQuery.h"
#include "platform/ui/core/Window.h"

namespace ui {

// Drives a window the way a user would, without a display: finds views (through ViewQuery),
// touches them, moves time on and reads back what is on screen. Time moves only through advance(): with a
// manual clock it advances that clock (firing timers in order), otherwise it only pumps the main queue.
class TestDriver {
public:
    static std::shared_ptr<TestDriver> create(std::shared_ptr<Window> window);

    const std::shared_ptr<Window>& window() const { return window_; }

    // --- Finding and reading back: see ViewQuery ---
    const ViewQuery& query() const { return query_; }
    std::shared_ptr<View> find(const std::string& name) const { return query_.find(name); }
    template <class T>
    std::shared_ptr<T> find(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(find(name));
    }
    std::vector<std::shared_ptr<View>> findAll(const std::function<bool(const View&)>& match) const {
        return query_.findAll(match);
    }
    std::string textOf(const std::string& name) const { return query_.textOf(name); }
    graphics::ImagePtr imageOf(const std::string& name) const { return query_.imageOf(name); }
    graphics::Rect frameOf(const std::string& name) const { return query_.frameOf(name); }
    bool isVisible(const std::string& name) const { return query_.isVisible(name); }
    std::vector<std::string> visibleTexts() const { return query_.visibleTexts(); }
    std::string describe() const { return query_.describe(); }

    // --- Touching (points are window coordinates) ---
    // Taps the centre of the named view's visible frame; false when no such view is visible.
    bool tap(const std::string& name);
    void tap(const View& view);
    void tapAt(graphics::Point point);
    void touchDown(graphics::Point point, int finger = 0);
    void touchMove(graphics::Point point, int finger = 0);
    void touchUp(graphics::Point point, int finger = 0);
    void touchCancel(graphics::Point point, int finger = 0);
    // One finger from `from` to `to` in `steps` moves, `stepSeconds` apart, then lifted there.
    void drag(graphics::Point from, graphics::Point to, int steps = 10, double stepSeconds = 1.0 / 60);
    // The same without lifting the finger (to test what happens mid-drag); finish with touchUp.
    void dragWithoutLifting(graphics::Point from, graphics::Point to, int steps = 10,
                            double stepSeconds = 1.0 / 60);
    // Two fingers `distance` apart about `center`, spread to `distance * scale`.
    void pinch(graphics::Point center, float distance, float scale, int steps = 10,
               double stepSeconds = 1.0 / 60);
    // Two fingers `distance` apart about `center`, turned by `radians` (clockwise positive).
    void rotate(graphics::Point center, float distance, float radians, int steps = 10,
                double stepSeconds = 1.0 / 60);

    // --- Time ---
    void advance(foundation::TimeInterval seconds);
    // Runs queued main-queue work and due timers, and lays out the tree.
    void pump();

private:
    explicit TestDriver(std::shared_ptr<Window> window) : window_(window), query_(std::move(window)) {}
    void send(std::vector<TouchInput> changes);
    void twoFingers(graphics::Point center, float startDistance, float endDistance, float startAngle,
                    float endAngle, int steps, double stepSeconds);

    std::shared_ptr<Window> window_;
    ViewQuery query_;
};

// A phone-sized window, key and visible, with an empty root screen for tests to present their screens
// over, and a driver for it.
std::tuple<std::shared_ptr<Window>, std::shared_ptr<ViewController>, std::shared_ptr<TestDriver>>
showWindowWithEmptyRootScreen();

}  // namespace ui
