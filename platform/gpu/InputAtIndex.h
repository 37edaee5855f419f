#pragma once

#include <memory>

#include "platform/gpu/FilterInput.h"

namespace gpu {

// Stands for one input of a target: whatever index a source feeds it at, the target is fed at
// `textureIndex`. For a chain whose first filter keeps a picture of its own at index 0 while the
// camera, which always feeds index 0, belongs at index 1.
class InputAtIndex : public FilterInput {
public:
    static std::shared_ptr<InputAtIndex> create(std::shared_ptr<FilterInput> target, int textureIndex) {
        return std::shared_ptr<InputAtIndex>(new InputAtIndex(std::move(target), textureIndex));
    }

    const std::shared_ptr<FilterInput>& target() const { return target_; }

    void newFrameReadyAtTime(FrameTime time, int) override { target_->newFrameReadyAtTime(time, index_); }
    void setInputTexture(std::shared_ptr<Texture> texture, int) override {
        target_->setInputTexture(std::move(texture), index_);
    }
    void setInputSize(graphics::Size size, int) override { target_->setInputSize(size, index_); }
    void setInputRotation(Rotation rotation, int) override { target_->setInputRotation(rotation, index_); }
    bool enabled() const override { return target_->enabled(); }
    graphics::Size maximumOutputSize() const override { return target_->maximumOutputSize(); }
    void endProcessing() override { target_->endProcessing(); }
    void conserveMemoryForNextFrame() override { target_->conserveMemoryForNextFrame(); }

private:
    InputAtIndex(std::shared_ptr<FilterInput> target, int textureIndex)
        : target_(std::move(target)), index_(textureIndex) {}

    const std::shared_ptr<FilterInput> target_;
    const int index_;
};

}  // namespace gpu
