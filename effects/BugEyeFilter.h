#pragma once

#include <memory>

#include "effects/FaceFeatureFilter.h"

// Swells both eyes of each face; the slot of a pixel is the face whose centre between the eyes
// is nearest. The centre only picks the slot, so slot 0's starts at zero until a face sets it.
class BugEyeFilter : public FaceFeatureFilter {
    TN_OBJECT(BugEyeFilter, FaceFeatureFilter);

public:
    static std::shared_ptr<BugEyeFilter> create();

    using FaceFeatureFilter::center;
    using FaceFeatureFilter::setCenter;
    graphics::Point center0() const { return center(0); }
    graphics::Point center1() const { return center(1); }
    graphics::Point center2() const { return center(2); }
    graphics::Point center3() const { return center(3); }
    void setCenter0(graphics::Point p) { setCenter(0, p); }
    void setCenter1(graphics::Point p) { setCenter(1, p); }
    void setCenter2(graphics::Point p) { setCenter(2, p); }
    void setCenter3(graphics::Point p) { setCenter(3, p); }

    static const char* const kFragmentShader;

protected:
    BugEyeFilter() = default;
};
