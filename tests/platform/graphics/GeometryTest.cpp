/*
 * Checks AffineTransform composition, inversion and bounding boxes, and Rect intersection, union,
 * rounding, standardizing and insets, against results traced by hand.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/graphics/Geometry.h"

using namespace graphics;

namespace {

// The 1e-4 tolerance absorbs float rounding, since a rotation by pi/2 leaves cosines slightly off
// zero.
void expectNear(Point a, Point b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
}

}  // namespace

// Each composed step acts on points before what was there: translate then rotate applies the rotation first.
TEST(AffineTransform, ComposedStepsActFirstAndInvert) {
    const float pi = std::numbers::pi_v<float>;
    const auto t = AffineTransform::identity().translated(10, 0).rotated(pi / 2);
    // (1, 0) is first rotated to (0, 1), then moved by (10, 0) to (10, 1).
    expectNear(t.apply(Point{1, 0}), Point{10, 1});
    const auto s = AffineTransform::identity().translated(4, 0).scaled(-1, 1);
    // (1, 2) is first mirrored to (-1, 2), then moved by 4 to (3, 2).
    expectNear(s.apply(Point{1, 2}), Point{3, 2});
    // concat: this first, then the other.
    expectNear(
        AffineTransform::makeScale(2, 2).concat(AffineTransform::makeTranslation(1, 1)).apply(Point{1, 1}),
        Point{3, 3});

    const auto any = AffineTransform::identity().translated(3, -2).rotated(0.7f).scaled(2, 0.5f);
    const auto back = any.concat(any.inverted());
    expectNear(back.apply(Point{5, 7}), Point{5, 7});
    // A zero scale has no inverse; inverted hands back the same transform.
    const AffineTransform singular = AffineTransform::makeScale(0, 1);
    EXPECT_EQ(singular.inverted(), singular);

    // The 4 by 2 box's corners turn to x from -2 to 0 and y from 0 to 4.
    const Rect box = AffineTransform::makeRotation(pi / 2).apply(Rect::make(0, 0, 4, 2));
    EXPECT_NEAR(box.minX(), -2, 1e-4);
    EXPECT_NEAR(box.width(), 2, 1e-4);
    EXPECT_NEAR(box.height(), 4, 1e-4);
}

TEST(Rect, IntersectionUnionIntegralAndInsets) {
    const Rect a = Rect::make(0, 0, 10, 10), b = Rect::make(5, -5, 10, 10);
    EXPECT_EQ(a.intersection(b), Rect::make(5, 0, 5, 5));
    EXPECT_TRUE(a.intersection(Rect::make(10, 0, 5, 5)).isEmpty());  // touching edges do not meet
    EXPECT_EQ(a.unionWith(b), Rect::make(0, -5, 15, 15));
    EXPECT_EQ(a.unionWith(Rect{}), a);
    // Rounding goes outward: the origin floors to (0, -1) and the far corner (1.5, 0.5) ceils to
    // (2, 1).
    EXPECT_EQ(Rect::make(0.5f, -0.5f, 1, 1).integral(), Rect::make(0, -1, 2, 2));
    EXPECT_EQ(Rect::make(4, 4, -2, -2).standardized(), Rect::make(2, 2, 2, 2));
    // The insets take 10 from the width and 55 from the height.
    EXPECT_EQ((EdgeInsets{5, 5, 50, 5}).inset(Rect::make(0, 0, 320, 480)), Rect::make(5, 5, 310, 425));
}
