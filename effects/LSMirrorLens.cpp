#include "effects/LSMirrorLens.h"

void LSMirrorLens::loadLens() {
    loadEffectFilter([](MirrorFilter& filter) { filter.setDirection(2); });
}

// Frames stand upright, so the mirror runs across the picture's width on both cameras: the back
// camera's right half shows the left one mirrored, the front camera's the other way round.
void LSMirrorLens::setPreviewCameraPositionBack(bool back) {
    forcelyLoadLens();
    withEffectFilter([back](MirrorFilter& filter) { filter.setDirection(back ? 2 : 0); });
}

void LSMirrorLens::applyFlipSizeForRatio(bool flip) {
    withEffectFilter([flip](MirrorFilter& filter) { filter.setDirection(flip ? 2 : 1); });
}
