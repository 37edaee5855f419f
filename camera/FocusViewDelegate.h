#pragma once

#include <memory>

#include "platform/graphics/Geometry.h"

class FocusView;

// Told when the user drags a focus indicator that takes touches.
class FocusViewDelegate {
public:
    virtual ~FocusViewDelegate() = default;
    // `point` is in the indicator's superview.
    virtual void focusViewDidMovedByTouchAtPoint(const std::shared_ptr<FocusView>& view,
                                                 graphics::Point point) = 0;
};
