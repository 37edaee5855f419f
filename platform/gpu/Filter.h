#pragma once

#include <string>

#include "platform/foundation/Object.h"
#include "platform/gpu/FilterInput.h"
#include "platform/gpu/FilterOutput.h"

namespace gpu {

// A stage of a chain: takes frames in and renders them out. Shader filters and filter groups
// are filters; a lens keeps its chain as filters.
class Filter : public foundation::Object, public FilterOutput, public FilterInput {
    TN_ROOT_OBJECT(Filter);

public:
    // Render at this size (pixels) whatever the input size; a zero size follows the input again.
    virtual void forceProcessingAtSize(graphics::Size size) = 0;
    // Free the output framebuffer; the next frame makes a new one.
    virtual void destroyFilterFBO() = 0;
    // Frees the output image (framebuffer and texture) once it has been read back.
    void cleanupOutputImage() { destroyFilterFBO(); }
    // "<ClassName: 0x...>", as the log lines print a filter.
    std::string description() const;
};

}  // namespace gpu
