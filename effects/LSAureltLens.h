#pragma once

#include <memory>

#include "effects/LSPaintingLens.h"

// A golden, patterned portrait in the decorative style, the face framed by mosaic and spirals.
class LSAureltLens : public LSPaintingLens {
    TN_OBJECT(LSAureltLens, LSLens);

public:
    static std::shared_ptr<LSAureltLens> create() {
        return std::shared_ptr<LSAureltLens>(new LSAureltLens());
    }

protected:
    LSAureltLens() : LSPaintingLens({"aurelt_%@.png", "aurelt_overlay_%@.png", {0.2f, 0.1f}, 1.5f}) {}
};
