#pragma once

#include <memory>

#include "effects/LSPaintingLens.h"

// A Renaissance portrait: the face softly lit against a hazy landscape.
class LSSorrelinaLens : public LSPaintingLens {
    TN_OBJECT(LSSorrelinaLens, LSLens);

public:
    static std::shared_ptr<LSSorrelinaLens> create();

protected:
    LSSorrelinaLens();
};
