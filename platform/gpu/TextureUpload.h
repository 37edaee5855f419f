#pragma once

#include <memory>

#include "platform/gpu/Texture.h"
#include "platform/graphics/Image.h"

namespace gpu {

// The image itself when it fits the GL texture limit, else a copy scaled down to fit.
graphics::ImagePtr imageFittingTextureLimit(const graphics::ImagePtr& image);

// Uploads an image (straight RGBA, premultiplied RGBA/BGRA or BGRX, rows possibly padded) into a
// texture holding straight RGBA; BGRX comes out opaque whatever its fourth byte. With `mipmaps`
// the texture samples smoothly when drawn smaller. The image must fit the texture limit. Call on
// the GL queue. Camera frames and pictures both come through here.
std::shared_ptr<Texture> uploadImage(const graphics::ImagePtr& image, bool mipmaps = false);

}  // namespace gpu
