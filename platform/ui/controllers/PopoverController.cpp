/*
 * Shows a content controller's view inside a rounded panel, added to the window above a
 * full-window backdrop. The backdrop holds the controller weakly. It forwards each layout of its
 * bounds to placePanel and each ended touch to touchedOutside. presentPopoverFromRect records the
 * anchor in its view's and in window coordinates, adds the backdrop and then the panel, and fades
 * the panel in. dismissPopoverAnimated removes the backdrop at once and fades the panel out, and
 * the content's appearance transition brackets each fade.
 */
#include "platform/ui/controllers/PopoverController.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/ui/controllers/OverlayView.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/core/ViewAnimation.h"
#include "platform/ui/core/Window.h"

namespace ui {

namespace {

// Covers the window behind the panel and places the panel at every size the window takes; a touch
// that ends on it closes the popover.
class PopoverBackdrop : public OverlayView {
public:
    static std::shared_ptr<PopoverBackdrop> create(std::weak_ptr<PopoverController> owner) {
        auto view = std::shared_ptr<PopoverBackdrop>(new PopoverBackdrop());
        view->owner_ = std::move(owner);
        return view;
    }
    void touchesBegan(const TouchSet&, const Event&) override {}
    void touchesMoved(const TouchSet&, const Event&) override {}
    void touchesCancelled(const TouchSet&, const Event&) override {}
    void touchesEnded(const TouchSet&, const Event&) override {
        if (auto owner = owner_.lock()) owner->touchedOutside();
    }

protected:
    void placeContent(const graphics::Rect& bounds) override {
        if (auto owner = owner_.lock()) owner->placePanel(bounds);
    }

private:
    PopoverBackdrop() : OverlayView({}) {}
    std::weak_ptr<PopoverController> owner_;
};

// These are the space between the anchor rectangle and the panel, and the least margin kept from
// the window's edges.
constexpr float kArrowGap = 10;
constexpr float kEdge = 5;

}  // namespace

std::shared_ptr<PopoverController> PopoverController::create(std::shared_ptr<ViewController> content) {
    return std::shared_ptr<PopoverController>(new PopoverController(std::move(content)));
}

void PopoverController::presentPopoverFromRect(const graphics::Rect& rect,
                                               const std::shared_ptr<View>& inView, uint32_t arrowDirections,
                                               bool animated) {
    auto window = inView ? inView->window() : nullptr;
    // Does nothing while already shown, without content, or when inView is not in a window; only
    // the last case is logged.
    if (visible_ || !window || !content_) {
        if (!window) foundation::logWarning("ui", "popover presented from a view that is not on screen");
        return;
    }
    anchorView_ = inView;
    anchorRect_ = rect;
    anchorInWindow_ = inView->convertRectToView(rect, nullptr);
    arrowDirections_ = arrowDirections;
    panel_ = View::create();
    panel_->setBackgroundColor(graphics::Color::gray(0.1f));
    panel_->layer()->setCornerRadius(8);
    panel_->setClipsToBounds(true);
    auto backdrop = PopoverBackdrop::create(weak_from_this());
    backdrop_ = backdrop;
    // cover lays out at once and so calls placePanel, which frames panel_. panel_ must therefore
    // exist here, and its size is known before the content is sized to it.
    backdrop->cover(window);
    const auto& content = content_->view();
    content->setTransform({});
    content->setFrame(graphics::Rect{{0, 0}, panel_->bounds().size});
    content->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    panel_->addSubview(content);
    window->addSubview(panel_);
    visible_ = true;

    content_->beginAppearanceTransition(true, animated);
    auto self = shared_from_this();
    auto done = [self](bool) { self->content_->endAppearanceTransition(); };
    if (animated) {
        ViewAnimation::performWithoutAnimation([&] { panel_->setAlpha(0); });
        ViewAnimation::animate(
            kFadeDuration, [&] { panel_->setAlpha(1); }, done);
    } else {
        done(true);
    }
}

void PopoverController::dismissPopoverAnimated(bool animated) {
    if (!visible_) return;
    visible_ = false;
    content_->beginAppearanceTransition(false, animated);
    auto self = shared_from_this();
    auto panel = panel_, backdrop = backdrop_;
    // The backdrop goes at once, so no touch or window resize reaches placePanel while the panel
    // fades.
    backdrop->removeFromSuperview();
    auto done = [self, panel](bool) {
        panel->removeFromSuperview();
        panel->setAlpha(1);
        if (self->content_->isViewLoaded()) self->content_->view()->removeFromSuperview();
        self->content_->endAppearanceTransition();
        // A presentation started during the fade has made a new panel_, and that one is kept.
        if (self->panel_ == panel) self->panel_.reset();
    };
    backdrop_.reset();
    if (animated) {
        ViewAnimation::animate(
            kFadeDuration, [&] { panel->setAlpha(0); }, done);
    } else {
        done(true);
    }
}

void PopoverController::placePanel(const graphics::Rect& bounds) {
    if (!panel_) return;
    // The anchor's view has been laid out for the new size before the backdrop over it.
    const auto view = anchorView_.lock();
    // The anchor's window position is refreshed only while its view is in the backdrop's window;
    // otherwise the last known position is used.
    if (view && backdrop_ && view->window() == backdrop_->window())
        anchorInWindow_ = view->convertRectToView(anchorRect_, nullptr);
    const auto anchor = anchorInWindow_;
    // Example: content of 320x480 in a 768x1024 window gives w 320 and h 480. An anchor at (100,
    // 100, 40, 30) with Up allowed has maxY 130, and 130 + 10 + 480 <= 1019, so y is 140; x = 120
    // - 160 = -40 is then clamped to 5.
    const float w = std::min(contentSize_.width, bounds.size.width - 2 * kEdge);
    const float h = std::min(contentSize_.height, bounds.size.height - 2 * kEdge);
    // Below the anchor when allowed and it fits, else above, else beside it.
    float x = anchor.midX() - w / 2, y;
    const bool fitsBelow = anchor.maxY() + kArrowGap + h <= bounds.size.height - kEdge;
    const bool fitsAbove = anchor.minY() - kArrowGap - h >= kEdge;
    if ((arrowDirections_ & PopoverArrowDirectionUp) && fitsBelow) {
        y = anchor.maxY() + kArrowGap;
    } else if ((arrowDirections_ & PopoverArrowDirectionDown) && fitsAbove) {
        y = anchor.minY() - kArrowGap - h;
    } else {
        y = anchor.midY() - h / 2;
        // Beside the anchor: to its right when Left is allowed, otherwise to its left.
        x = (arrowDirections_ & PopoverArrowDirectionLeft) ? anchor.maxX() + kArrowGap
                                                           : anchor.minX() - kArrowGap - w;
    }
    // The max keeps the clamp range valid when there is no room, pinning the panel to the edge
    // margin.
    x = std::clamp(x, kEdge, std::max(kEdge, bounds.size.width - kEdge - w));
    y = std::clamp(y, kEdge, std::max(kEdge, bounds.size.height - kEdge - h));
    panel_->setFrame(graphics::Rect::make(std::round(x), std::round(y), w, h));
}

void PopoverController::touchedOutside() {
    if (!visible_) return;
    // Keeps this object alive through the delegate calls and the dismissal, either of which may
    // drop the owner's last reference.
    auto self = shared_from_this();
    auto delegate = delegate_.lock();
    // The delegate may veto; without a delegate the popover always closes.
    if (delegate && !delegate->popoverControllerShouldDismissPopover(*this)) return;
    dismissPopoverAnimated(true);
    if (delegate) delegate->popoverControllerDidDismissPopover(*this);
}

}  // namespace ui
