#pragma once

#include "platform/graphics/DrawingContext.h"

namespace graphics {

// Saves a context's graphics state for a scope and restores it when the scope ends, on every way
// out of it, so that a save can never go without its restore.
class DrawingStateSaver {
public:
    explicit DrawingStateSaver(DrawingContext& context) : context_(context) { context_.saveGState(); }
    ~DrawingStateSaver() { context_.restoreGState(); }
    DrawingStateSaver(const DrawingStateSaver&) = delete;
    DrawingStateSaver& operator=(const DrawingStateSaver&) = delete;

private:
    DrawingContext& context_;
};

}  // namespace graphics
