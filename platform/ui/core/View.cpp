/*
 * A view wraps a layer that holds its geometry, keeps a strong list of subviews with a weak link
 * to its superview, and mirrors the subview order in the layer's sublayers. Moves in the tree fire
 * hooks in a fixed order: willMoveToWindow through the subtree, willMoveToSuperview, removal from
 * the old parent, insertion, didMoveToSuperview, didMoveToWindow, then didAddSubview. A change of
 * bounds size autoresizes subviews by their masks and asks for layout, which layoutIfNeeded runs
 * top-down. Hit tests and coordinate conversions compose each level's layer transform up to, but
 * not including, the root's own placement.
 */
#include "platform/ui/core/View.h"

#include <algorithm>

#include "platform/foundation/ThreadChecks.h"
#include "platform/ui/core/GestureRecognizer.h"
#include "platform/ui/core/Window.h"

namespace ui {

using graphics::AffineTransform;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

std::shared_ptr<View> View::create(const Rect& frame) {
    return std::shared_ptr<View>(new View(frame));
}

View::View(const Rect& frame) : View(frame, Layer::create()) {}

View::View(const Rect& frame, std::shared_ptr<Layer> layer) : layer_(std::move(layer)) {
    layer_->view_ = this;
    layer_->setFrame(frame);
}

View::~View() {
    // The layer keeps a raw pointer back to the view, and it is cleared here.
    layer_->view_ = nullptr;
    for (auto& r : recognizers_) r->detach();
}

void View::setFrame(const Rect& frame) {
    foundation::assertMainThread();
    const Size old = bounds().size;
    layer_->setFrame(frame);
    // Only a change of size touches the subviews; moving the origin alone does not.
    if (bounds().size != old) resizeSubviews(old);
}

void View::setBounds(const Rect& b) {
    foundation::assertMainThread();
    const Size old = bounds().size;
    layer_->setBounds(b);
    if (bounds().size != old) resizeSubviews(old);
}

void View::setBackgroundPatternImage(graphics::ImagePtr image) {
    foundation::assertMainThread();
    backgroundPattern_ = std::move(image);
    setNeedsDisplay();
}

void View::setContentMode(ContentMode mode) {
    foundation::assertMainThread();
    if (mode == contentMode_) return;
    contentMode_ = mode;
    setNeedsDisplay();
}

std::shared_ptr<View> View::viewWithTag(int tag) {
    // The search is depth-first, this view before its subviews, so the first match in that order
    // wins.
    if (tag_ == tag) return std::static_pointer_cast<View>(shared_from_this());
    for (const auto& sub : subviews_) {
        if (auto found = sub->viewWithTag(tag)) return found;
    }
    return nullptr;
}

// --- Hierarchy ---

void View::addSubview(const std::shared_ptr<View>& view) {
    foundation::assertMainThread();
    insertSubview(view, subviews_.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, size_t index) {
    foundation::assertMainThread();
    // isDescendantOfView is true for this view and its ancestors, so this refuses any insert that
    // would make a cycle.
    if (!view || view.get() == this || isDescendantOfView(view.get())) return;
    // keep holds the view while it is erased from its old parent's list.
    auto keep = view;
    auto self = std::static_pointer_cast<View>(shared_from_this());
    if (view->superview() == self) {
        // A reorder among siblings: no move hooks.
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        const size_t old = static_cast<size_t>(it - subviews_.begin());
        subviews_.erase(it);
        // Example: moving B from index 1 to 3 in [A,B,C,D] erases it, lowers the index to 2 and
        // gives [A,C,B,D], with B just below D as asked.
        if (old < index) --index;
    } else {
        Window* oldWindow = view->window().get();
        Window* newWindow = window().get();
        // Window hooks run only when the window changes, once before the move through the whole
        // subtree and again after it.
        if (oldWindow != newWindow) view->moveToWindowHooks(oldWindow, newWindow, true);
        view->willMoveToSuperview(this);
        if (auto old = view->superview()) {
            old->willRemoveSubview(view.get());
            auto& list = old->subviews_;
            list.erase(std::remove(list.begin(), list.end(), view), list.end());
        }
        view->superview_ = self;
        // An index past the end appends.
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
        placeLayer(index);
        view->didMoveToSuperview();
        if (oldWindow != newWindow) view->moveToWindowHooks(oldWindow, newWindow, false);
        didAddSubview(view.get());
        view->setNeedsLayout();
        return;
    }
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    placeLayer(index);
}

void View::placeLayer(size_t index) {
    // The subview's layer goes just below the layer of the next subview, so that free sublayers
    // keep their place among the subviews' layers.
    const auto& layer = subviews_[index]->layer_;
    // Example: with subviews [A,B,C], placing B removes its layer and inserts it at the position
    // of C's layer; the last subview's layer goes on top of every sublayer.
    if (index + 1 < subviews_.size()) {
        layer->removeFromSuperlayer();
        const auto& next = subviews_[index + 1]->layer_;
        const auto& list = layer_->sublayers();
        auto it = std::find(list.begin(), list.end(), next);
        layer_->insertSublayer(layer, static_cast<size_t>(it - list.begin()));
    } else {
        layer_->addSublayer(layer);
    }
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    foundation::assertMainThread();
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // An unknown sibling puts the view at the back; insertSubviewAbove puts it at the front.
    insertSubview(view, it == subviews_.end() ? 0 : static_cast<size_t>(it - subviews_.begin()));
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    foundation::assertMainThread();
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    insertSubview(view,
                  it == subviews_.end() ? subviews_.size() : static_cast<size_t>(it - subviews_.begin()) + 1);
}

void View::removeFromSuperview() {
    foundation::assertMainThread();
    auto parent = superview();
    if (!parent) return;
    auto self = std::static_pointer_cast<View>(shared_from_this());
    Window* oldWindow = window().get();
    // Removal fires the same hooks as an insert, with nullptr as the new window and superview.
    if (oldWindow) moveToWindowHooks(oldWindow, nullptr, true);
    willMoveToSuperview(nullptr);
    parent->willRemoveSubview(this);
    auto& list = parent->subviews_;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    superview_.reset();
    layer_->removeFromSuperlayer();
    // Touches that began here are cancelled for recognizers that watch them; they stay with the
    // view (as on the platform) but the view leaves the window.
    didMoveToSuperview();
    if (oldWindow) moveToWindowHooks(oldWindow, nullptr, false);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    foundation::assertMainThread();
    // Only a current subview moves, through the reorder path, so no move hooks fire.
    if (view && view->superview().get() == this) insertSubview(view, subviews_.size());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    foundation::assertMainThread();
    if (view && view->superview().get() == this) insertSubview(view, 0);
}

void View::exchangeSubviews(size_t i1, size_t i2) {
    foundation::assertMainThread();
    if (i1 >= subviews_.size() || i2 >= subviews_.size() || i1 == i2) return;
    std::swap(subviews_[i1], subviews_[i2]);
    placeLayer(i1);
    placeLayer(i2);
    // Placing the lower index once more, after the higher one has moved, puts its layer back just
    // below its next sibling's layer.
    placeLayer(std::min(i1, i2));
}

bool View::isDescendantOfView(const View* view) const {
    // The walk starts at this view, so a view counts as its own descendant.
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        if (v == view) return true;
    }
    return false;
}

std::shared_ptr<Window> View::window() const {
    std::shared_ptr<const View> v = std::static_pointer_cast<const View>(shared_from_this());
    while (auto parent = v->superview()) v = parent;
    // A root that is not a Window gives nullptr.
    return std::dynamic_pointer_cast<Window>(std::const_pointer_cast<View>(v));
}

void View::moveToWindowHooks(Window* oldWindow, Window* newWindow, bool before) {
    if (before) {
        willMoveToWindow(newWindow);
    } else {
        didMoveToWindow();
    }
    // Each view's hook runs before its subviews' hooks.
    for (const auto& sub : subviews_) sub->moveToWindowHooks(oldWindow, newWindow, before);
}

// --- Layout ---

void View::resizeSubviews(Size oldSize) {
    // Layout is requested even when autoresizing is off.
    setNeedsLayout();
    if (!autoresizesSubviews_) return;
    const Size newSize = bounds().size;
    for (const auto& sub : subviews_) sub->autoresize(oldSize, newSize);
}

namespace {

// Shares `delta` among the flexible parts of one axis in proportion to their sizes (equally when
// all flexible parts are zero), as the platform's autoresizing does.
void distribute(float delta, float& lead, bool flexLead, float& extent, bool flexExtent, float& trail,
                bool flexTrail) {
    const int count = int(flexLead) + int(flexExtent) + int(flexTrail);
    if (count == 0) return;
    const float total = (flexLead ? lead : 0) + (flexExtent ? extent : 0) + (flexTrail ? trail : 0);
    // Example: a width growth of 60 with flexible margins of 20 and 40 and a fixed width adds 20
    // and 40; three flexible parts that are all zero get 20 each.
    auto share = [&](float part) { return total != 0 ? delta * part / total : delta / count; };
    const float dl = flexLead ? share(lead) : 0;
    const float de = flexExtent ? share(extent) : 0;
    const float dt = flexTrail ? share(trail) : 0;
    lead += dl, extent += de, trail += dt;
}

}  // namespace

void View::autoresize(Size oldSuper, Size newSuper) {
    const uint32_t m = autoresizingMask_;
    if (m == AutoresizingNone) return;
    Rect f = frame();
    // The right and bottom margins come from the old superview size.
    float left = f.origin.x, width = f.size.width, right = oldSuper.width - f.origin.x - f.size.width;
    float top = f.origin.y, height = f.size.height, bottom = oldSuper.height - f.origin.y - f.size.height;
    distribute(newSuper.width - oldSuper.width, left, m & FlexibleLeftMargin, width, m & FlexibleWidth, right,
               m & FlexibleRightMargin);
    distribute(newSuper.height - oldSuper.height, top, m & FlexibleTopMargin, height, m & FlexibleHeight,
               bottom, m & FlexibleBottomMargin);
    // Only sizes are clamped at zero; margins may go negative.
    const Rect wanted = Rect::make(left, top, std::max(0.0f, width), std::max(0.0f, height));
    const AffineTransform& t = transform();
    // A screen turned a quarter or a half still fills the window it was made for: its bounds take the
    // new extent through the turn. Other transforms (a zoom, any other angle) only keep their place. A
    // turn made from an angle carries rounding where its zeros and ones should be.
    const auto is = [](float v, float w) { return std::abs(v - w) < 1e-5f; };
    const auto unit = [&](float v) { return is(v, 1) || is(v, -1); };
    const bool straight = is(t.b, 0) && is(t.c, 0) && unit(t.a) && unit(t.d);
    // straight covers identity, flips and a half turn; quarter covers turns of 90 degrees either
    // way.
    const bool quarter = is(t.a, 0) && is(t.d, 0) && unit(t.b) && unit(t.c);
    if (t.isIdentity() || (!straight && !quarter)) {
        setFrame(wanted);
        return;
    }
    // Example: a wanted 320×480 frame under a quarter turn needs 480×320 bounds.
    const Size extent = straight ? wanted.size : Size{wanted.size.height, wanted.size.width};
    setBounds(Rect{bounds().origin, extent});
    const Rect placed = frame();
    // The center moves by the gap between the wanted and placed midpoints.
    setCenter({center().x + wanted.midX() - placed.midX(), center().y + wanted.midY() - placed.midY()});
}

void View::layoutIfNeeded() {
    foundation::assertMainThread();
    if (needsLayout_) {
        // Clearing the flag first keeps a layout request made during layoutSubviews for the next
        // pass.
        needsLayout_ = false;
        layoutSubviews();
        if (layoutObserver_) layoutObserver_();
    }
    // Copy: layout may add or remove subviews.
    const auto subs = subviews_;
    // Subviews are laid out after their parent, so they see the sizes that the parent's
    // layoutSubviews has set.
    for (const auto& sub : subs) sub->layoutIfNeeded();
}

Size View::sizeThatFits(Size) const {
    // By default this returns the current size, so sizeToFit leaves the frame as it is.
    return bounds().size;
}

void View::sizeToFit() {
    foundation::assertMainThread();
    const Rect f = frame();
    // The current size is offered as the fitting limit.
    const Size s = sizeThatFits(f.size);
    setFrame(Rect{f.origin, s});
}

void View::draw(graphics::DrawingContext&) {}

void View::drawRect(graphics::DrawingContext&, const Rect&) {}

// --- Hit testing and conversion ---

std::shared_ptr<View> View::hitTest(Point point, const Event* event) {
    foundation::assertMainThread();
    // A hidden, non-interactive or nearly transparent view hides its whole subtree from touches.
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01f) return nullptr;
    if (!pointInside(point, event)) return nullptr;
    // The last subview is tried first, so the frontmost wins.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto sub = *it;  // keep alive: a hit test may be overridden to do anything
        const Point local = sub->transformToSuperview().inverted().apply(point);
        if (auto hit = sub->hitTest(local, event)) return hit;
    }
    // No subview took the point, so this view is the hit.
    return std::static_pointer_cast<View>(shared_from_this());
}

