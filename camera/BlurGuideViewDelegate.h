#pragma once

#include <memory>

#include "platform/graphics/Geometry.h"

class BlurGuideView;

// Hears every change the user makes to the blur circle (the camera screen, which hands it to the
// current lens). Centres and radii are normalised to the guide's width and height.
class BlurGuideViewDelegate {
public:
    virtual ~BlurGuideViewDelegate() = default;
    // Whether the preview under the guide is mirrored; the guide itself never asks.
    virtual bool blurGuideViewIsMirroed(const std::shared_ptr<BlurGuideView>& view) = 0;
    // `end` is true for the event that ends the drag.
    virtual void blurGuideViewCenterChanged(const std::shared_ptr<BlurGuideView>& view,
                                            graphics::Point center, bool end) = 0;
    // `end` is true for the event that ends the pinch.
    virtual void blurGuideViewRadiusChanged(const std::shared_ptr<BlurGuideView>& view, float radius,
                                            bool end) = 0;
    // `pointOfView` is the tap in the guide's own coordinates.
    virtual void blurGuideViewTap(const std::shared_ptr<BlurGuideView>& view, graphics::Point center,
                                  graphics::Point pointOfView) = 0;
};
