#pragma once

#include <memory>

#include "effects/LSPictureLens.h"

class FaceInHoleFilter;

// The face, blurred and printed in four greys, behind a wanted poster's hole. Gestures move the
// face under the hole.
class LSQuilLens : public LSPictureLens {
    TN_OBJECT(LSQuilLens, LSLens);

public:
    static std::shared_ptr<LSQuilLens> create() { return std::shared_ptr<LSQuilLens>(new LSQuilLens()); }

    // The poster's source, kept from one load to the next.
    std::shared_ptr<gpu::PictureSource> pictureSource() const { return pictureSource_; }

    void loadLens() override;
    void processImage() override;
    // The face-in-hole filter while loaded.
    std::shared_ptr<LSGestureAvailableFilter> gestureTarget() const override;
    // The poster's filter renders at `size`; the face is blurred and printed at the size that covers
    // it in the face's own shape, so that the poster takes the centred part of it pixel for pixel
    // and the print's grain is the same whatever the resolution of the camera or the photo.
    void forceProcessingAtSize(graphics::Size size) override;

protected:
    LSQuilLens() = default;

private:
    std::shared_ptr<gpu::PictureSource> pictureSource_;
};
