#pragma once

#include <memory>

#include "imaging/LSLens.h"

class PixellateFilter;

// Square blocks of the picture; the value sets their width, up to a tenth of the picture.
class LSPixellateLens : public LSLens {
    TN_OBJECT(LSPixellateLens, LSLens);

public:
    static std::shared_ptr<LSPixellateLens> create() {
        return std::shared_ptr<LSPixellateLens>(new LSPixellateLens());
    }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }
    bool singleValueChangable() const override { return true; }
    void singleValueChanged(float value) override;
    // The width the filter holds, which it may have raised to one pixel.
    float _singleValue() const override;
    void resetDefault() override;
    void setPreviewImageDefault() override;
    void setFlipSizeForRatio(bool flip) override;

protected:
    LSPixellateLens() = default;

private:
    std::shared_ptr<PixellateFilter> filter() const;
};
