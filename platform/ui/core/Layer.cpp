/*
 * Holds a layer's model values and keeps the sublayer tree consistent. Each setter of an
 * animatable property skips equal values and reports the old value to this thread's change
 * observer before storing. That is how animation code learns from-values. Animations are kept in
 * insertion order by key and told through didStart and didStop when they join or leave. The
 * presentation map overrides model values for renderers until it is cleared.
 */
#include "platform/ui/core/Layer.h"

#include <algorithm>

#include "platform/foundation/ThreadChecks.h"

namespace ui {

namespace {
// The observer is per thread, so one installed on one thread never sees changes made on another.
thread_local Layer::ChangeObserver changeObserver;
}

std::shared_ptr<Layer> Layer::create() {
    return std::shared_ptr<Layer>(new Layer());
}

// The list is moved out first, so didStop callbacks that query the layer find no animations. Each
// one is told it did not finish.
Layer::~Layer() {
    // Animations hear that they were cut short even when the layer simply goes away.
    auto animations = std::move(animations_);
    for (auto& [key, animation] : animations) animation->didStop(*this, false);
}

void Layer::setChangeObserver(ChangeObserver observer) {
    changeObserver = std::move(observer);
}

void Layer::willChange(LayerProperty p) {
    // The observer is called before the store, so modelValue still returns the old value.
    if (changeObserver) changeObserver(*this, p, modelValue(p));
}

// The bounds size is placed around the anchor, transformed, then moved to position; the bounds
// origin plays no part. For bounds 100x50, anchor (0.5,0.5), position (200,100) and identity:
// local (-50,-25,100,50) becomes frame (150,75,100,50).
graphics::Rect Layer::frame() const {
    const float w = bounds_.size.width, h = bounds_.size.height;
    const graphics::Rect local = graphics::Rect::make(-anchorPoint_.x * w, -anchorPoint_.y * h, w, h);
    return transform_.apply(local).offsetBy(position_.x, position_.y);
}

void Layer::setFrame(const graphics::Rect& f) {
    foundation::assertMainThread();
    const graphics::Rect r = f.standardized();
    // Without a transform, the bounds origin is kept and position = origin + anchor * size. Frame
    // (150,75,100,50) with anchor 0.5 gives position (200,100).
    if (transform_.isIdentity()) {
        setBounds(graphics::Rect{bounds_.origin, r.size});
        setPosition(
            {r.origin.x + anchorPoint_.x * r.size.width, r.origin.y + anchorPoint_.y * r.size.height});
    } else {
        // Under a transform only the placement can follow the frame; the size stays.
        const graphics::Rect current = frame();
        // The midpoint difference between the new and current frame is added to position.
        setPosition({position_.x + r.midX() - current.midX(), position_.y + r.midY() - current.midY()});
    }
}

void Layer::setBounds(const graphics::Rect& b) {
    foundation::assertMainThread();
    if (b == bounds_) return;
    willChange(LayerProperty::Bounds);
    // A change of origin alone is recorded but asks for no redraw; only a new size does.
    const bool resized = b.size != bounds_.size;
    bounds_ = b;
    if (resized) setNeedsDisplay();
}

void Layer::setPosition(graphics::Point p) {
    foundation::assertMainThread();
    if (p == position_) return;
    willChange(LayerProperty::Position);
    position_ = p;
}

void Layer::setAnchorPoint(graphics::Point a) {
    foundation::assertMainThread();
    if (a == anchorPoint_) return;
    willChange(LayerProperty::AnchorPoint);
    anchorPoint_ = a;
}

void Layer::setTransform(const graphics::AffineTransform& t) {
    foundation::assertMainThread();
    if (t == transform_) return;
    willChange(LayerProperty::Transform);
    transform_ = t;
}

void Layer::setOpacity(float o) {
    foundation::assertMainThread();
    // Clamping happens before the comparison, so setting 1.5 when opacity is already 1 reports no
    // change.
    o = std::clamp(o, 0.0f, 1.0f);
    if (o == opacity_) return;
    willChange(LayerProperty::Opacity);
    opacity_ = o;
}

void Layer::setBackgroundColor(const graphics::Color& c) {
    foundation::assertMainThread();
    if (c == backgroundColor_) return;
    willChange(LayerProperty::BackgroundColor);
    backgroundColor_ = c;
}

void Layer::setCornerRadius(float r) {
    foundation::assertMainThread();
    if (r == cornerRadius_) return;
    willChange(LayerProperty::CornerRadius);
    cornerRadius_ = r;
}

void Layer::setBorderWidth(float w) {
    foundation::assertMainThread();
    if (w == borderWidth_) return;
    willChange(LayerProperty::BorderWidth);
    borderWidth_ = w;
}

void Layer::setShadowOpacity(float o) {
    foundation::assertMainThread();
    // Stored as given, without the clamp that setOpacity applies.
    if (o == shadowOpacity_) return;
    willChange(LayerProperty::ShadowOpacity);
    shadowOpacity_ = o;
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) {
    foundation::assertMainThread();
    insertSublayer(layer, sublayers_.size());
}

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, size_t index) {
    foundation::assertMainThread();
    // A null layer, or the layer itself, is ignored.
    if (!layer || layer.get() == this) return;
    auto keep = layer;
    // When the layer is already a child here, the index is shifted down after removal. addSublayer
    // on the first of [A,B,C] asks for index 3, A is erased, the index becomes 2 and A moves to
    // the front.
    if (layer->superlayer().get() == this) {
        auto it = std::find(sublayers_.begin(), sublayers_.end(), layer);
        const size_t old = static_cast<size_t>(it - sublayers_.begin());
        sublayers_.erase(it);
        if (old < index) --index;
    } else {
        layer->removeFromSuperlayer();
    }
    // Indexes past the end append.
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layer->superlayer_ = weak_from_this();
}

