#pragma once

#include <atomic>
#include <memory>

#include "effects/TwoInputGestureFilter.h"

// A face (input 1) shrunk by `sourceRatio`, moved by `sourceMove` into a painting's face and
// overlay-blended with the painting's overlay picture (input 0), so the face takes the painting's
// tones and brush marks. The user's gestures move the face before that placement.
//
// Threads: setters run on the main thread and queue their uniforms for the GL queue; the size
// hook runs on the GL queue and writes sizeRatio, which is why it and the other values are
// atomic. Getters answer the stored values.
class CustomOverlayBlendFilter : public TwoInputGestureFilter {
    TN_OBJECT(CustomOverlayBlendFilter, TwoInputGestureFilter);

public:
    // Size ratio (1, 1) unflipped, upright orientation, source ratio 1, no move, no gesture; nullptr when
    // the shader does not build.
    static std::shared_ptr<CustomOverlayBlendFilter> create();

    graphics::Point sizeRatio() const { return sizeRatio_.load(); }
    void setSizeRatio(graphics::Point ratio);
    bool flipSizeRatio() const { return flipSizeRatio_.load(); }
    // Takes effect with the next frame, whatever its size.
    void setFlipSizeRatio(bool flip) {
        if (flipSizeRatio_.exchange(flip) != flip) setNeedsSizeSetup();
    }
    // Sets the size ratio again from the painting already received, with the current flip: the
    // painting is a still that never changes size, so no size hook would come to pick a flip up.
    void refreshSizeRatio();
    int orientation() const { return orientation_.load(); }
    void setOrientation(int orientation);
    float sourceRatio() const { return sourceRatio_.load(); }
    void setSourceRatio(float ratio);
    graphics::Point sourceMove() const { return sourceMove_.load(); }
    void setSourceMove(graphics::Point move);

    static const char* const kFragmentShader;

protected:
    CustomOverlayBlendFilter() = default;
    // GL queue.
    void setupFilterForSize(graphics::Size uprightInputSize) override;

private:
    std::atomic<graphics::Point> sizeRatio_{graphics::Point{1, 1}};
    std::atomic<bool> flipSizeRatio_{false};
    std::atomic<int> orientation_{1};
    std::atomic<float> sourceRatio_{1.0f};
    std::atomic<graphics::Point> sourceMove_{graphics::Point{0, 0}};
    int sizeRatioUniform_ = -1;
    int orientationUniform_ = -1;
    int sourceRatioUniform_ = -1;
    int sourceMoveUniform_ = -1;
};
