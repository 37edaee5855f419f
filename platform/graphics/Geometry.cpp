/*
 * Rect arithmetic and affine transform composition, inversion and rect mapping. Rects may carry
 * negative sizes; each operation reads edges through minX/maxX/minY/maxY, so either orientation
 * gives the same result, and results come out standardized. Transforms multiply as row-vector
 * matrices: a point is mapped by the left operand of concat first.
 */
#include "platform/graphics/Geometry.h"

namespace graphics {

Rect Rect::insetBy(float dx, float dy) const {
    // Standardizing first means positive dx shrinks both sides even for a negative width. Nothing
    // is clamped: width 10 inset by 6 gives -2.
    Rect r = standardized();
    return make(r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy);
}

Rect Rect::intersection(const Rect& o) const {
    const float x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
    const float x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
    // Rects that only touch (x1 == x0) count as not meeting.
    if (x1 <= x0 || y1 <= y0) return {};
    return make(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::unionWith(const Rect& o) const {
    // An empty rect adds nothing, so a zero rect at the origin does not stretch the union to the
    // origin.
    if (isEmpty()) return o.standardized();
    if (o.isEmpty()) return standardized();
    const float x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
    const float x1 = std::max(maxX(), o.maxX()), y1 = std::max(maxY(), o.maxY());
    return make(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::integral() const {
    // For example, x 0.5 and width 1.2 spans 0.5 to 1.7, so the result is x 0, width 2.
    const float x0 = std::floor(minX()), y0 = std::floor(minY());
    return make(x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0);
}

AffineTransform AffineTransform::makeRotation(float radians) {
    const float s = std::sin(radians), c = std::cos(radians);
    return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const {
    // The matrix product this × other: a point goes through this, then through other.
    return {a * o.a + b * o.c, a * o.b + b * o.d,          c * o.a + d * o.c,
            c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

AffineTransform AffineTransform::translated(float x, float y) const {
    // The step goes on the left, so it acts on the point before this transform.
    return makeTranslation(x, y).concat(*this);
}
AffineTransform AffineTransform::scaled(float sx, float sy) const {
    return makeScale(sx, sy).concat(*this);
}
AffineTransform AffineTransform::rotated(float radians) const {
    return makeRotation(radians).concat(*this);
}

AffineTransform AffineTransform::inverted() const {
    const float det = a * d - b * c;
    if (det == 0) return *this;
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // Inverse of the 2×2 part, with translation -(t · M⁻¹) so that applying this then the inverse
    // returns every point.
    return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

Rect AffineTransform::apply(const Rect& r) const {
    // All four corners are mapped, since after a rotation or shear any of them can be the extreme
    // one.
    const Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                        apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Point& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return Rect::make(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace graphics
