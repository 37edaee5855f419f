#pragma once

#include <memory>

#include "effects/KaleidoscopeFilter.h"
#include "effects/LSEffectLens.h"

// Mirrored wedges about the centre; the value sets their number, 4 to 12. A camera shot goes
// through the full-resolution still rather than taking the displayed frame.
class LSKaleidoscopeLens : public LSEffectLens<KaleidoscopeFilter> {
    TN_OBJECT(LSKaleidoscopeLens, LSLens);

public:
    static std::shared_ptr<LSKaleidoscopeLens> create() {
        return std::shared_ptr<LSKaleidoscopeLens>(new LSKaleidoscopeLens());
    }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool singleValueChangable() const override { return true; }
    // 8 wedges and as many more or fewer as the whole number nearest to 4 × value.
    void singleValueChanged(float value) override;
    float _singleValue() const override;
    // Loads the lens first; either camera folds its frames as a picture is folded.
    void setPreviewCameraPositionBack(bool back) override;
    void applyFlipSizeForRatio(bool flip) override;

protected:
    LSKaleidoscopeLens() = default;
};