bool View::pointInside(Point point, const Event*) const {
    return bounds().contains(point);
}

AffineTransform View::transformToSuperview() const {
    const Rect b = layer_->bounds();
    const Point a = layer_->anchorPoint();
    const Point p = layer_->position();
    // Example: bounds (0,0,100,50), anchor (0.5,0.5), position (200,100) and an identity transform
    // send local (0,0) to (150,75).
    return AffineTransform::makeTranslation(-b.origin.x - a.x * b.size.width,
                                            -b.origin.y - a.y * b.size.height)
        .concat(layer_->transform())
        .concat(AffineTransform::makeTranslation(p.x, p.y));
}

AffineTransform View::transformToWindow() const {
    AffineTransform t;
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        if (!v->superview()) break;  // the root's own placement is not part of window coordinates
        // Each level's transform is applied before its superview's.
        t = t.concat(v->transformToSuperview());
    }
    return t;
}

Point View::convertPointToView(Point p, const View* view) const {
    const Point w = transformToWindow().apply(p);
    // nullptr means window coordinates.
    return view ? view->transformToWindow().inverted().apply(w) : w;
}

Point View::convertPointFromView(Point p, const View* view) const {
    const Point w = view ? view->transformToWindow().apply(p) : p;
    return transformToWindow().inverted().apply(w);
}

