/*
 * Builds the wanted-poster chain: the poster picture feeds input 0 of a face-in-hole filter, while
 * the lens's source runs through a blur and a black-and-white print into input 1. The face-in-hole
 * filter is kept first in the filter list and the blur second, which gestureTarget and
 * forceProcessingAtSize rely on. The poster source is kept, so processImage can process it again.
 */
#include "effects/LSQuilLens.h"

#include "effects/BlackAndWhiteFilter.h"
#include "effects/FaceInHoleFilter.h"
#include "effects/LensSizeBlurFilter.h"
#include "platform/foundation/Log.h"
#include "platform/gpu/PictureSource.h"

void LSQuilLens::loadLens() {
    // The picture's name is built from the size string, so the string has to be set first.
    chooseDefaultSizeIfUnset();
    auto poster = processedPictureSource("quil_%@.png");
    if (!poster) {
        foundation::logWarning("lenses", "no poster picture of size " + sizeString());
        return;
    }
    pictureSource_ = poster;
    auto faceInHole = FaceInHoleFilter::create();
    auto blur = LensSizeBlurFilter::create();
    auto print = BlackAndWhiteFilter::create();
    if (!faceInHole || !blur || !print) return;
    // Explicit indices: the poster may or may not have reached the filter yet, so a plain add
    // could not tell which input is free.
    poster->addTarget(faceInHole, 0);
    setSourceTarget(blur);
    blur->addTarget(print);
    print->addTarget(faceInHole, 1);
    setDestinationTarget(faceInHole);
    setMultipleFilters({faceInHole, blur, print});
}

void LSQuilLens::processImage() {
    if (pictureSource_) pictureSource_->processImage();
}

std::shared_ptr<LSGestureAvailableFilter> LSQuilLens::gestureTarget() const {
    if (!isLoaded() || multipleFilters().empty()) return nullptr;
    return std::dynamic_pointer_cast<FaceInHoleFilter>(multipleFilters().front());
}

void LSQuilLens::forceProcessingAtSize(graphics::Size size) {
    if (!isLoaded() || multipleFilters().size() < 2) return;
    multipleFilters().front()->forceProcessingAtSize(size);
    // The print follows the blur's size.
    if (auto blur = std::dynamic_pointer_cast<LensSizeBlurFilter>(multipleFilters()[1]))
        blur->setRenderSize(size);
}
