/*
 * Animates a focus marker image over the camera preview. Each public operation queues its work on
 * the main queue and holds a strong pointer to the view, so the view stays alive until its
 * animation chain ends. Multi-step effects are nested ViewAnimation::animate calls: each
 * completion starts the next step. Most chains stop at an unfinished step; hideLargeFocus and the
 * chain of highlightLargeFocus end in hiding the view either way, and _tickleLargeFocus hides an
 * interrupted chain at once. Placement always sets the frame to the image's natural size before
 * setting the centre. Touches on the view move it and tell the delegate.
 */
#include "camera/FocusView.h"

#include "app/MainQueue.h"
#include "camera/FocusViewDelegate.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/ui/core/ViewAnimation.h"

namespace {

using graphics::AffineTransform;
using ui::ViewAnimation;

// A uniform scale about the view's centre, used for the pop-in and shrink effects.
AffineTransform scale(float s) {
    return AffineTransform::makeScale(s, s);
}

constexpr uint32_t kEaseIn = ui::AnimationOptionCurveEaseIn;
constexpr uint32_t kDefaultCurve = ui::AnimationOptionCurveEaseInOut;
constexpr uint32_t kLinear = ui::AnimationOptionCurveLinear;
// Each pulse step runs back to where it started, beginning from whatever is on screen rather than
// from the model value.
constexpr uint32_t kPulse = ui::AnimationOptionAutoreverse | ui::AnimationOptionBeginFromCurrentState;

}  // namespace

std::shared_ptr<FocusView> FocusView::create(const graphics::Rect& frame) {
    // Callers must go through create so that the view is shared-owned; self() depends on that.
    return std::shared_ptr<FocusView>(new FocusView(frame));
}

std::shared_ptr<FocusView> FocusView::initWithImage(graphics::ImagePtr image) {
    auto view = create();
    view->setImage(std::move(image));
    // The marker starts hidden until a show call fades it in.
    view->setAlpha(0);
    view->setFrame(view->imageRect());
    return view;
}

std::shared_ptr<FocusView> FocusView::self() {
    // shared_from_this throws std::bad_weak_ptr if no shared_ptr owns the view.
    return std::static_pointer_cast<FocusView>(shared_from_this());
}

graphics::Rect FocusView::imageRect() const {
    // With no image the size is zero, so the view collapses to a point at its origin.
    const graphics::Size size = image() ? image()->size() : graphics::Size{};
    return graphics::Rect{frame().origin, size};
}

void FocusView::placeAt(graphics::Point point) {
    // The size is set first, because setting the frame afterwards would move the centre again.
    setFrame(imageRect());
    setCenter(point);
}

void FocusView::showFocusAtPoint(graphics::Point point) {
    runAsynchronouslyOnMainQueue([self = self(), point] {
        FocusView* v = self.get();
        v->placeAt(point);
        v->setAlpha(0);
        // Starts enlarged and transparent, so the first step reads as a pop-in. The full chain
        // takes about 0.8 seconds: 0.05 to pop, 0.1 to settle, then off by 0.4, on by 0.55 and off
        // at 0.8.
        v->setTransform(scale(1.25f));
        ViewAnimation::animate(
            0.05, 0, kEaseIn,
            [v] {
                v->setTransform(scale(1.3f));
                v->setAlpha(0.25f);
            },
            [self](bool finished) {
                // Each step starts only if the one before ran to its end; an interrupted step
                // leaves the view as the interruption left it.
                if (!finished) return;
                FocusView* v = self.get();
                ViewAnimation::animate(
                    0.1, 0, kDefaultCurve,
                    [v] {
                        v->setTransform(AffineTransform());
                        v->setAlpha(1);
                    },
                    [self](bool finished) {
                        if (!finished) return;
                        FocusView* v = self.get();
                        ViewAnimation::animate(
                            0.15, 0.1, ui::AnimationOptionNone, [v] { v->setAlpha(0); },
                            [self](bool finished) {
                                if (!finished) return;
                                FocusView* v = self.get();
                                ViewAnimation::animate(
                                    0.1, 0.05, ui::AnimationOptionNone, [v] { v->setAlpha(1); },
                                    [self](bool finished) {
                                        if (!finished) return;
                                        FocusView* v = self.get();
                                        ViewAnimation::animate(0.05, 0.2, ui::AnimationOptionNone, [v] {
                                            v->setAlpha(0);
                                            v->setTransform(AffineTransform());
                                        });
                                    });
                            });
                    });
            });
    });
}

void FocusView::highlightLargeFocusAtPoint(graphics::Point point) {
    runAsynchronouslyOnMainQueue([self = self(), point] {
        // highlightLargeFocus queues again, so the flash begins one turn after the placement.
        self->placeAt(point);
        self->highlightLargeFocus();
    });
}

void FocusView::highlightLargeFocus() {
    runAsynchronouslyOnMainQueue([self = self()] {
        FocusView* v = self.get();
        v->setTransform(AffineTransform());
        v->setAlpha(0);
        ViewAnimation::animate(
            0.15, 0.05, kLinear,
            [v] {
                v->setTransform(AffineTransform());
                v->setAlpha(1);
            },
            [self](bool finished) {
                if (!finished) return;
                FocusView* v = self.get();
                // The first flash ends abruptly in transparency, and the second fades in from
                // there.
                v->setAlpha(0);
                ViewAnimation::animate(
                    0.15, 0.05, kDefaultCurve,
                    [v] {
                        v->setTransform(AffineTransform());
                        v->setAlpha(1);
                    },
                    [self](bool) { self->hideAnimated(true); });
            });
    });
}

