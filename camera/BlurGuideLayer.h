#pragma once

#include <atomic>
#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/ui/core/BasicAnimation.h"
#include "platform/ui/core/Layer.h"

// The blur guide's circle: a thin green ring with a green dot at its centre, in normalised
// coordinates of the layer (0 to 1 across its width and down its height). It is invisible at
// rest and shown by fading its opacity.
//
// Threads: drawing and the animations belong to the main thread; the centre and the radius are
// atomic.
class BlurGuideLayer : public ui::Layer, public ui::AnimationDelegate {
    TN_OBJECT(BlurGuideLayer, ui::Layer);

public:
    static constexpr const char* kShowKey = "BGLshow";
    static constexpr const char* kHideKey = "BGLhide";
    static constexpr const char* kShowAndHideKey = "BGLSNH1";
    static constexpr double kShowDuration = 0.2;
    static constexpr double kHideDuration = 0.75;

    static std::shared_ptr<BlurGuideLayer> layerWithCenter(graphics::Point center, float radius);

    graphics::Point center() const { return center_; }
    void setCenter(graphics::Point center) { center_ = center; }
    float radius() const { return radius_; }
    void setRadius(float radius) { radius_ = radius; }

    void showWithAnimate(bool animate);
    void hideWithAnimate(bool animate);
    // Fades in, and once that has run to its end, fades out again.
    void showAndHide();
    void animationDidStop(ui::BasicAnimation& animation, bool finished) override;

    void drawInContext(graphics::DrawingContext& context) override;

protected:
    BlurGuideLayer() = default;

private:
    void fade(float from, float to, double duration, const char* key, bool tellMe);

    std::atomic<graphics::Point> center_{graphics::Point{0.5f, 0.5f}};
    std::atomic<float> radius_{0.45f};
};

using BlurGuideLayerPtr = std::shared_ptr<BlurGuideLayer>;
