#pragma once

#include <memory>

#include "effects/LSPaintingLens.h"

// A golden, patterned portrait in the decorative style, the face framed by mosaic and spirals.
class LSAureltLens : public LSPaintingLens {
    TN_OBJECT(LSAureltLens, LSLens);

public:
    static std::shared_ptr<LSAureltLens> create();

protected:
    LSAureltLens();
};
