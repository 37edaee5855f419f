#include "effects/LSPaintingLens.h"

#include "effects/CustomOverlayBlendFilter.h"
#include "effects/FaceInHoleFilter.h"
#include "platform/foundation/Log.h"
#include "platform/gpu/InputAtIndex.h"
#include "platform/gpu/PictureSource.h"

std::shared_ptr<gpu::PictureSource> LSPaintingLens::maskPictureSource() const {
    std::lock_guard lock(mutex_);
    return maskPictureSource_;
}

std::shared_ptr<gpu::PictureSource> LSPaintingLens::overlayPictureSource() const {
    std::lock_guard lock(mutex_);
    return overlayPictureSource_;
}

std::shared_ptr<CustomOverlayBlendFilter> LSPaintingLens::overlayFilter() const {
    std::lock_guard lock(mutex_);
    return overlayFilter_;
}

void LSPaintingLens::loadLens() {
    chooseDefaultSizeIfUnset();
    auto mask = processedPictureSource(painting_.maskPattern);
    auto overlay = processedPictureSource(painting_.overlayPattern);
    if (!mask || !overlay) {
        foundation::logWarning("lenses",
                               std::string("no pictures for ") + className() + " of size " + sizeString());
        return;
    }
    auto faceInHole = FaceInHoleFilter::create();
    auto blend = CustomOverlayBlendFilter::create();
    if (!faceInHole || !blend) return;
    blend->setSourceMove(painting_.sourceMove);
    blend->setSourceRatio(painting_.sourceRatio);
    // An orientation given before the first load was only stored by the lens model.
    blend->setOrientation(inputOrientation());
    {
        std::lock_guard lock(mutex_);
        maskPictureSource_ = mask;
        overlayPictureSource_ = overlay;
        overlayFilter_ = blend;
    }
    mask->addTarget(faceInHole, 0);
    overlay->addTarget(blend, 0);
    // Sources attach to a lens's first filter at index 0, which here holds the overlay picture:
    // what they feed goes to the face's input instead, and so do the input rotations the lens
    // model passes to index 0.
    setSourceTarget(gpu::InputAtIndex::create(blend, 1));
    blend->addTarget(faceInHole, 1);
    setDestinationTarget(faceInHole);
    setMultipleFilters({faceInHole, blend});
}

void LSPaintingLens::processImage() {
    if (auto mask = maskPictureSource()) mask->processImage();
    if (auto overlay = overlayPictureSource()) overlay->processImage();
}

std::shared_ptr<LSGestureAvailableFilter> LSPaintingLens::gestureTarget() const {
    return isLoaded() ? overlayFilter() : nullptr;
}

void LSPaintingLens::applyFlipSizeForRatio(bool flip) {
    auto blend = overlayFilter();
    if (!blend) return;
    blend->setFlipSizeRatio(flip);
    blend->refreshSizeRatio();
}

void LSPaintingLens::setOrientation(int exifOrientation) {
    LSLens::setOrientation(exifOrientation);
    if (auto blend = overlayFilter()) blend->setOrientation(exifOrientation);
}
