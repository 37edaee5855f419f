#pragma once

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/core/View.h"

namespace ui {

class ScrollView;
class PanGestureRecognizer;
class PinchGestureRecognizer;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView&, View* /*view*/) {}
    virtual void scrollViewDidZoom(ScrollView&) {}
    virtual void scrollViewDidEndZooming(ScrollView&, View* /*view*/, float /*scale*/) {}
};

// A view whose bounds origin (the content offset) the user drags, with insets, paging, a
// slowing glide after a flick, and pinch zooming of one content view between a minimum and a
// maximum scale. Its pan recognizer cancels a touch that began on a subview once the drag
// starts, so a drag that starts on a button scrolls instead of pressing it.
class ScrollView : public View {
    TN_OBJECT(ScrollView, View);

public:
    static std::shared_ptr<ScrollView> create(const graphics::Rect& frame = {});
    ~ScrollView() override;

    void setDelegate(std::weak_ptr<ScrollViewDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }

    graphics::Size contentSize() const { return contentSize_; }
    void setContentSize(graphics::Size size);
    graphics::Point contentOffset() const { return bounds().origin; }
    void setContentOffset(graphics::Point offset);
    // Animated: glides there over 0.3 s, then tells the delegate the scrolling animation ended.
    void setContentOffset(graphics::Point offset, bool animated);
    const graphics::EdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(const graphics::EdgeInsets& inset) { contentInset_ = inset; }
    // Scrolls the least distance that brings `rect` (content coordinates) into view.
    void scrollRectToVisible(const graphics::Rect& rect, bool animated);
    // The offsets the content may rest at.
    graphics::Point minimumContentOffset() const;
    graphics::Point maximumContentOffset() const;

    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool p) { pagingEnabled_ = p; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool e);
    bool bounces() const { return bounces_; }
    void setBounces(bool b) { bounces_ = b; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool b) { alwaysBounceVertical_ = b; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool b) { alwaysBounceHorizontal_ = b; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool s) { showsHorizontal_ = s; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool s) { showsVertical_ = s; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool s) { scrollsToTop_ = s; }

    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    bool isZooming() const { return zooming_; }
    // Held by a finger, or moving by itself (gliding, paging, bouncing, an animated scroll or zoom).
    bool isMoving() const { return tracking_ || motion_ != Motion::None; }

    float zoomScale() const { return zoomScale_; }
    // Clamped to the minimum and maximum scale; animated, it eases there over 0.3 s about the
    // middle of the view.
    void setZoomScale(float scale, bool animated = false);
    float minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(float s) { minimumZoomScale_ = s; }
    float maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(float s) { maximumZoomScale_ = s; }

    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }
    const std::shared_ptr<PinchGestureRecognizer>& pinchGestureRecognizer() const { return pinch_; }

    // Seconds an animated offset change takes, and the per-millisecond slow-down of a glide.
    static constexpr double kScrollAnimationDuration = 0.3;
    static constexpr double kDecelerationRate = 0.998;

protected:
    explicit ScrollView(const graphics::Rect& frame);
    // Installs the recognizers; every factory of a subclass calls it once.
    void setUpRecognizers();
    // Runs on every change of the content offset, before the delegate hears of it; lists and
    // grids put cells in view here.
    virtual void contentOffsetDidChange() {}

private:
    enum class Motion { None, Animation, Deceleration, Paging, Bounce, Zoom };

    void handlePan();
    void handlePinch();
    graphics::Point clamped(graphics::Point p) const;
    graphics::Point rubberBanded(graphics::Point p) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    void applyZoom(float scale, graphics::Point anchorInBounds);
    std::shared_ptr<View> zoomingView();
    void startMotion(Motion motion, graphics::Point target);
    void startGlide(graphics::Point velocity);
    void tick();
    void stopMotion(bool notify);
    void finishMotion();

    std::weak_ptr<ScrollViewDelegate> delegate_;
    graphics::Size contentSize_;
    graphics::EdgeInsets contentInset_;
    bool pagingEnabled_ = false;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool showsHorizontal_ = true;
    bool showsVertical_ = true;
    bool scrollsToTop_ = true;
    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool zooming_ = false;
    float zoomScale_ = 1;
    float minimumZoomScale_ = 1;
    float maximumZoomScale_ = 1;

    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<PinchGestureRecognizer> pinch_;
    graphics::Point dragStartOffset_;
    graphics::Point dragStartPage_;
    float pinchStartScale_ = 1;

    Motion motion_ = Motion::None;
    std::shared_ptr<foundation::Timer> timer_;
    double motionStart_ = 0;
    double lastTick_ = 0;
    graphics::Point from_;
    graphics::Point to_;
    graphics::Point velocity_;
    float fromScale_ = 1;
    float toScale_ = 1;
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

}  // namespace ui
