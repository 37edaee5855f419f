/*
 * Turns drags, pinches and taps on the overlay into a blur centre and radius, both normalised to
 * the view's size. It stores them, passes them to the guide layer and reports each change to the
 * delegate. create() builds the view and only then calls setUp(), because setUp needs
 * weak_from_this; setUp installs the three recognizers and a transparent guide layer sized to the
 * frame. Each gesture handler first updates center_ or radius_ through setCenter or setRadius,
 * then tells the delegate, and last queues the redraw and the show or hide of the guide on the
 * main queue. firstX_, firstY_ and lastScale_ carry a drag's starting centre and the previous
 * pinch scale from one callback to the next.
 */
#include "camera/BlurGuideView.h"

#include <algorithm>

#include "app/MainQueue.h"
#include "camera/BlurGuideLayer.h"
#include "camera/BlurGuideViewDelegate.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/ui/core/PanGestureRecognizer.h"
#include "platform/ui/core/PinchGestureRecognizer.h"
#include "platform/ui/core/TapGestureRecognizer.h"

using ui::GestureRecognizerState;

std::shared_ptr<BlurGuideView> BlurGuideView::create(const graphics::Rect& frame) {
    // setUp cannot run in the constructor: weak_from_this and shared_from_this only work once a
    // shared_ptr owns the object. The constructor is protected, so outside callers must go through
    // create.
    auto view = std::shared_ptr<BlurGuideView>(new BlurGuideView(frame));
    view->setUp();
    return view;
}

std::shared_ptr<BlurGuideView> BlurGuideView::self() {
    return std::static_pointer_cast<BlurGuideView>(shared_from_this());
}

void BlurGuideView::setUp() {
    center_ = {0.5f, 0.5f};
    radius_ = kInitialRadius;
    radiusMax_ = 0.9f;
    radiusMin_ = 0.3f;
    setOpaque(false);
    setUserInteractionEnabled(true);
    // Each recognizer is given this weak pointer as its target along with its lambda.
    const std::weak_ptr<void> target = weak_from_this();
    auto pan = ui::PanGestureRecognizer::create();
    // Pan and pinch leave the touches in the view uncancelled; the tap keeps the recognizer's
    // default.
    pan->setCancelsTouchesInView(false);
    pan->addTarget(target, [this](ui::GestureRecognizer& r) { panGestureRecognized(r); });
    addGestureRecognizer(pan);
    auto pinch = ui::PinchGestureRecognizer::create();
    pinch->setCancelsTouchesInView(false);
    pinch->addTarget(target, [this](ui::GestureRecognizer& r) { pinchGestureRecognized(r); });
    addGestureRecognizer(pinch);
    auto tap = ui::TapGestureRecognizer::create();
    tap->addTarget(target, [this](ui::GestureRecognizer& r) { tapGestureRecognized(r); });
    addGestureRecognizer(tap);
    guideLayer_ = BlurGuideLayer::layerWithCenter(center_, radius_);
    const graphics::Size size = frame().size;
    guideLayer_->setFrame(graphics::Rect::make(0, 0, size.width, size.height));
    // Starts at opacity 0, so the circle stays unseen until a gesture or show(true) asks the layer
    // to show it.
    guideLayer_->setOpacity(0);
    layer()->addSublayer(guideLayer_);
}

std::shared_ptr<BlurGuideViewDelegate> BlurGuideView::delegate() const {
    const std::lock_guard lock(delegateMutex_);
    return delegate_.lock();
}

void BlurGuideView::setDelegate(std::weak_ptr<BlurGuideViewDelegate> delegate) {
    const std::lock_guard lock(delegateMutex_);
    delegate_ = std::move(delegate);
}

void BlurGuideView::setCenter(graphics::Point center) {
    center_ = center;
    guideLayer_->setCenter(center);
}

void BlurGuideView::setRadius(float radius) {
    radius_ = radius;
    guideLayer_->setRadius(radius);
}

void BlurGuideView::layoutSubviews() {
    const graphics::Size size = frame().size;
    guideLayer_->setFrame(graphics::Rect::make(0, 0, size.width, size.height));
}

void BlurGuideView::setNeedsDisplay() {
    View::setNeedsDisplay();
    guideLayer_->setNeedsDisplay();
}

