/*
 * Turns each gesture into lists of TouchInput that send() passes to the window's handleTouches,
 * with advance() between the steps of a gesture. advance() moves a manual clock on and then pumps,
 * and pump() runs main-queue work and then lays out the window tree, so anything read after a
 * gesture already reflects it. Multi-step gestures move linearly from start to end in `steps`
 * equal parts, and the final step lands exactly on the end values.
 */
#include "platform/ui/testing/TestDriver.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/foundation/testing/TestSupport.h"

namespace ui {

using graphics::Point;
using graphics::Rect;

// new is used instead of make_shared because the constructor is private, and make_shared cannot
// reach it.
std::shared_ptr<TestDriver> TestDriver::create(std::shared_ptr<Window> window) {
    return std::shared_ptr<TestDriver>(new TestDriver(std::move(window)));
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
    // A view lying wholly outside the window bounds gives an empty intersection; its full frame is
    // used then, so the tap still goes to its centre.
    if (r.isEmpty()) r = view.frameInWindow();
    tapAt({r.midX(), r.midY()});
}

void TestDriver::tapAt(Point p) {
    touchDown(p);
    // Work queued by touch-down runs during this pause, before the finger lifts.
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
    // Clamping keeps the division below away from zero; steps of 0 or less becomes one move
    // straight to `to`.
    steps = std::max(1, steps);
    touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        advance(stepSeconds);
        // With steps 4, t is 0.25, 0.5, 0.75 and 1, so the last move is exactly at `to`.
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
        // The fingers sit half the distance either side of c along angle a; d 100 with a 0 puts
        // them at c.x - 50 and c.x + 50.
        const float dx = std::cos(a) * d / 2, dy = std::sin(a) * d / 2;
        return std::pair<Point, Point>{{c.x - dx, c.y - dy}, {c.x + dx, c.y + dy}};
    };
    auto [p0, p1] = fingers(d0, a0);
    send({{0, TouchPhase::Began, p0}, {1, TouchPhase::Began, p1}});
    for (int i = 1; i <= steps; ++i) {
        advance(stepSeconds);
        const float t = static_cast<float>(i) / steps;
        // The final pair computed here is also where both fingers end.
        std::tie(p0, p1) = fingers(d0 + (d1 - d0) * t, a0 + (a1 - a0) * t);
        send({{0, TouchPhase::Moved, p0}, {1, TouchPhase::Moved, p1}});
    }
    send({{0, TouchPhase::Ended, p0}, {1, TouchPhase::Ended, p1}});
    pump();
}

void TestDriver::pinch(Point center, float distance, float scale, int steps, double stepSeconds) {
    // The angle stays 0, so the fingers lie on a horizontal line; distance 100 with scale 2 ends
    // 200 apart.
    twoFingers(center, distance, distance * scale, 0, 0, steps, stepSeconds);
}

void TestDriver::rotate(Point center, float distance, float radians, int steps, double stepSeconds) {
    // The distance stays fixed while the angle goes from 0 to `radians`.
    twoFingers(center, distance, distance, 0, radians, steps, stepSeconds);
}

void TestDriver::advance(foundation::TimeInterval seconds) {
    // With a clock that is not manual, `seconds` is not used and only pump() runs.
    if (foundation::systemClock()->isManual()) foundation::testing::advanceClock(seconds);
    pump();
}

void TestDriver::pump() {
    foundation::testing::pumpMainQueue();
    window_->layoutTree();
}

std::tuple<std::shared_ptr<Window>, std::shared_ptr<ViewController>, std::shared_ptr<TestDriver>>
showWindowWithEmptyRootScreen() {
    // Window bounds are 320 by 568 points.
    auto window = Window::create(graphics::Rect::make(0, 0, 320, 568));
    auto root = ViewController::create();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    return {window, root, TestDriver::create(window)};
}

}  // namespace ui
