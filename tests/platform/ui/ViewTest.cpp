/*
 * Tests for views: frame, bounds and centre under transforms; converting points and rects between
 * views; subview order and the layers that follow it; autoresizing and on-demand layout; and
 * delivery of scroll, hit tests and touches. The HitTest cases use the window and driver that
 * UiTest provides, and they drive input through that window as a user would. Each geometry check
 * works out its expected numbers from the centre or anchor point that the transform turns about.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "UiTestSupport.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/core/View.h"

namespace ui {
namespace {

using graphics::AffineTransform;
using graphics::Point;
using graphics::Rect;
using graphics::Size;
using testing::UiTest;

// Compares each field within 1e-3, because a transform built from an angle such as pi/2 leaves
// float rounding in the frame.
void expectRectNear(const Rect& a, const Rect& b) {
    EXPECT_NEAR(a.origin.x, b.origin.x, 1e-3);
    EXPECT_NEAR(a.origin.y, b.origin.y, 1e-3);
    EXPECT_NEAR(a.size.width, b.size.width, 1e-3);
    EXPECT_NEAR(a.size.height, b.size.height, 1e-3);
}

// The frame (10,20,100,50) gives centre (60,45), which is 10+50 and 20+25, while bounds keep a
// zero origin and the frame's size.
TEST(ViewGeometry, FrameBoundsCenterAndTransformStayConsistent) {
    auto v = View::create(Rect::make(10, 20, 100, 50));
    EXPECT_EQ(v->bounds(), Rect::make(0, 0, 100, 50));
    EXPECT_EQ(v->center(), (Point{60, 45}));

    // A scale of 2 about (60,45) doubles the size to 200 x 100, so the origin becomes 60-100 = -40
    // and 45-50 = -5.
    v->setTransform(AffineTransform::makeScale(2, 2));
    // Scaling about the centre: the frame grows around it, bounds stay.
    expectRectNear(v->frame(), Rect::make(-40, -5, 200, 100));
    EXPECT_EQ(v->bounds().size, (graphics::Size{100, 50}));

    // A quarter turn about the same centre swaps the extent to 50 x 100, so the origin is 60-25 =
    // 35 and 45-50 = -5.
    v->setTransform(AffineTransform::makeRotation(std::numbers::pi_v<float> / 2));
    expectRectNear(v->frame(), Rect::make(35, -5, 50, 100));

    // A different anchor point turns about that point instead.
    auto w = View::create(Rect::make(0, 0, 100, 100));
    // With the anchor at the top left and the position at (0,0), a scale of 0.5 shrinks the frame
    // towards (0,0) rather than towards the centre.
    w->layer()->setAnchorPoint({0, 0});
    w->layer()->setPosition({0, 0});
    w->setTransform(AffineTransform::makeScale(0.5f, 0.5f));
    expectRectNear(w->frame(), Rect::make(0, 0, 50, 50));
}

TEST(ViewGeometry, ConvertsPointsAndRectsThroughOffsetsBoundsAndTransforms) {
    auto window = Window::create(Rect::make(0, 0, 320, 480));
    auto a = View::create(Rect::make(10, 10, 200, 200));
    auto b = View::create(Rect::make(50, 50, 100, 100));
    window->addSubview(a);
    a->addSubview(b);
    // Offsets add up: b sits at 50 in a, which sits at 10 in the window, so b's origin is (60,60)
    // there. Passing null converts against the window.
    EXPECT_EQ(b->convertPointToView({0, 0}, nullptr), (Point{60, 60}));
    EXPECT_EQ(b->convertPointToView({0, 0}, a.get()), (Point{50, 50}));
    EXPECT_EQ(a->convertPointFromView({5, 5}, b.get()), (Point{55, 55}));

    // A bounds origin (a scrolled view) shifts its subviews the other way.
    a->setBounds(Rect::make(0, 30, 200, 200));
    // A bounds origin of y 30 is subtracted from the subviews' offsets, so y becomes 10 + 50 - 30
    // = 30.
    EXPECT_EQ(b->convertPointToView({0, 0}, nullptr), (Point{60, 30}));

    // Scaled parent: a point in the child maps through the scale about the parent's centre.
    a->setBounds(Rect::make(0, 0, 200, 200));
    a->setTransform(AffineTransform::makeScale(2, 2));
    const Point p = b->convertPointToView({0, 0}, nullptr);
    // a's bounds centre (100,100) maps to window point 110. b's origin lies 50 - 100 = -50 from
    // it, and the scale of 2 makes that -100, giving 10.
    EXPECT_NEAR(p.x, 10 + 100 + (50 - 100) * 2, 1e-3);
    EXPECT_NEAR(p.y, 10 + 100 + (50 - 100) * 2, 1e-3);
    const Point back = b->convertPointFromView(p, nullptr);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    expectRectNear(b->convertRectToView(b->bounds(), a.get()), Rect::make(50, 50, 100, 100));
    // b covers 50..150 in a, which is -50..50 about a's centre. Scaled, that is -100..100, placed
    // at 110 it becomes 10..210, so the rect is (10,10,200,200).
    expectRectNear(b->convertRectToView(b->bounds(), nullptr), Rect::make(10, 10, 200, 200));
}

TEST(ViewHierarchy, SubviewsKeepOrderAndLayersFollow) {
    auto root = View::create(Rect::make(0, 0, 100, 100));
    auto a = View::create(), b = View::create(), c = View::create();
    root->addSubview(a);
    root->addSubview(b);
    // Inserting at index 1 places c between a and b.
    root->insertSubview(c, 1);
    EXPECT_EQ(root->subviews(), (std::vector<ViewPtr>{a, c, b}));
    root->bringSubviewToFront(a);
    EXPECT_EQ(root->subviews(), (std::vector<ViewPtr>{c, b, a}));
    root->sendSubviewToBack(b);
    EXPECT_EQ(root->subviews(), (std::vector<ViewPtr>{b, c, a}));
    // The root layer's sublayers are checked to be in the same order as the subviews after the
    // moves, with b at the back and a at the front.
    const auto& layers = root->layer()->sublayers();
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0], b->layer());
    EXPECT_EQ(layers[2], a->layer());

    // Moving a view to another parent takes it out of the first.
    auto other = View::create();
    other->addSubview(c);
    EXPECT_EQ(root->subviews(), (std::vector<ViewPtr>{b, a}));
    EXPECT_EQ(c->superview(), other);
    // A view cannot become its own ancestor.
    c->addSubview(other);
    // Adding an ancestor as a subview leaves the hierarchy unchanged, so other keeps no superview.
    EXPECT_EQ(other->superview(), nullptr);

    c->setTag(7);
    root->addSubview(other);
    // viewWithTag searches below the root, so c is found through other, a subview added one level
    // deeper. An unused tag gives null.
    EXPECT_EQ(root->viewWithTag(7), c);
    EXPECT_EQ(root->viewWithTag(8), nullptr);
}

TEST(ViewLayout, AutoresizingFollowsTheMaskAndLayoutRunsOnce) {
    struct Counting : View {
        Counting() : View(Rect::make(0, 0, 100, 100)) {}
        void layoutSubviews() override { ++layouts; }
        int layouts = 0;
    };
    // Counting is built directly with new because the test needs its layouts counter and its
    // layoutSubviews override.
    auto parent = std::shared_ptr<Counting>(new Counting());
    auto fill = View::create(Rect::make(10, 10, 80, 80));
    fill->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    auto bottomRight = View::create(Rect::make(70, 70, 20, 20));
    bottomRight->setAutoresizingMask(FlexibleLeftMargin | FlexibleTopMargin);
    auto centred = View::create(Rect::make(40, 40, 20, 20));
    centred->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin);
    auto fixed = View::create(Rect::make(5, 5, 10, 10));
    for (auto& v : {fill, bottomRight, centred, fixed}) parent->addSubview(v);

    parent->layoutIfNeeded();
    parent->layoutIfNeeded();
    // The second layoutIfNeeded finds nothing pending, so layoutSubviews runs once.
    EXPECT_EQ(parent->layouts, 1);

    // The parent grows by 100 in width and 50 in height, and each mask decides where that growth
    // goes.
    parent->setFrame(Rect::make(0, 0, 200, 150));
    // Flexible width and height take all the growth: 80 + 100 = 180 and 80 + 50 = 130.
    EXPECT_EQ(fill->frame(), Rect::make(10, 10, 180, 130));
    // Flexible left and top margins take the growth, so the view keeps its distance from the
    // bottom right: 70 + 100 = 170 and 70 + 50 = 120.
    EXPECT_EQ(bottomRight->frame(), Rect::make(170, 120, 20, 20));
    // Two flexible horizontal margins split the 100 evenly, so x becomes 40 + 50 = 90. With no
    // vertical flexibility, y stays at 40.
    EXPECT_EQ(centred->frame(), Rect::make(90, 40, 20, 20));
    EXPECT_EQ(fixed->frame(), Rect::make(5, 5, 10, 10));
    parent->layoutIfNeeded();
    // Changing the frame marks the parent for layout again, so the count reaches 2.
    EXPECT_EQ(parent->layouts, 2);

    parent->setAutoresizesSubviews(false);
    parent->setFrame(Rect::make(0, 0, 100, 100));
    // With autoresizing turned off, shrinking the parent leaves fill at the size it took before.
    EXPECT_EQ(fill->frame(), Rect::make(10, 10, 180, 130));
}

// A screen turned with the device fills the window it was made for: resized, its bounds take the new
// extent through the turn. An icon turned a quarter keeps its own size and moves.
TEST(ViewLayout, TurnedViewsTakeTheNewExtentThroughTheirTurn) {
    // Matrix entries a=0, b=1, c=-1, d=0 make an exact quarter turn with no rounding.
    const AffineTransform quarter{0, 1, -1, 0, 0, 0};
    struct Case {
        AffineTransform turn;
        Size screen;  // bounds of a full-window screen at 320 x 568 with that turn
    };
    // The cases are no turn, a quarter turn with swapped bounds, and a half turn, which keeps the
    // upright extent.
    for (const Case& c : {Case{{}, {320, 568}}, Case{quarter, {568, 320}},
                          Case{AffineTransform::makeRotation(std::numbers::pi_v<float>), {320, 568}}}) {
        auto window = View::create(Rect::make(0, 0, 320, 568));
        auto screen = View::create(Rect{{0, 0}, c.screen});
        screen->setCenter({160, 284});
        screen->setTransform(c.turn);
        screen->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        window->addSubview(screen);
        // A turn made from an angle lands a rounding error off whole points.
        const auto onScreen = [&] {
            const Rect f = screen->frame();
            return Rect::make(std::round(f.origin.x), std::round(f.origin.y), std::round(f.size.width),
                              std::round(f.size.height));
        };
        ASSERT_EQ(onScreen(), Rect::make(0, 0, 320, 568));

        window->setFrame(Rect::make(0, 0, 768, 1024));
        EXPECT_EQ(onScreen(), Rect::make(0, 0, 768, 1024));
        EXPECT_EQ(screen->transform(), c.turn);
        // A quarter turn has a near 0 while an upright or half turn has |a| near 1, so 0.5 tells
        // them apart. Sideways bounds take 1024 x 768.
        const bool sideways = std::abs(c.turn.a) < 0.5f;
        const Size extent = screen->bounds().size;
        EXPECT_EQ((Size{std::round(extent.width), std::round(extent.height)}),
                  (sideways ? Size{1024, 768} : Size{768, 1024}));
    }

    auto bar = View::create(Rect::make(0, 0, 320, 96));
    auto icon = View::create(Rect::make(14, 32, 32, 24));
    icon->setTransform(quarter);
    // The icon's frame is rotated, but the resize should move its centre and leave its own bounds
    // size of 32 x 24 unchanged.
    icon->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin);
    bar->addSubview(icon);
    const Point centre = icon->center();
    bar->setFrame(Rect::make(0, 0, 768, 96));
    EXPECT_EQ(icon->bounds().size, (Size{32, 24}));
    EXPECT_GT(icon->center().x, centre.x);
    EXPECT_EQ(icon->center().y, centre.y);
}

// The fixture supplies the window and driver that these tests use.
class HitTest : public UiTest {};

// The wheel goes to the view under the pointer or the nearest ancestor that scrolls by it.
TEST_F(HitTest, TheScrollWheelReachesTheNearestViewThatTakesIt) {
    struct Wheeled : View {
        Wheeled() : View(Rect::make(0, 0, 200, 200)) {}
        bool scrollWheel(Size delta) override {
            turned.push_back(delta);
            return true;
        }
        std::vector<Size> turned;
    };
    auto page = std::make_shared<Wheeled>();
    auto inner = View::create(Rect::make(10, 10, 50, 50));
    page->addSubview(inner);
    window->addSubview(page);

    // (20,20) lands in inner, which does not take the wheel, so page receives the delta. (150,150)
    // hits page directly.
    EXPECT_TRUE(window->handleScrollWheel({20, 20}, {0, 40}));
    EXPECT_TRUE(window->handleScrollWheel({150, 150}, {-40, 0}));
    EXPECT_EQ(page->turned, (std::vector<Size>{{0, 40}, {-40, 0}}));
    // This point lies outside page, so it reaches no view that handles the wheel and the call
    // returns false.
    EXPECT_FALSE(window->handleScrollWheel({250, 250}, {0, 40})) << "nothing under the pointer takes it";
}

TEST_F(HitTest, FindsTheDeepestViewThatTakesTouches) {
    auto panel = View::create(Rect::make(0, 0, 200, 200));
    auto button = Control::create(Rect::make(10, 10, 50, 50));
    auto label = Label::create(Rect::make(100, 100, 50, 50));  // takes no touches
    auto hidden = View::create(Rect::make(0, 150, 50, 50));
    hidden->setHidden(true);
    auto faded = View::create(Rect::make(150, 0, 50, 50));
    faded->setAlpha(0);
    auto outside = View::create(Rect::make(190, 190, 50, 50));  // sticks out of the panel
    for (auto& v : std::vector<ViewPtr>{button, label, hidden, faded, outside}) panel->addSubview(v);
    window->addSubview(panel);

    struct Case {
        Point point;
        ViewPtr expected;
    };
    // Hidden and zero-alpha views are skipped, so their points fall to panel. (195,195) lies
    // inside both panel and outside, so outside is returned. (220,220) lies outside panel, so
    // outside is not reached even though its frame covers the point.
    const std::vector<Case> cases = {
        {{20, 20}, button},   {{120, 120}, panel},   {{10, 160}, panel},
        {{160, 10}, panel},   {{195, 195}, outside},  // inside both
        {{220, 220}, window},                         // outside the panel: its subview is not reached
    };
    for (const auto& c : cases) {
        EXPECT_EQ(window->hitTest(c.point, nullptr), c.expected) << c.point.x << "," << c.point.y;
    }

    // A disabled control stops taking touches, so the hit goes to its parent.
    button->setEnabled(false);
    EXPECT_EQ(window->hitTest({20, 20}, nullptr), panel);
    // Turning off interaction on panel drops panel and all its subviews, leaving the window.
    panel->setUserInteractionEnabled(false);
    EXPECT_EQ(window->hitTest({20, 20}, nullptr), window);
}

TEST_F(HitTest, TouchesReachTheHitViewThenTravelUpTheResponderChain) {
    struct Recorder : View {
        explicit Recorder(std::string n) : View(Rect::make(0, 0, 100, 100)), name(std::move(n)) {}
        void touchesBegan(const TouchSet& t, const Event& e) override {
            log->push_back(name + " began");
            // Calling the base View handler is what passes the touch to the superview. Without
            // that call, the chain stops at this view.
            if (passOn) View::touchesBegan(t, e);
        }
        void touchesEnded(const TouchSet& t, const Event& e) override {
            log->push_back(name + " ended");
            if (passOn) View::touchesEnded(t, e);
        }
        std::string name;
        bool passOn = true;
        std::vector<std::string>* log = nullptr;
    };
    std::vector<std::string> log;
    auto outer = std::shared_ptr<Recorder>(new Recorder("outer"));
    auto inner = std::shared_ptr<Recorder>(new Recorder("inner"));
    outer->log = inner->log = &log;
    outer->addSubview(inner);
    window->addSubview(outer);

    // (50,50) falls inside inner, which covers the whole of outer, so inner is hit first.
    driver->tapAt({50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"inner began", "outer began", "inner ended", "outer ended"}));

    log.clear();
    inner->passOn = false;
    driver->tapAt({50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"inner began", "inner ended"}));
}

TEST_F(HitTest, SecondFingersReachOnlyViewsThatTakeThem) {
    struct Counter : View {
        explicit Counter(float x) : View(Rect::make(x, 0, 100, 100)) {}
        void touchesBegan(const TouchSet& t, const Event&) override { began += static_cast<int>(t.size()); }
        int began = 0;
    };
    auto a = std::shared_ptr<Counter>(new Counter(0));
    auto b = std::shared_ptr<Counter>(new Counter(150));
    window->addSubview(a);
    window->addSubview(b);
    auto fingers = [&](Point first, Point second) {
        window->handleTouch(0, TouchPhase::Began, first);
        window->handleTouch(1, TouchPhase::Began, second);
        window->handleTouches({{0, TouchPhase::Ended, first}, {1, TouchPhase::Ended, second}});
    };

    // a is single-touch, so its count goes from 0 to 1. With multiple touch enabled it receives
    // both fingers, 1 + 2 = 3.
    fingers({10, 10}, {20, 20});  // one view, single-touch: the second finger is not heard
    EXPECT_EQ(a->began, 1);
    a->setMultipleTouchEnabled(true);
    fingers({10, 10}, {20, 20});
    EXPECT_EQ(a->began, 3);

    // Each finger lands in a different view: a reaches 4 and b reaches 1.
    fingers({10, 10}, {160, 10});  // two views: each hears its own finger
    EXPECT_EQ(b->began, 1);
    a->setExclusiveTouch(true);
    fingers({10, 10}, {160, 10});  // a tracks exclusively: b hears nothing
    fingers({160, 10}, {10, 10});  // b is tracking: exclusive a hears nothing
    EXPECT_EQ(b->began, 2);
    // Exclusive a adds 1 in the first round only (5). b adds 1 in the second round only (2).
    EXPECT_EQ(a->began, 5);
}

TEST_F(HitTest, DriverFindsVisibleViewsByOutletNameLabelOrText) {
    auto back = Label::create(Rect::make(0, 0, 100, 40));
    back->setText("Album");
    auto front = Label::create(Rect::make(0, 0, 100, 40));
    front->setText("Album");
    front->setAccessibilityIdentifier("centerTitle");
    auto hidden = Label::create(Rect::make(0, 50, 100, 40));
    hidden->setText("No Photos");
    hidden->setHidden(true);
    auto icon = View::create(Rect::make(0, 100, 30, 30));
    icon->setAccessibilityLabel("Info");
    for (auto& v : std::vector<ViewPtr>{back, front, hidden, icon}) window->addSubview(v);

    // When two labels share a text, the one added later is in front and is the one found.
    EXPECT_EQ(driver->find("Album"), front);  // the front-most of two
    EXPECT_EQ(driver->find("centerTitle"), front);
    EXPECT_EQ(driver->find<Label>("centerTitle"), front);
    EXPECT_EQ(driver->find("No Photos"), nullptr);
    EXPECT_FALSE(driver->tap("No Photos"));
    EXPECT_EQ(driver->find("Info"), icon);
    EXPECT_EQ(driver->frameOf("Info"), Rect::make(0, 100, 30, 30));
    // visibleTexts leaves out the hidden label and keeps both "Album" labels, in order.
    EXPECT_EQ(driver->visibleTexts(), (std::vector<std::string>{"Album", "Album"}));
    EXPECT_NE(driver->describe().find("#centerTitle"), std::string::npos);
}

}  // namespace
}  // namespace ui
