/*
 * Draws the blur guide's dot and ring and fades the layer's opacity. showWithAnimate and
 * hideWithAnimate set the final opacity first, drop any running fade, and then add one when asked.
 * showAndHide fades in with the layer as its delegate; animationDidStop, once that fade-in has
 * finished, queues the fade-out on the main queue.
 */
#include "camera/BlurGuideLayer.h"

#include <algorithm>
#include <cmath>

#include "app/CommonInfo.h"
#include "app/MainQueue.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/graphics/DrawingContext.h"

namespace {
constexpr graphics::Color kGuideColor = graphics::Color::rgba(0, 1, 0, 1);
constexpr float kDotSize = 5;
constexpr float kRingWidth = 2;
}  // namespace

std::shared_ptr<BlurGuideLayer> BlurGuideLayer::layerWithCenter(graphics::Point center, float radius) {
    auto layer = std::shared_ptr<BlurGuideLayer>(new BlurGuideLayer());
    layer->setCenter(center);
    layer->setRadius(radius);
    layer->setContentsScale(CommonInfo::mainScreenScale());
    return layer;
}

// With tellMe the layer becomes the animation's delegate and hears of its end. The animation is
// removed on completion, so the opacity the caller set beforehand is what remains.
void BlurGuideLayer::fade(float from, float to, double duration, const char* key, bool tellMe) {
    auto animation = ui::BasicAnimation::create("opacity");
    animation->setFromValue(from);
    animation->setToValue(to);
    animation->setDuration(duration);
    animation->setTimingFunction(ui::TimingFunction::EaseInEaseOut);
    animation->setAutoreverses(false);
    animation->setRemovedOnCompletion(true);
    if (tellMe) animation->setDelegate(std::static_pointer_cast<BlurGuideLayer>(shared_from_this()));
    addAnimation(animation, key);
}

void BlurGuideLayer::showWithAnimate(bool animate) {
    foundation::assertMainThread();
    // The end opacity is set before the fade, so the layer stays at it once the fade is removed.
    setOpacity(1);
    // Whatever fade ran is over: a gesture that shows the ring keeps it up until it ends.
    removeAllAnimations();
    if (animate) fade(0, 1, kShowDuration, kShowKey, false);
}

void BlurGuideLayer::hideWithAnimate(bool animate) {
    foundation::assertMainThread();
    setOpacity(0);
    removeAllAnimations();
    if (animate) fade(1, 0, kHideDuration, kHideKey, false);
}

void BlurGuideLayer::showAndHide() {
    foundation::assertMainThread();
    setOpacity(1);
    removeAllAnimations();
    // Only this fade sets the delegate, so animationDidStop hears only of show-and-hide fades.
    fade(0, 1, kShowDuration, kShowAndHideKey, true);
}

void BlurGuideLayer::animationDidStop(ui::BasicAnimation&, bool finished) {
    // A fade-in cut short by a gesture or another showing leaves the ring to whoever cut it.
    if (!finished) return;
    // The fade-out is posted to the main queue, not started inside the callback; the weak pointer
    // lets the layer be freed first.
    runAsynchronouslyOnMainQueue([weak = weak_from_this()] {
        if (auto self = std::static_pointer_cast<BlurGuideLayer>(weak.lock())) self->hideWithAnimate(true);
    });
}

void BlurGuideLayer::drawInContext(graphics::DrawingContext& context) {
    const graphics::Size size = frame().size;
    const float w = size.width, h = size.height;
    const graphics::Point c = center();
    context.setFillColor(kGuideColor);
    // The centre is normalised: on a 200×100 layer a centre of (0.5, 0.5) puts the 5-point dot's
    // box at round(97.5)=98, round(47.5)=48.
    context.fillEllipseInRect(graphics::Rect::make(std::round(w * c.x - kDotSize / 2),
                                                   std::round(h * c.y - kDotSize / 2), kDotSize, kDotSize));
    // The diameter is the radius times the longer side, so the ring stays round on a non-square
    // layer. With radius 0.45 on 200×100, d=90 and the ring's box starts at (55, 5).
    const float d = radius() * std::max(w, h);
    context.setStrokeColor(kGuideColor);
    context.setLineWidth(kRingWidth);
    context.strokeEllipseInRect(
        graphics::Rect::make(std::round(c.x * w - d / 2), std::round(c.y * h - d / 2), d, d));
}
