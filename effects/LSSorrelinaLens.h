#pragma once

#include <memory>

#include "effects/LSPaintingLens.h"

// A Renaissance portrait: the face softly lit against a hazy landscape.
class LSSorrelinaLens : public LSPaintingLens {
    TN_OBJECT(LSSorrelinaLens, LSLens);

public:
    static std::shared_ptr<LSSorrelinaLens> create() {
        return std::shared_ptr<LSSorrelinaLens>(new LSSorrelinaLens());
    }

protected:
    LSSorrelinaLens()
        : LSPaintingLens({"sorrelina_%@.png", "sorrelina_overlay_%@.png", {0.15f, -0.125f}, 1.15f}) {}
};
