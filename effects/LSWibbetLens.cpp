/*
 * Passes the painting lens its picture and overlay patterns and two fixed settings.
 */
#include "effects/LSWibbetLens.h"

std::shared_ptr<LSWibbetLens> LSWibbetLens::create() {
    return std::shared_ptr<LSWibbetLens>(new LSWibbetLens());
}

LSWibbetLens::LSWibbetLens()
    : LSPaintingLens({"wibbet_%@.png", "wibbet_overlay_%@.png", {-0.07f, 0.21f}, 2.0f}) {}