Rect View::convertRectToView(const Rect& r, const View* view) const {
    AffineTransform t = transformToWindow();
    if (view) t = t.concat(view->transformToWindow().inverted());
    return t.apply(r);
}

Rect View::convertRectFromView(const Rect& r, const View* view) const {
    AffineTransform t = view ? view->transformToWindow() : AffineTransform{};
    // The rectangle is mapped from the other view to the window, then into this view.
    t = t.concat(transformToWindow().inverted());
    return t.apply(r);
}

Rect View::frameInWindow() const {
    return convertRectToView(bounds(), nullptr);
}

bool View::isVisibleInTree() const {
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        // Any invisible ancestor makes the view invisible in the tree.
        if (!v->isVisible()) return false;
    }
    return true;
}

// --- Gestures and responders ---

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    foundation::assertMainThread();
    // Adding the same recognizer twice does nothing.
    if (!recognizer || std::find(recognizers_.begin(), recognizers_.end(), recognizer) != recognizers_.end())
        return;
    // A recognizer belongs to one view at a time, so it leaves its old view first.
    if (auto old = recognizer->view()) old->removeGestureRecognizer(recognizer);
    recognizers_.push_back(recognizer);
    recognizer->attach(std::static_pointer_cast<View>(shared_from_this()));
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    foundation::assertMainThread();
    auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
    if (it == recognizers_.end()) return;
    recognizers_.erase(it);
    recognizer->detach();
}

std::shared_ptr<Responder> View::nextResponder() const {
    // A controller comes before the superview.
    if (auto c = controller_.lock()) return c;
    return superview();
}

}  // namespace ui
