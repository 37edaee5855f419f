/*
 * Sets up the display view. Its drawable pixel size follows the bounds times the content scale.
 * Frames finished on the GL queue become at most one pending repaint request on the main queue,
 * and a touch that ends is passed to the delegate. The stored options and the delegate are read
 * and written under mutex_, and each getter hands back a copy.
 */
#include "imaging/GPUPowerfulImageView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/controls/ActivityIndicatorView.h"

std::shared_ptr<GPUPowerfulImageView> GPUPowerfulImageView::create(const graphics::Rect& frame) {
    std::shared_ptr<GPUPowerfulImageView> view(new GPUPowerfulImageView(frame));
    std::weak_ptr<GPUPowerfulImageView> weak = view;
    // The handler holds the view weakly, so the view's own handler does not keep it alive, and a
    // frame drawn after the view is gone does nothing.
    view->setFrameDrawnHandler([weak] {
        if (auto strong = weak.lock()) strong->frameDrawn();
    });
    return view;
}

GPUPowerfulImageView::GPUPowerfulImageView(const graphics::Rect& frame) : GlFrameView(frame) {
    setBackgroundColor(graphics::Color::blackColor());
    updateDisplaySize();
}

void GPUPowerfulImageView::updateDisplaySize() {
    const auto size = bounds().size;
    // A zero or negative scale counts as 1; bounds of 320 by 480 at scale 2 give 640 by 960
    // pixels.
    const float scale = contentScaleFactor() > 0 ? contentScaleFactor() : 1;
    setDisplayPixelSize({size.width * scale, size.height * scale});
}

void GPUPowerfulImageView::setFrame(const graphics::Rect& frame) {
    // Frame and bounds changes both resize the display, since either can change the bounds.
    ui::View::setFrame(frame);
    updateDisplaySize();
}

void GPUPowerfulImageView::setBounds(const graphics::Rect& bounds) {
    ui::View::setBounds(bounds);
    updateDisplaySize();
}

void GPUPowerfulImageView::frameDrawn() {
    // Frames come far more often than the screen is painted: one repaint request at a time.
    if (redrawQueued_.exchange(true)) return;
    std::weak_ptr<GPUPowerfulImageView> weak =
        std::static_pointer_cast<GPUPowerfulImageView>(shared_from_this());
    // Weak again, so a view released before the main queue runs this is not repainted.
    foundation::dispatch::mainQueue().async([weak] {
        auto view = weak.lock();
        if (!view) return;
        // The flag is cleared before the repaint is asked for, so a frame drawn from here on
        // queues a new request instead of being lost.
        view->redrawQueued_.store(false);
        view->setNeedsDisplay();
    });
}

// The view keeps its touches: a lens preview under a scroll view must not pass taps on.
void GPUPowerfulImageView::touchesBegan(const ui::TouchSet&, const ui::Event&) {}
void GPUPowerfulImageView::touchesMoved(const ui::TouchSet&, const ui::Event&) {}
void GPUPowerfulImageView::touchesCancelled(const ui::TouchSet&, const ui::Event&) {}

void GPUPowerfulImageView::touchesEnded(const ui::TouchSet&, const ui::Event&) {
    auto target = delegate();
    // With no delegate, or one already released, the touch is ignored.
    if (!target) return;
    target->imageViewTouched(std::static_pointer_cast<GPUPowerfulImageView>(shared_from_this()));
}

std::shared_ptr<GPUPowerfulImageViewDelegate> GPUPowerfulImageView::delegate() const {
    std::lock_guard lock(mutex_);
    // Null once the delegate has been released elsewhere.
    return delegate_.lock();
}

void GPUPowerfulImageView::setDelegate(std::weak_ptr<GPUPowerfulImageViewDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

int GPUPowerfulImageView::inputContentMode() const {
    std::lock_guard lock(mutex_);
    return inputContentMode_;
}

void GPUPowerfulImageView::setInputContentMode(int mode) {
    std::lock_guard lock(mutex_);
    inputContentMode_ = mode;
}

bool GPUPowerfulImageView::flipInputSize() const {
    std::lock_guard lock(mutex_);
    return flipInputSize_;
}

void GPUPowerfulImageView::setFlipInputSize(bool flip) {
    std::lock_guard lock(mutex_);
    flipInputSize_ = flip;
}

GPUPowerfulImageView::UserInfo GPUPowerfulImageView::userInfo() const {
    std::lock_guard lock(mutex_);
    return userInfo_;
}

void GPUPowerfulImageView::setUserInfo(UserInfo info) {
    std::lock_guard lock(mutex_);
    userInfo_ = std::move(info);
}

std::shared_ptr<ui::ActivityIndicatorView> GPUPowerfulImageView::activityIndicatorView() const {
    std::lock_guard lock(mutex_);
    return activityIndicatorView_;
}

void GPUPowerfulImageView::setActivityIndicatorView(std::shared_ptr<ui::ActivityIndicatorView> view) {
    std::lock_guard lock(mutex_);
    activityIndicatorView_ = std::move(view);
}
