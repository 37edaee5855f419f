/*
 * Passes the painting lens its picture and overlay name patterns and two fixed numeric settings.
 */
#include "effects/LSSorrelinaLens.h"

std::shared_ptr<LSSorrelinaLens> LSSorrelinaLens::create() {
    return std::shared_ptr<LSSorrelinaLens>(new LSSorrelinaLens());
}

LSSorrelinaLens::LSSorrelinaLens()
    : LSPaintingLens({"sorrelina_%@.png", "sorrelina_overlay_%@.png", {0.15f, -0.125f}, 1.15f}) {}