void FocusView::hideAnimated(bool animated) {
    // The alpha is read on the calling thread at the call; a view already transparent is left
    // alone, running animations included.
    if (alpha() <= 0) return;
    runAsynchronouslyOnMainQueue([self = self(), animated] {
        // _cancelAnimation queues its own work, so the animations come off one turn after this
        // block has made the view transparent and reset its scale.
        if (animated) runAsynchronouslyOnMainQueue([self] { self->_cancelAnimation(); });
        self->setAlpha(0);
        self->setTransform(AffineTransform());
    });
}

void FocusView::_cancelAnimation() {
    runAsynchronouslyOnMainQueue([self = self()] {
        FocusView* v = self.get();
        // Where the view is seen now becomes where it is, so taking the animations off moves nothing.
        const graphics::Rect shown = v->layer()->presentationFrame();
        // The zero-length animation from the current state writes the on-screen frame into the
        // model, so removing the animations does not move the view.
        ViewAnimation::animate(0, 0, ui::AnimationOptionBeginFromCurrentState,
                               [v, shown] { v->setFrame(shown); });
        v->layer()->removeAllAnimations();
    });
}

void FocusView::moveAtPoint(graphics::Point point, bool animated) {
    runAsynchronouslyOnMainQueue([self = self(), point, animated] {
        FocusView* v = self.get();
        // The view is resized to its image before it moves, as in placeAt.
        v->setFrame(v->imageRect());
        if (!animated) {
            v->setCenter(point);
            v->setAlpha(1);
            return;
        }
        ViewAnimation::animate(0.1, 0, kEaseIn, [v, point] {
            v->setCenter(point);
            v->setAlpha(1);
        });
    });
}

void FocusView::moveAtPoint(graphics::Point point) {
    // Visibility is read on the calling thread at the call: a shown marker glides to the point, a
    // hidden one jumps there and appears.
    moveAtPoint(point, alpha() > 0);
}

void FocusView::showLargeFocusAtPoint(graphics::Point point) {
    runAsynchronouslyOnMainQueue([self = self(), point] {
        self->placeAt(point);
        self->_tickleTickleLargeFocus();
    });
}

void FocusView::_tickleTickleLargeFocus() {
    runAsynchronouslyOnMainQueue([self = self()] {
        FocusView* v = self.get();
        v->setAlpha(0.4f);
        v->setTransform(AffineTransform());
        // Repeats and autoreverses between 0.4 and full alpha, 0.15 seconds each way, until the
        // animation is removed.
        ViewAnimation::animate(0.15, 0, kPulse | ui::AnimationOptionRepeat, [v] { v->setAlpha(1); });
    });
}

void FocusView::_tickleLargeFocus() {
    runAsynchronouslyOnMainQueue([self = self()] {
        FocusView* v = self.get();
        v->setAlpha(0.4f);
        v->setTransform(AffineTransform());
        ViewAnimation::animate(
            0.15, 0, kPulse, [v] { v->setAlpha(0); },
            [self](bool finished) {
                // An interrupted blink hides the view without queuing a cancel.
                if (!finished) {
                    self->hideAnimated(false);
                    return;
                }
                FocusView* v = self.get();
                ViewAnimation::animate(
                    0.15, 0, kPulse, [v] { v->setAlpha(1); },
                    [self](bool finished) { self->hideAnimated(finished); });
            });
    });
}

void FocusView::hideLargeFocus() {
    runAsynchronouslyOnMainQueue([self = self()] {
        FocusView* v = self.get();
        ViewAnimation::animate(
            0.05, 0.25, ui::AnimationOptionNone,
            [v] {
                v->setTransform(AffineTransform());
                v->setAlpha(0.5f);
            },
            [self](bool finished) {
                if (!finished) {
                    self->hide();
                    return;
                }
                FocusView* v = self.get();
                ViewAnimation::animate(
                    0.1, 0.05, ui::AnimationOptionNone,
                    [v] {
                        v->setTransform(scale(0.25f));
                        v->setAlpha(0);
                    },
                    [self](bool finished) {
                        // A finished shrink leaves alpha at 0, so the hide() that follows finds
                        // the view transparent and returns.
                        if (finished) {
                            self->setTransform(AffineTransform());
                            self->setAlpha(0);
                        }
                        // Called either way, so an interrupted shrink still ends hidden.
                        self->hide();
                    });
            });
    });
}

void FocusView::followTouch(const ui::TouchSet& touches) {
    foundation::assertMainThread();
    if (touches.empty()) return;
    const auto holder = superview();
    // Only the first touch counts, in the superview's coordinates, the same space that moveAtPoint
    // and the delegate use.
    const graphics::Point point = touches.front()->locationInView(holder.get());
    moveAtPoint(point);
    if (delegate_) delegate_->focusViewDidMovedByTouchAtPoint(self(), point);
}

void FocusView::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
    followTouch(touches);
}

void FocusView::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
    followTouch(touches);
}

// Release and cancel need nothing: the marker stays where the last move left it.
void FocusView::touchesEnded(const ui::TouchSet&, const ui::Event&) {}

void FocusView::touchesCancelled(const ui::TouchSet&, const ui::Event&) {}
