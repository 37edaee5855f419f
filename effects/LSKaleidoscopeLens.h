#pragma once

#include <memory>

#include "imaging/LSLens.h"

class KaleidoscopeFilter;

// Mirrored wedges about the centre; the value sets their number, 4 to 12. A camera shot goes
// through the full-resolution still rather than taking the displayed frame.
class LSKaleidoscopeLens : public LSLens {
    TN_OBJECT(LSKaleidoscopeLens, LSLens);

public:
    static std::shared_ptr<LSKaleidoscopeLens> create() {
        return std::shared_ptr<LSKaleidoscopeLens>(new LSKaleidoscopeLens());
    }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool singleValueChangable() const override { return true; }
    void singleValueChanged(float value) override;
    float _singleValue() const override;
    // Loads the lens first.
    void setPreviewCameraPositionBack(bool back) override;
    void setFlipSizeForRatio(bool flip) override;

protected:
    LSKaleidoscopeLens() = default;

private:
    std::shared_ptr<KaleidoscopeFilter> filter() const;
};
