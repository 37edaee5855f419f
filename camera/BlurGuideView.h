#pragma once

#include <memory>
#include <mutex>

#include "platform/graphics/Geometry.h"
#include "platform/ui/core/View.h"

class BlurGuideLayer;
class BlurGuideViewDelegate;

namespace ui {
class GestureRecognizer;
}

// The transparent overlay over the preview with which the user places the sharp circle of the
// selective blur: a drag moves its centre, a pinch changes its size, a tap puts the centre under
// the finger. The circle is kept in normalised coordinates (0 to 1 across the width and down the
// height) and drawn by a guide layer that shows only while the user adjusts it.
//
// center() and setCenter() are the blur's normalised centre, not the view's position: the guide
// is placed and sized through its frame only.
//
// Threads: a view, used on the main thread; the delegate may be set and read from any thread.
class BlurGuideView : public ui::View {
    TN_OBJECT(BlurGuideView, ui::View);

public:
    static constexpr float kInitialRadius = 0.45f;

    static std::shared_ptr<BlurGuideView> create(const graphics::Rect& frame = {});

    std::shared_ptr<BlurGuideViewDelegate> delegate() const;
    void setDelegate(std::weak_ptr<BlurGuideViewDelegate> delegate);

    // Stored as given and handed to the guide layer; neither redraws by itself.
    graphics::Point center() const { return center_; }
    void setCenter(graphics::Point center);
    float radius() const { return radius_; }
    void setRadius(float radius);
    float radiusMax() const { return radiusMax_; }
    float radiusMin() const { return radiusMin_; }
    const std::shared_ptr<BlurGuideLayer>& guideLayer() const { return guideLayer_; }

    // Shows the view; with animate the circle also shows for one fade in and out.
    void show(bool animate);
    // Hidden at once; the flag changes nothing.
    void hide(bool animated);
    // Redraws the view and the guide layer.
    void setNeedsDisplay();

    void panGestureRecognized(ui::GestureRecognizer& recognizer);
    void pinchGestureRecognized(ui::GestureRecognizer& recognizer);
    void tapGestureRecognized(ui::GestureRecognizer& recognizer);

    void layoutSubviews() override;

protected:
    explicit BlurGuideView(const graphics::Rect& frame) : View(frame) {}

private:
    void setUp();
    std::shared_ptr<BlurGuideView> self();
    // Queued, so the delegate has heard of the new value before the circle moves.
    void redrawGuideLater();

    float radiusMax_ = 0.9f;
    float radiusMin_ = 0.3f;
    std::shared_ptr<BlurGuideLayer> guideLayer_;
    graphics::Point center_{0.5f, 0.5f};
    float radius_ = kInitialRadius;
    float firstX_ = 0;
    float firstY_ = 0;
    float lastScale_ = 0;
    mutable std::mutex delegateMutex_;
    std::weak_ptr<BlurGuideViewDelegate> delegate_;
};

using BlurGuideViewPtr = std::shared_ptr<BlurGuideView>;
