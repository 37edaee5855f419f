/*
 * Drives a window's view tree in tests. It finds views by identifier, accessibility label or
 * visible text, sends synthetic touches (taps, drags, two-finger pinches and rotations) to the
 * window as TouchInput batches, and reads back text, images and frames. Time moves through
 * advance, which steps a manual clock and then pumps. pump runs the main queue and then lays out
 * the window, so each gesture ends with the tree settled for the next query. describe renders the
 * whole tree as indented text, hidden views included.
 */
#include "platform/ui/TestDriver.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <tuple>

#include "platform/foundation/TestSupport.h"
#include "platform/ui/GestureRecognizer.h"

namespace ui {

using graphics::Point;
using graphics::Rect;

std::shared_ptr<TestDriver> TestDriver::create(std::shared_ptr<Window> window) {
    return std::shared_ptr<TestDriver>(new TestDriver(std::move(window)));
}

namespace {

bool matches(const View& v, const std::string& name) {
    // An empty name matches nothing, not even a view whose label or text is empty.
    return !name.empty() &&
           (v.accessibilityIdentifier() == name || v.accessibilityLabel() == name || v.visibleText() == name);
}

// Front-most first among siblings; a view that matches wins over its own parts (a button over
// its title label).
std::shared_ptr<View> findVisible(const std::shared_ptr<View>& v, const std::string& name) {
    // A hidden or fully transparent view hides its whole subtree from the search.
    if (v->isHidden() || v->alpha() <= 0) return nullptr;
    if (matches(*v, name)) return v;
    const auto& subs = v->subviews();
    // Reverse order visits later subviews, which are drawn in front, first.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        if (auto found = findVisible(*it, name)) return found;
    }
    return nullptr;
}

void collect(const std::shared_ptr<View>& v, const std::function<bool(const View&)>& match,
             std::vector<std::shared_ptr<View>>& out) {
    // Unlike find, this walk ignores hidden and transparent views and lists matches parent first,
    // in subview order.
    if (match(*v)) out.push_back(v);
    for (const auto& sub : v->subviews()) collect(sub, match, out);
}

}  // namespace

std::shared_ptr<View> TestDriver::find(const std::string& name) const {
    return findVisible(window_, name);
}

std::vector<std::shared_ptr<View>> TestDriver::findAll(const std::function<bool(const View&)>& match) const {
    std::vector<std::shared_ptr<View>> out;
    collect(window_, match, out);
    return out;
}

void TestDriver::send(std::vector<TouchInput> changes) {
    window_->handleTouches(changes);
}

bool TestDriver::tap(const std::string& name) {
    auto v = find(name);
    if (!v) return false;
    tap(*v);
    return true;
}

void TestDriver::tap(const View& view) {
    // The centre of the part of the view that is inside the window.
    Rect r = view.frameInWindow().intersection(window_->bounds());
    // A view wholly outside the window gets its own centre, so the tap is still sent, just off the
    // window.
    if (r.isEmpty()) r = view.frameInWindow();
    tapAt({r.midX(), r.midY()});
}

void TestDriver::tapAt(Point p) {
    touchDown(p);
    // The clock moves between press and release, so the two touches do not share a timestamp.
    advance(0.05);
    touchUp(p);
    pump();
}

void TestDriver::touchDown(Point p, int finger) {
    send({{finger, TouchPhase::Began, p}});
}
void TestDriver::touchMove(Point p, int finger) {
    send({{finger, TouchPhase::Moved, p}});
}
void TestDriver::touchUp(Point p, int finger) {
    send({{finger, TouchPhase::Ended, p}});
}
void TestDriver::touchCancel(Point p, int finger) {
    send({{finger, TouchPhase::Cancelled, p}});
}

void TestDriver::dragWithoutLifting(Point from, Point to, int steps, double stepSeconds) {
    // Zero or negative steps become one step, a single jump to the end point.
    steps = std::max(1, steps);
    touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        advance(stepSeconds);
        // t runs from 1/steps to 1, so the last move lands exactly on `to`. For example, 4 steps
        // from x 0 to 100 move to 25, 50, 75 and 100.
        const float t = static_cast<float>(i) / steps;
        touchMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
}

void TestDriver::drag(Point from, Point to, int steps, double stepSeconds) {
    dragWithoutLifting(from, to, steps, stepSeconds);
    touchUp(to);
    pump();
}

