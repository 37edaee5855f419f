/*
 * Presents a controller's view over a presenter's view and takes it away again, one transition at
 * a time. An animated transition sets busy, and any present or dismiss asked for meanwhile is
 * queued. finishTransition runs the queued requests after each transition ends. On a pad, any
 * style but full screen becomes a sheet placed by a dimming SheetBackdrop, and the presenter stays
 * on screen. Otherwise the presented view takes the presenter's geometry, and the presenter's view
 * leaves the window once it is covered. presented_ and presenting_ link the two controllers until
 * the dismissal finishes.
 */
#include "platform/ui/controllers/Presentation.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/foundation/Log.h"
#include "platform/ui/controllers/OverlayView.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/DeviceProfile.h"
#include "platform/ui/core/ViewAnimation.h"
#include "platform/ui/core/Window.h"

namespace ui {

namespace {

bool busy = false;

std::deque<std::function<void()>>& waiting() {
    static std::deque<std::function<void()>> requests;
    return requests;
}

void runNextRequest() {
    // Runs one request. If that request finishes without animating, its finishTransition comes
    // back here for the next one, so the queue drains until a transition animates.
    if (busy || waiting().empty()) return;
    auto next = std::move(waiting().front());
    waiting().pop_front();
    next();
}

void finishTransition() {
    // Also reached by transitions that never set busy; in that case it only runs what is queued.
    busy = false;
    runNextRequest();
}

// Runs `step` now, or after the transition that is animating.
bool deferIfBusy(std::function<void()> step) {
    if (!busy) return false;
    waiting().push_back(std::move(step));
    // The transition ends on the animator's clock; make sure that clock is still ticking.
    Animator::shared().resume();
    return true;
}

// Dims the window behind a sheet and keeps the sheet where presenting it at the window's size would put
// it: centred, a form sheet at its fixed size, a page sheet as tall as the window.
class SheetBackdrop : public OverlayView {
public:
    static std::shared_ptr<SheetBackdrop> create(std::shared_ptr<View> sheet, bool form) {
        auto backdrop = std::shared_ptr<SheetBackdrop>(new SheetBackdrop(std::move(sheet), form));
        backdrop->setBackgroundColor(graphics::Color::gray(0, 0.4f));
        return backdrop;
    }

protected:
    void placeContent(const graphics::Rect& bounds) override {
        const auto sheet = sheet_.lock();
        if (!sheet) return;
        // Example: a page sheet in a 1024x768 window is 768 wide and 768 tall at (128, 0); a form
        // sheet keeps its fixed size and is centred the same way.
        const float w = form_ ? Presentation::kFormSheetWidth : std::min(bounds.size.width, 768.0f);
        const float h = form_ ? Presentation::kFormSheetHeight : bounds.size.height;
        sheet->setFrame(graphics::Rect::make(std::round((bounds.size.width - w) / 2),
                                             std::round((bounds.size.height - h) / 2), w, h));
    }

private:
    SheetBackdrop(std::shared_ptr<View> sheet, bool form) : OverlayView({}), sheet_(sheet), form_(form) {}
    std::weak_ptr<View> sheet_;
    bool form_;
};

void animateIn(ModalTransitionStyle style, const std::shared_ptr<View>& view, float travel,
               std::function<void()> done) {
    auto finished = [done = std::move(done)](bool) { done(); };
    switch (style) {
        case ModalTransitionStyle::CoverVertical: {
            const auto center = view->center();
            // Jumps down by travel, the window's height, outside any animation, then animates back
            // to where it was laid out.
            ViewAnimation::performWithoutAnimation([&] { view->setCenter({center.x, center.y + travel}); });
            ViewAnimation::animate(
                Presentation::kCoverDuration, 0, AnimationOptionCurveEaseInOut,
                [&] { view->setCenter(center); }, finished);
            break;
        }
        case ModalTransitionStyle::FlipHorizontal:
            ViewAnimation::transition(view, Presentation::kFlipDuration,
                                      AnimationOptionTransitionFlipFromRight, {}, finished);
            break;
        case ModalTransitionStyle::CrossDissolve:
            ViewAnimation::transition(view, Presentation::kDissolveDuration,
                                      AnimationOptionTransitionCrossDissolve, {}, finished);
            break;
    }
}

void animateOut(ModalTransitionStyle style, const std::shared_ptr<View>& view, float travel,
                std::function<void()> done) {
    auto finished = [done = std::move(done)](bool) { done(); };
    switch (style) {
        case ModalTransitionStyle::CoverVertical: {
            const auto center = view->center();
            ViewAnimation::animate(
                Presentation::kCoverDuration, 0, AnimationOptionCurveEaseInOut,
                [&] {
                    view->setCenter({center.x, center.y + travel});
                },
                [view, center, finished](bool f) {
                    // The centre is restored once the view is off screen, so it keeps its laid-out
                    // place after removal.
                    view->setCenter(center);
                    finished(f);
                });
            break;
        }
        case ModalTransitionStyle::FlipHorizontal:
            // Flips from the left, the reverse of the flip from the right used on the way in.
            ViewAnimation::transition(view, Presentation::kFlipDuration,
                                      AnimationOptionTransitionFlipFromLeft, {}, finished);
            break;
        case ModalTransitionStyle::CrossDissolve:
            ViewAnimation::animate(
                Presentation::kDissolveDuration, [&] { view->setAlpha(0); },
                [view, finished](bool f) {
                    // Alpha goes back to 1 after the fade, so the view is opaque if shown again.
                    view->setAlpha(1);
                    finished(f);
                });
            break;
    }
}

}  // namespace

bool Presentation::isTransitioning() {
    return busy;
}

void Presentation::present(const std::shared_ptr<ViewController>& presenter,
                           const std::shared_ptr<ViewController>& controller, bool animated,
                           std::function<void()> completion) {
    // Copies every argument, completion included, so the whole call can run again once the running
    // transition ends.
    if (deferIfBusy([=] { present(presenter, controller, animated, completion); })) return;
    // A presenter shows at most one controller; a second request is logged and dropped.
    if (presenter->presented_) {
        foundation::logWarning("ui", presenter->className() + " already presents " +
                                         presenter->presented_->className() + "; not presenting " +
                                         controller->className());
        return;
    }
    const auto& presenterView = presenter->view();
    auto window = presenterView->window();
    if (!window) {
        foundation::logWarning("ui", "cannot present " + controller->className() + ": " +
                                         presenter->className() + " is not on screen");
        return;
    }
    controller->presenting_ = presenter;
    presenter->presented_ = controller;
    controller->setInterfaceOrientation(presenter->interfaceOrientation());

    // Sheets are shown only on a pad; on other devices every style covers the presenter fully.
    const bool sheet = DeviceProfile::current().isPad() &&
                       controller->modalPresentationStyle() != ModalPresentationStyle::FullScreen;
    const auto& view = controller->view();
    if (sheet) {
        view->setTransform({});
        // Its backdrop places it, now and at every size the window takes.
        view->setAutoresizingMask(AutoresizingNone);
        const bool form = controller->modalPresentationStyle() == ModalPresentationStyle::FormSheet;
        auto backdrop = SheetBackdrop::create(view, form);
        // cover frames the sheet at once. The view is added to the window after the backdrop, so
        // it lies above the dimming.
        backdrop->cover(window);
        controller->presentationBackdrop_ = backdrop;
    } else {
        // Covers what the presenter covers, turned the way it is turned.
        view->setTransform({});
        view->setBounds(graphics::Rect{{0, 0}, presenterView->bounds().size});
        view->setCenter(presenterView->center());
        view->setTransform(presenterView->transform());
        view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    }
    window->addSubview(view);
    window->layoutTree();

    // A sheet leaves its presenter visible behind the dimming, so only a full-screen presentation
    // makes the presenter disappear.
    if (!sheet) presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    auto finish = [presenter, controller, sheet, completion] {
        controller->endAppearanceTransition();
        if (!sheet) {
            presenter->endAppearanceTransition();
            // Covered for good: out of the window (and unloadable) until it shows again.
            if (presenter->isViewLoaded() && presenter->presented_ == controller)
                presenter->view()->removeFromSuperview();
        }
        if (completion) completion();
        finishTransition();
    };
    // busy is set only when animating. Otherwise finish runs now, and finishTransition moves
    // straight on to any queued request.
    if (animated && ViewAnimation::areAnimationsEnabled()) {
        busy = true;
        animateIn(controller->modalTransitionStyle(), view, window->bounds().size.height, finish);
    } else {
        finish();
    }
}

void Presentation::dismiss(const std::shared_ptr<ViewController>& presenter, bool animated,
                           std::function<void()> completion) {
    if (deferIfBusy([=] { dismiss(presenter, animated, completion); })) return;
    auto controller = presenter->presented_;
    // With nothing presented, the call returns without running completion.
    if (!controller) return;
    // Whatever the presented screen presents goes first, at once.
    if (controller->presented_) dismiss(controller, false, {});

    // A sheet is recognised by its backdrop, which only present sets.
    const bool sheet = controller->presentationBackdrop_ != nullptr;
    // Uses view_ rather than view(), so dismissing never loads an unloaded view. With no view, or
    // none in a window, the dismissal is not animated.
    const auto view = controller->view_;
    auto window = view ? view->window() : nullptr;
    if (!sheet && window) {
        const auto& presenterView = presenter->view();
        if (!presenterView->superview()) {
            // Out of the window while covered, it missed any change of the window's size; it comes back
            // covering what the screen over it covers, as that screen took its place when presented.
            if (presenterView->transform() == view->transform()) {
                // Only the size is taken, keeping the presenter's own bounds origin, and only when
                // both views are turned the same way.
                presenterView->setBounds(graphics::Rect{presenterView->bounds().origin, view->bounds().size});
                presenterView->setCenter(view->center());
            }
            // Put back just below the presented view, so it is revealed as that view leaves.
            window->insertSubviewBelow(presenterView, view);
        }
        window->layoutTree();
    }
    if (!sheet) presenter->beginAppearanceTransition(true, animated);
    controller->beginAppearanceTransition(false, animated);
    auto finish = [presenter, controller, sheet, completion] {
        if (controller->view_) controller->view_->removeFromSuperview();
        // The backdrop is removed only here, after the animation, so the window stays dimmed until
        // the sheet is gone.
        if (controller->presentationBackdrop_) {
            controller->presentationBackdrop_->removeFromSuperview();
            controller->presentationBackdrop_.reset();
        }
        controller->endAppearanceTransition();
        if (!sheet) presenter->endAppearanceTransition();
        // The links are cleared before completion runs, so a present made from completion is not
        // refused as a second presentation.
        presenter->presented_.reset();
        controller->presenting_.reset();
        if (completion) completion();
        finishTransition();
    };
    // Animates only with a view in a window and animations enabled; travel is the window's height,
    // so the view leaves downwards past the window's bottom.
    if (animated && view && window && ViewAnimation::areAnimationsEnabled()) {
        busy = true;
        animateOut(controller->modalTransitionStyle(), view, window->bounds().size.height, finish);
    } else {
        finish();
    }
}

}  // namespace ui
