#pragma once

#include <memory>

#include "platform/gpu/FrameTime.h"
#include "platform/gpu/Rotation.h"
#include "platform/graphics/Geometry.h"

namespace gpu {

class Texture;

// Anything a FilterOutput renders into: filters, views, and listeners such as a lens that only
// wants to learn the size and rotation of the frames. Sources call these on the GL queue, per
// texture index (0 for the first input, 1 for a second one).
class FilterInput {
public:
    virtual ~FilterInput() = default;

    virtual void newFrameReadyAtTime(FrameTime time, int textureIndex) = 0;
    // nullptr when the source that fed this index went away.
    virtual void setInputTexture(std::shared_ptr<Texture> texture, int textureIndex) = 0;
    // Size in pixels of the texture as stored, before the input rotation.
    virtual void setInputSize(graphics::Size size, int textureIndex) = 0;
    virtual void setInputRotation(Rotation rotation, int textureIndex) = 0;
    // The index a plain add uses.
    virtual int nextAvailableTextureIndex() const { return 0; }
    // True for a listener: a source that adds it with a plain add gives it size, rotation and
    // texture but never asks it to render.
    virtual bool shouldIgnoreUpdatesToThisTarget() const { return false; }
    // Sources skip targets that answer false.
    virtual bool enabled() const { return true; }
    // Zero: no limit.
    virtual graphics::Size maximumOutputSize() const { return {}; }
    virtual void endProcessing() {}
    // The source will free its output after the next frame.
    virtual void conserveMemoryForNextFrame() {}
};

}  // namespace gpu
