#pragma once

#include <memory>

#include "effects/LSPaintingLens.h"

// A swirling night painting in thick brush strokes, with a small figure in its field.
class LSWibbetLens : public LSPaintingLens {
    TN_OBJECT(LSWibbetLens, LSLens);

public:
    static std::shared_ptr<LSWibbetLens> create() {
        return std::shared_ptr<LSWibbetLens>(new LSWibbetLens());
    }

protected:
    LSWibbetLens() : LSPaintingLens({"wibbet_%@.png", "wibbet_overlay_%@.png", {-0.07f, 0.21f}, 2.0f}) {}
};
