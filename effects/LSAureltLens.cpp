/*
 * Configures a painting lens with the aurelt base and overlay images and its fixed parameters.
 */
#include "effects/LSAureltLens.h"

std::shared_ptr<LSAureltLens> LSAureltLens::create() {
    return std::shared_ptr<LSAureltLens>(new LSAureltLens());
}

LSAureltLens::LSAureltLens()
    : LSPaintingLens({"aurelt_%@.png", "aurelt_overlay_%@.png", {0.2f, 0.1f}, 1.5f}) {}
