#pragma once

#include <algorithm>
#include <cmath>

namespace graphics {

// Points and sizes are in points unless a name says pixels; single-precision floats like the
// platform the application was designed on, so rounding matches its worked examples.
struct Point {
    float x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    float width = 0, height = 0;
    bool operator==(const Size&) const = default;
    bool isEmpty() const { return width <= 0 || height <= 0; }
};

struct Rect {
    Point origin;
    Size size;
    bool operator==(const Rect&) const = default;

    static Rect make(float x, float y, float w, float h) { return Rect{{x, y}, {w, h}}; }
    float minX() const { return std::min(origin.x, origin.x + size.width); }
    float minY() const { return std::min(origin.y, origin.y + size.height); }
    float maxX() const { return std::max(origin.x, origin.x + size.width); }
    float maxY() const { return std::max(origin.y, origin.y + size.height); }
    float midX() const { return origin.x + size.width / 2; }
    float midY() const { return origin.y + size.height / 2; }
    float width() const { return std::fabs(size.width); }
    float height() const { return std::fabs(size.height); }
    bool isEmpty() const { return size.width == 0 || size.height == 0; }
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    Rect standardized() const { return make(minX(), minY(), width(), height()); }
    Rect insetBy(float dx, float dy) const;
    Rect offsetBy(float dx, float dy) const {
        return make(origin.x + dx, origin.y + dy, size.width, size.height);
    }
    Rect intersection(const Rect& other) const;  // empty rect at the origin when they do not meet
    Rect unionWith(const Rect& other) const;
    Rect integral() const;  // smallest rect with integer edges that holds this one
};

struct EdgeInsets {
    float top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets&) const = default;
    Rect inset(const Rect& r) const {
        return Rect::make(r.origin.x + left, r.origin.y + top, r.size.width - left - right,
                          r.size.height - top - bottom);
    }
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty (row-vector convention).
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const AffineTransform&) const = default;

    static AffineTransform identity() { return {}; }
    static AffineTransform makeTranslation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform makeScale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform makeRotation(float radians);

    bool isIdentity() const { return *this == AffineTransform{}; }
    // Each returns the transform that applies `this` after the new step (the step acts first),
    // matching how the platform composed translate/scale/rotate onto an existing transform.
    AffineTransform translated(float x, float y) const;
    AffineTransform scaled(float sx, float sy) const;
    AffineTransform rotated(float radians) const;
    // this then other.
    AffineTransform concat(const AffineTransform& other) const;
    AffineTransform inverted() const;  // unchanged when not invertible

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    Rect apply(const Rect& r) const;  // bounding box of the transformed corners
};

}  // namespace graphics
