#pragma once

#include <string>

#include "platform/foundation/Error.h"
#include "platform/graphics/Image.h"

namespace graphics {

// The longest side of a picture that is drawn scaled. Cairo makes no surface with a side beyond 32767
// pixels, and its scaled drawing, in 16.16 fixed point, goes wrong (black) well before that, though a
// decoded picture within kMaximumImagePixels may be far longer (65500 x 1500 is a panorama, not a fault).
inline constexpr int kMaximumDrawableSide = 16384;

// The picture itself when it can be drawn; otherwise a copy shrunk by the smallest power of two that
// brings both sides within kMaximumDrawableSide, with the same orientation and scale. nullptr for
// nullptr, or when the copy cannot be made.
ImagePtr shrinkToDrawable(const ImagePtr& image);

// A JPEG or PNG file decoded at a size that can be drawn: a picture too long to draw shrinks while it
// is decoded, which costs a fraction of the memory. nullptr and *error as ImageFile::read says them.
ImagePtr readDrawableImage(const std::string& path, foundation::ErrorPtr* error = nullptr);

}  // namespace graphics