void Layer::removeFromSuperlayer() {
    foundation::assertMainThread();
    auto parent = superlayer_.lock();
    if (!parent) return;
    // The parent's list may hold the only strong reference, so the layer keeps one until the erase
    // is done.
    auto keep = shared_from_this();
    auto& list = parent->sublayers_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    superlayer_.reset();
}

void Layer::setNeedsDisplay() {
    foundation::assertMainThread();
    needsDisplay_ = true;
    // The counter rises on every call, even while a redraw is already due.
    ++displayRequests_;
}

void Layer::drawInContext(graphics::DrawingContext&) {}

void Layer::addAnimation(std::shared_ptr<LayerAnimation> animation, const std::string& key) {
    foundation::assertMainThread();
    if (!animation) return;
    // An animation already under this key is stopped as not finished before the new one is added
    // and started.
    removeAnimationForKey(key);
    animations_.emplace_back(key, animation);
    animation->didStart(*this, key);
}

// Linear search that returns the first match, or nullptr.
std::shared_ptr<LayerAnimation> Layer::animationForKey(const std::string& key) const {
    for (const auto& [k, a] : animations_) {
        if (k == key) return a;
    }
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : animations_) keys.push_back(entry.first);
    return keys;
}

void Layer::removeAnimationForKey(const std::string& key) {
    foundation::assertMainThread();
    auto it =
        std::find_if(animations_.begin(), animations_.end(), [&](const auto& e) { return e.first == key; });
    if (it == animations_.end()) return;
    auto animation = it->second;
    // Erasing before didStop lets the callback see the key as free and reuse it.
    animations_.erase(it);
    animation->didStop(*this, false);
}

void Layer::removeAllAnimations() {
    foundation::assertMainThread();
    // Unlike removeAnimationForKey, this also drops every presentation value, so the screen falls
    // back to model values.
    auto animations = std::move(animations_);
    // A moved-from vector holds unspecified contents, so it is cleared explicitly.
    animations_.clear();
    presentation_.clear();
    for (auto& [key, animation] : animations) animation->didStop(*this, false);
}

// An unknown key is ignored, for example one removed earlier. didStop hears that the animation
// finished.
void Layer::animationFinished(const std::string& key) {
    auto it =
        std::find_if(animations_.begin(), animations_.end(), [&](const auto& e) { return e.first == key; });
    if (it == animations_.end()) return;
    auto animation = it->second;
    animations_.erase(it);
    animation->didStop(*this, true);
}

// Each property maps to one variant alternative. The typed presentation getters rely on this
// mapping.
LayerValue Layer::modelValue(LayerProperty p) const {
    switch (p) {
        case LayerProperty::Bounds:
            return bounds_;
        case LayerProperty::Position:
            return position_;
        case LayerProperty::AnchorPoint:
            return anchorPoint_;
        case LayerProperty::Transform:
            return transform_;
        case LayerProperty::Opacity:
            return opacity_;
        case LayerProperty::BackgroundColor:
            return backgroundColor_;
        case LayerProperty::CornerRadius:
            return cornerRadius_;
        case LayerProperty::BorderWidth:
            return borderWidth_;
        case LayerProperty::ShadowOpacity:
            return shadowOpacity_;
    }
    // Reached only for a value outside the enumerators.
    return 0.0f;
}

LayerValue Layer::presentationValue(LayerProperty p) const {
    // An unset property falls back to its model value.
    auto it = presentation_.find(p);
    return it != presentation_.end() ? it->second : modelValue(p);
}

float Layer::presentationOpacity() const {
    // std::get throws bad_variant_access if a value of the wrong type was stored for the property.
    return std::get<float>(presentationValue(LayerProperty::Opacity));
}

graphics::AffineTransform Layer::presentationTransform() const {
    return std::get<graphics::AffineTransform>(presentationValue(LayerProperty::Transform));
}

graphics::Rect Layer::presentationBounds() const {
    return std::get<graphics::Rect>(presentationValue(LayerProperty::Bounds));
}

// Uses the same formula as frame(), fed with presentation values.
graphics::Rect Layer::presentationFrame() const {
    const graphics::Rect b = presentationBounds();
    const auto a = std::get<graphics::Point>(presentationValue(LayerProperty::AnchorPoint));
    const auto p = std::get<graphics::Point>(presentationValue(LayerProperty::Position));
    const graphics::Rect local =
        graphics::Rect::make(-a.x * b.size.width, -a.y * b.size.height, b.size.width, b.size.height);
    return presentationTransform().apply(local).offsetBy(p.x, p.y);
}

}  // namespace ui
