#pragma once

#include "platform/graphics/Geometry.h"

// A filter whose overlay or mask the camera screen's pan, pinch and rotation gestures move.
class LSGestureAvailableFilter {
public:
    virtual ~LSGestureAvailableFilter() = default;
    // Offset in texture coordinates.
    virtual graphics::Point translation() const = 0;
    virtual void setTranslation(graphics::Point translation) = 0;
    virtual float scale() const = 0;
    virtual void setScale(float scale) = 0;
    // Radians.
    virtual float rotation() const = 0;
    virtual void setRotation(float rotation) = 0;
};
