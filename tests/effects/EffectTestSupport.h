#pragma once

#include <cmath>
#include <memory>

#include "imaging/LSLens.h"
#include "platform/gpu/PictureSource.h"
#include "tests/platform/gpu/GpuTestSupport.h"

namespace effects::test {

// GLSL's mod: the shaders' references must agree with it on negative operands, where std::fmod
// does not.
inline float glslMod(float x, float y) {
    return x - y * std::floor(x / y);
}

// Runs `image` through the lens as the camera screen does with a library picture: a picture
// source feeding the lens's first filter, read back from its last. The lens learns the picture's
// size as its listener would, so face geometry works in picture coordinates.
inline graphics::ImagePtr renderThroughLens(LSLens& lens, const graphics::ImagePtr& image) {
    auto picture = gpu::PictureSource::create(image);
    if (!picture) return nullptr;
    lens.setInputSize(picture->outputImageSize(), 0);
    auto first = lens.sourceTarget();
    auto last = lens.destinationTarget();
    if (!first || !last) return nullptr;
    picture->addTarget(first, 0);
    last->prepareForImageCapture();
    picture->synchronizedProcessImage();
    auto out = last->newImageFromCurrentlyProcessedOutput();
    picture->removeAllTargets();
    // A copy, so the fast read-back releases the filter for the next frame.
    auto copy = out ? out->convertedTo(graphics::PixelFormat::RGBA) : nullptr;
    last->deprepareForImageCapture();
    return copy ? copy : out;
}

// Texel centre of pixel (x, y) in texture coordinates.
inline float texel(int i, int n) {
    return (float(i) + 0.5f) / float(n);
}

}  // namespace effects::test
