#pragma once

#include <memory>

#include "effects/LSPaintingLens.h"

// A swirling night painting in thick brush strokes, with a small figure in its field.
class LSWibbetLens : public LSPaintingLens {
    TN_OBJECT(LSWibbetLens, LSLens);

public:
    static std::shared_ptr<LSWibbetLens> create();

protected:
    LSWibbetLens();
};
