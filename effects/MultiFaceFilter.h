#pragma once

#include "effects/EffectFilter.h"
#include "imaging/GPUPowerfulImageInput.h"

// The base of the effect filters that work on up to four faces at once: `count` slots in use and
// the EXIF `orientation` of the frames the faces' positions refer to. Each subclass keeps the
// fields of its slots; the shader reads `count` and `orientation` only where it declares them.
//
// Defaults: count 1 and the upright orientation: every source hands its frames upright
// (gpu::CameraSource), and the default face of each subclass is an upright face in them.
// Main-thread fields, like EffectFilter's.
class MultiFaceFilter : public EffectFilter {
    TN_OBJECT(MultiFaceFilter, EffectFilter);

public:
    static constexpr int kSlots = 4;

    int count() const { return count_; }
    // A count above four acts as four in the shader.
    void setCount(int count);
    // Only for filters whose shader reads it.
    bool hasOrientation() const { return orientationUniform_ >= 0; }
    int orientation() const { return orientation_; }
    void setOrientation(int exifOrientation);

protected:
    MultiFaceFilter() = default;
    void lookUpUniforms() override;
    void applyDefaults() override;

    static bool isSlot(int slot) { return slot >= 0 && slot < kSlots; }

private:
    int count_ = 1;
    int orientation_ = kUprightExifOrientation;
    int countUniform_ = -1;
    int orientationUniform_ = -1;
};
