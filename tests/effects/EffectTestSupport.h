#pragma once

#include <cmath>
#include <functional>
#include <memory>

#include "effects/EffectFilter.h"
#include "imaging/LSLens.h"
#include "platform/gpu/PictureSource.h"
#include "tests/platform/gpu/GpuTestSupport.h"

namespace effects::test {

// GLSL's mod: the shaders' references must agree with it on negative operands, where std::fmod
// does not.
inline float glslMod(float x, float y) {
    return x - y * std::floor(x / y);
}

// A maker of filter F with its defaults, then `setUp` where given; nullptr when F does not build.
template <class F>
std::function<std::shared_ptr<gpu::ShaderFilter>()> made(std::function<void(F&)> setUp = nullptr) {
    return [setUp]() -> std::shared_ptr<gpu::ShaderFilter> {
        auto filter = F::create();
        if (filter && setUp) setUp(*filter);
        return filter;
    };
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

// A 600 × 800 picture and camera frames of the same size: both stand upright, so the lens's effect
// filter takes the same size ratio, one unit of c_normalize() as many pixels across as down.
inline void expectCameraFramesTakeThePicturesSizeRatio(const std::function<std::shared_ptr<LSLens>()>& make) {
    const auto input = gpu::test::makeImage(600, 800, [](int, int) {
        return gpu::test::Rgba{50, 50, 50, 255};
    });
    for (bool picture : {true, false}) {
        auto lens = make();
        SCOPED_TRACE(lens->className() + (picture ? " picture" : " camera"));
        lens->forcelyLoadLens();
        lens->setFlipSizeForRatio(picture);
        ASSERT_TRUE(renderThroughLens(*lens, input));
        auto filter = std::dynamic_pointer_cast<EffectFilter>(lens->singleFilter());
        ASSERT_TRUE(filter);
        EXPECT_FLOAT_EQ(filter->sizeRatio().x, 800.0f / 600);
        EXPECT_FLOAT_EQ(filter->sizeRatio().y, 1);
    }
}

}  // namespace effects::test
