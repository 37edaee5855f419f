#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/gpu/FilterInput.h"
#include "platform/graphics/Image.h"

namespace gpu {

// Anything that renders frames into ordered targets. Target lists change on the GL queue (callable
// from any thread: the calls wait for the queue, or run inline on it), so a frame in flight always
// sees a whole list; other threads read a copy taken under mutex_.
class FilterOutput : public std::enable_shared_from_this<FilterOutput> {
public:
    virtual ~FilterOutput() = default;

    // Plain add: at the target's next available index; a listener becomes the one target to
    // ignore for updates.
    virtual void addTarget(const std::shared_ptr<FilterInput>& target);
    virtual void addTarget(const std::shared_ptr<FilterInput>& target, int textureIndex);
    virtual void removeTarget(const std::shared_ptr<FilterInput>& target);
    virtual void removeAllTargets();
    virtual std::vector<std::shared_ptr<FilterInput>> targets() const;
    // -1 when it is not a target.
    virtual int textureIndexOfTarget(const std::shared_ptr<FilterInput>& target) const;
    std::shared_ptr<FilterInput> targetToIgnoreForUpdates() const;

    // The last frame, or nullptr before the first one.
    virtual std::shared_ptr<Texture> outputTexture() const { return nullptr; }
    // Pixel size of outputTexture().
    virtual graphics::Size outputFrameSize() const { return {}; }

    // Keep the output for read-back, and stop keeping it.
    virtual void prepareForImageCapture() {}
    virtual void deprepareForImageCapture() {}
    // The current output as an image the caller owns (nullptr when there is none).
    virtual graphics::ImagePtr newImageFromCurrentlyProcessedOutput(
        graphics::ImageOrientation orientation = graphics::ImageOrientation::Up);
    // Whole-image filtering: runs `image` through this output (which must also be a FilterInput)
    // on a temporary picture and reads the result back.
    graphics::ImagePtr newImageByFilteringImage(
        const graphics::ImagePtr& image,
        graphics::ImageOrientation orientation = graphics::ImageOrientation::Up);

protected:
    FilterOutput() = default;
    // Called on the GL queue right after a target was added: gives it the current output.
    virtual void didAddTarget(const std::shared_ptr<FilterInput>& target, int textureIndex);
    // Snapshot for delivering a frame; call on the GL queue.
    std::vector<std::pair<std::shared_ptr<FilterInput>, int>> targetsWithIndices() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::shared_ptr<FilterInput>, int>> targets_;
    std::shared_ptr<FilterInput> targetToIgnoreForUpdates_;
};

}  // namespace gpu
