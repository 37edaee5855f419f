#pragma once

#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/ui/controls/ImageView.h"

class FocusViewDelegate;

// Marks where the camera focuses: an image (a small square, or a large frame) that pops in,
// blinks and fades at a point of its superview. Every showing first sets the view to the natural
// size of its image, keeping the frame's origin, then moves its centre to the point, and starts
// from an explicit alpha, so nothing of an earlier showing carries over.
//
// Threads: the view belongs to the main thread; every operation may be called from any thread
// and queues its work on the main queue, in the order of the calls. The alpha test of hideAnimated
// and moveAtPoint reads the alpha at the call.
class FocusView : public ui::ImageView {
    TN_OBJECT(FocusView, ui::ImageView);

public:
    static std::shared_ptr<FocusView> create(const graphics::Rect& frame = {});
    // Transparent, sized to the image.
    static std::shared_ptr<FocusView> initWithImage(graphics::ImagePtr image);

    // Held strongly: the view is given its delegate and outlives nobody's use of it.
    const std::shared_ptr<FocusViewDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<FocusViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The frame's origin with the image's natural size (not where the image lands in the bounds,
    // which ImageView::imageRect answers).
    graphics::Rect imageRect() const;

    // The tap-to-focus blink: pops in enlarged, settles, blinks off and on once and disappears.
    void showFocusAtPoint(graphics::Point point);
    // The large frame's double flash at the point.
    void highlightLargeFocusAtPoint(graphics::Point point);
    void highlightLargeFocus();
    // Transparent at once; with animated, running animations are cancelled too. Nothing happens
    // to a view that is already transparent.
    void hideAnimated(bool animated);
    void hide() { hideAnimated(true); }
    void moveAtPoint(graphics::Point point, bool animated);
    // Animated while the view shows.
    void moveAtPoint(graphics::Point point);
    // Pulses between faint and full until cancelled or hidden.
    void showLargeFocusAtPoint(graphics::Point point);
    void hideLargeFocus();
    // Leaves the view where it is seen and takes every animation off it.
    void _cancelAnimation();
    // Two slow blinks, then hidden.
    void _tickleLargeFocus();
    // The pulse of showLargeFocusAtPoint.
    void _tickleTickleLargeFocus();

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

protected:
    explicit FocusView(const graphics::Rect& frame) : ImageView(frame) {}

private:
    std::shared_ptr<FocusView> self();
    void placeAt(graphics::Point point);
    void followTouch(const ui::TouchSet& touches);

    std::shared_ptr<FocusViewDelegate> delegate_;
};

using FocusViewPtr = std::shared_ptr<FocusView>;
