#pragma once

#include "platform/gpu/TwoInputShaderFilter.h"

namespace gpu {

// Maps each colour through a lookup image on its second input: 512 × 512 pixels of 8 × 8 tiles,
// one tile per blue level (64 levels, row by row), red across and green down within a tile.
// The two tiles around the colour's blue level are mixed by its fraction; alpha is kept.
class ColorLookupFilter : public TwoInputShaderFilter {
    TN_OBJECT(ColorLookupFilter, TwoInputShaderFilter);

public:
    static std::shared_ptr<ColorLookupFilter> create();

    static const char* const kFragmentShader;

protected:
    ColorLookupFilter() = default;
};

}  // namespace gpu