void BlurGuideView::show(bool animate) {
    foundation::assertMainThread();
    setHidden(false);
    setAlpha(1);
    setNeedsDisplay();
    if (animate) guideLayer_->showAndHide();
}

void BlurGuideView::hide(bool) {
    foundation::assertMainThread();
    setHidden(true);
    setAlpha(0);
}

void BlurGuideView::redrawGuideLater() {
    // The layer pointer is copied into the block, so the queued redraw keeps the layer alive even
    // if the view is released first.
    runAsynchronouslyOnMainQueue([layer = guideLayer_] { layer->setNeedsDisplay(); });
}

void BlurGuideView::panGestureRecognized(ui::GestureRecognizer& recognizer) {
    foundation::assertMainThread();
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    if (!pan) return;
    const auto layer = guideLayer_;
    bool end = false;
    if (pan->state() == GestureRecognizerState::Began) {
        // The drag's translation is added to the centre saved here, not to the centre of the
        // previous event.
        firstX_ = center_.x;
        firstY_ = center_.y;
        runAsynchronouslyOnMainQueue([layer] { layer->showWithAnimate(false); });
    } else if (pan->state() == GestureRecognizerState::Ended) {
        runAsynchronouslyOnMainQueue([layer] { layer->hideWithAnimate(true); });
        end = true;
    }
    const graphics::Point t = pan->translationInView(this);
    const graphics::Size size = frame().size;
    // The translation is normalised by the view's size: in a 320-point-wide view, firstX_ 0.5 and
    // a 64-point drag to the right give 0.5 + 0.2 = 0.7. Clamping keeps the centre within 0 to 1.
    const float x = std::clamp(firstX_ + t.x / size.width, 0.0f, 1.0f);
    const float y = std::clamp(firstY_ + t.y / size.height, 0.0f, 1.0f);
    setCenter({x, y});
    // end is true only when the state is Ended.
    if (auto d = delegate()) d->blurGuideViewCenterChanged(self(), center_, end);
    redrawGuideLater();
}

void BlurGuideView::pinchGestureRecognized(ui::GestureRecognizer& recognizer) {
    foundation::assertMainThread();
    auto* pinch = dynamic_cast<ui::PinchGestureRecognizer*>(&recognizer);
    if (!pinch) return;
    const auto layer = guideLayer_;
    bool end = false;
    if (pinch->state() == GestureRecognizerState::Began) {
        // Reset so that the first change of a new pinch is measured from scale 1.
        lastScale_ = 1;
        runAsynchronouslyOnMainQueue([layer] { layer->showWithAnimate(false); });
    } else if (pinch->state() == GestureRecognizerState::Ended) {
        runAsynchronouslyOnMainQueue([layer] { layer->hideWithAnimate(true); });
        end = true;
    }
    // The change of the pinch is added to the radius, not multiplied: the same spread of the fingers
    // grows a small circle and a large one by the same amount.
    float radius = radius_ + (pinch->scale() - lastScale_);
    // lastScale_ follows the raw scale even when the radius is clamped. Example: from radius_
    // 0.45, a scale moving from 1.0 to 1.3 gives 0.75; the next event, from 1.3 to 1.6, gives
    // 1.05, which is clamped to radiusMax_ 0.9.
    lastScale_ = pinch->scale();
    if (radius > radiusMax_)
        radius = radiusMax_;
    else if (radius < radiusMin_)
        radius = radiusMin_;
    setRadius(radius);
    if (auto d = delegate()) d->blurGuideViewRadiusChanged(self(), radius_, end);
    redrawGuideLater();
}

void BlurGuideView::tapGestureRecognized(ui::GestureRecognizer& recognizer) {
    foundation::assertMainThread();
    const graphics::Point p = recognizer.locationInView(this);
    const graphics::Size size = frame().size;
    // The tap location is normalised and not clamped: a tap at (160, 240) in a 320 by 480 view
    // gives (0.5, 0.5).
    setCenter({p.x / size.width, p.y / size.height});
    // The delegate receives both the normalised centre and the tap in the view's own points.
    if (auto d = delegate()) d->blurGuideViewTap(self(), center_, p);
    // The queued block redraws the circle at its new place and then asks the layer to show it and
    // hide it again.
    runAsynchronouslyOnMainQueue([layer = guideLayer_] {
        layer->setNeedsDisplay();
        layer->showAndHide();
    });
}
