#pragma once

#include <memory>

#include "imaging/LSLens.h"

class DotFilter;

// Round dots of the picture's colours on black; the value sets the cell width.
class LSDotsLens : public LSLens {
    TN_OBJECT(LSDotsLens, LSLens);

public:
    static std::shared_ptr<LSDotsLens> create() { return std::shared_ptr<LSDotsLens>(new LSDotsLens()); }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }
    bool singleValueChangable() const override { return true; }
    void singleValueChanged(float value) override;
    float _singleValue() const override;
    void resetDefault() override;
    void setPreviewImageDefault() override;
    void setFlipSizeForRatio(bool flip) override;

protected:
    LSDotsLens() = default;

private:
    std::shared_ptr<DotFilter> filter() const;
};