void TestDriver::twoFingers(Point c, float d0, float d1, float a0, float a1, int steps, double stepSeconds) {
    steps = std::max(1, steps);
    auto fingers = [&](float d, float a) {
        // The fingers sit at opposite ends of a segment of length d through c at angle a. For
        // example, d 100 at angle 0 puts them 50 to the left and right of c.
        const float dx = std::cos(a) * d / 2, dy = std::sin(a) * d / 2;
        return std::pair<Point, Point>{{c.x - dx, c.y - dy}, {c.x + dx, c.y + dy}};
    };
    auto [p0, p1] = fingers(d0, a0);
    send({{0, TouchPhase::Began, p0}, {1, TouchPhase::Began, p1}});
    for (int i = 1; i <= steps; ++i) {
        advance(stepSeconds);
        const float t = static_cast<float>(i) / steps;
        // Distance and angle are interpolated together: pinch keeps the angle at 0 and rotate
        // keeps the distance fixed.
        std::tie(p0, p1) = fingers(d0 + (d1 - d0) * t, a0 + (a1 - a0) * t);
        send({{0, TouchPhase::Moved, p0}, {1, TouchPhase::Moved, p1}});
    }
    send({{0, TouchPhase::Ended, p0}, {1, TouchPhase::Ended, p1}});
    pump();
}

void TestDriver::pinch(Point center, float distance, float scale, int steps, double stepSeconds) {
    twoFingers(center, distance, distance * scale, 0, 0, steps, stepSeconds);
}

void TestDriver::rotate(Point center, float distance, float radians, int steps, double stepSeconds) {
    twoFingers(center, distance, distance, 0, radians, steps, stepSeconds);
}

void TestDriver::advance(foundation::TimeInterval seconds) {
    // Under a real clock nothing waits; only the pump runs.
    if (foundation::systemClock()->isManual()) foundation::testing::advanceClock(seconds);
    pump();
}

void TestDriver::pump() {
    foundation::testing::pumpMainQueue();
    // Layout runs after the queue so frames reflect whatever the queued work changed.
    window_->layoutTree();
}

std::string TestDriver::textOf(const std::string& name) const {
    auto v = find(name);
    // A missing view gives empty text, a null image or an empty rect rather than an error.
    // isVisible is what tells a missing view apart.
    return v ? v->visibleText() : std::string();
}

graphics::ImagePtr TestDriver::imageOf(const std::string& name) const {
    auto v = find(name);
    return v ? v->visibleImage() : nullptr;
}

Rect TestDriver::frameOf(const std::string& name) const {
    auto v = find(name);
    return v ? v->frameInWindow() : Rect{};
}

bool TestDriver::isVisible(const std::string& name) const {
    return find(name) != nullptr;
}

std::vector<std::string> TestDriver::visibleTexts() const {
    std::vector<std::string> out;
    std::function<void(const std::shared_ptr<View>&)> walk = [&](const std::shared_ptr<View>& v) {
        if (v->isHidden() || v->alpha() <= 0) return;
        // Texts come in tree order, each parent before its subviews. Hidden and transparent
        // subtrees are skipped, as in find.
        if (auto t = v->visibleText(); !t.empty()) out.push_back(t);
        for (const auto& sub : v->subviews()) walk(sub);
    };
    walk(window_);
    return out;
}

std::string TestDriver::describe() const {
    std::ostringstream out;
    std::function<void(const std::shared_ptr<View>&, int)> walk = [&](const std::shared_ptr<View>& v,
                                                                      int depth) {
        const Rect f = v->frameInWindow();
        out << std::string(static_cast<size_t>(depth) * 2, ' ') << v->className();
        if (!v->accessibilityIdentifier().empty()) out << " #" << v->accessibilityIdentifier();
        out << " (" << f.origin.x << ", " << f.origin.y << ", " << f.size.width << ", " << f.size.height
            << ")";
        if (v->isHidden()) out << " hidden";
        if (v->alpha() < 1) out << " alpha=" << v->alpha();
        if (auto t = v->visibleText(); !t.empty()) out << " \"" << t << "\"";
        out << "\n";
        for (const auto& sub : v->subviews()) walk(sub, depth + 1);
    };
    walk(window_, 0);
    return out.str();
}

}  // namespace ui
