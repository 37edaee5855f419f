#pragma once

#include <memory>

#include "effects/EdgeSketchFilter.h"
#include "effects/LSEffectLens.h"

// The picture as black pencil lines on white; the value sets how heavy the lines are.
class LSEdgeSketchLens : public LSEffectLens<EdgeSketchFilter> {
    TN_OBJECT(LSEdgeSketchLens, LSLens);

public:
    static std::shared_ptr<LSEdgeSketchLens> create() {
        return std::shared_ptr<LSEdgeSketchLens>(new LSEdgeSketchLens());
    }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }
    bool singleValueChangable() const override { return true; }
    void singleValueChanged(float value) override;
    float _singleValue() const override;

protected:
    LSEdgeSketchLens() = default;
};
