#include "effects/LSMirrorLens.h"

void LSMirrorLens::loadLens() {
    loadEffectFilter([](MirrorFilter& filter) { filter.setDirection(3); });
}

void LSMirrorLens::setPreviewCameraPositionBack(bool back) {
    forcelyLoadLens();
    withEffectFilter([back](MirrorFilter& filter) { filter.setDirection(back ? 1 : 3); });
}

void LSMirrorLens::setFlipSizeForRatio(bool flip) {
    withEffectFilter([flip](MirrorFilter& filter) { filter.setDirection(flip ? 2 : 1); });
}
