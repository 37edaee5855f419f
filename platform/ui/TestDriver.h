#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Window.h"

namespace ui {

// Drives a window the way a user would, without a display: finds views by outlet name
// (accessibilityIdentifier), accessibility label or shown text, touches them, moves time on and
// reads back what is on screen. Time moves only through advance(): with a manual clock it
// advances that clock (firing timers in order), otherwise it only pumps the main queue.
class TestDriver {
public:
    static std::shared_ptr<TestDriver> create(std::shared_ptr<Window> window);

    const std::shared_ptr<Window>& window() const { return window_; }

    // --- Finding ---
    // The first visible view, front-most first, whose outlet name, accessibility label or shown
    // text equals `name`; nullptr when there is none.
    std::shared_ptr<View> find(const std::string& name) const;
    template <class T>
    std::shared_ptr<T> find(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(find(name));
    }
    // Every view of the tree (visible or not) that matches, back to front.
    std::vector<std::shared_ptr<View>> findAll(const std::function<bool(const View&)>& match) const;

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

    // --- Reading back ---
    std::string textOf(const std::string& name) const;
    graphics::ImagePtr imageOf(const std::string& name) const;
    // Frame in window coordinates; an empty rect when not found.
    graphics::Rect frameOf(const std::string& name) const;
    bool isVisible(const std::string& name) const;
    // The texts of every visible view, back to front.
    std::vector<std::string> visibleTexts() const;
    // One line per view: indentation, class, name, frame in window, texts; for failure messages.
    std::string describe() const;

private:
    explicit TestDriver(std::shared_ptr<Window> window) : window_(std::move(window)) {}
    void send(std::vector<TouchInput> changes);
    void twoFingers(graphics::Point center, float startDistance, float endDistance, float startAngle,
                    float endAngle, int steps, double stepSeconds);

    std::shared_ptr<Window> window_;
};

}  // namespace ui
