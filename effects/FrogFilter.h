#pragma once

#include <memory>

#include "effects/FaceFeatureFilter.h"

// Stretches each face's mouth region and the region between its eyes; the slot of a pixel is the
// face whose mouth is nearest. Away from the faces every pixel samples the picture a little
// displaced, by the sum of the two stretches' offsets.
class FrogFilter : public FaceFeatureFilter {
    TN_OBJECT(FrogFilter, FaceFeatureFilter);

public:
    static std::shared_ptr<FrogFilter> create();

    using FaceFeatureFilter::mouth;
    using FaceFeatureFilter::setMouth;
    graphics::Point mouth0() const { return mouth(0); }
    graphics::Point mouth1() const { return mouth(1); }
    graphics::Point mouth2() const { return mouth(2); }
    graphics::Point mouth3() const { return mouth(3); }
    void setMouth0(graphics::Point p) { setMouth(0, p); }
    void setMouth1(graphics::Point p) { setMouth(1, p); }
    void setMouth2(graphics::Point p) { setMouth(2, p); }
    void setMouth3(graphics::Point p) { setMouth(3, p); }

    static const char* const kFragmentShader;

protected:
    FrogFilter() = default;
    void applyDefaults() override;
};
