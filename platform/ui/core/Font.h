#pragma once

#include "platform/graphics/Font.h"

namespace ui {

// The toolkit's font request is the drawing layer's, so that text is measured and drawn from the
// same description. The family "System" is the toolkit's default sans-serif face.
using Font = graphics::Font;

}  // namespace ui
