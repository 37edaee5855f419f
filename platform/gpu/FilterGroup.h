#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/gpu/Filter.h"

namespace gpu {

// Several filters that act as one: frames given to the group go to its initial filters, and
// targets of the group are targets of its terminal filter. Frames pass through on the GL queue;
// the lists of filters are set up on any thread and read under mutex_.
class FilterGroup : public Filter {
    TN_OBJECT(FilterGroup, Filter);

public:
    static std::shared_ptr<FilterGroup> create();

    void addFilter(const std::shared_ptr<Filter>& filter);
    std::shared_ptr<Filter> filterAtIndex(size_t index) const;
    size_t filterCount() const;
    std::vector<std::shared_ptr<Filter>> filters() const;
    void setInitialFilters(std::vector<std::shared_ptr<Filter>> filters);
    std::vector<std::shared_ptr<Filter>> initialFilters() const;
    void setTerminalFilter(std::shared_ptr<Filter> filter);
    std::shared_ptr<Filter> terminalFilter() const;

    // Input role, forwarded to every initial filter.
    void newFrameReadyAtTime(FrameTime time, int textureIndex) override;
    void setInputTexture(std::shared_ptr<Texture> texture, int textureIndex) override;
    void setInputSize(graphics::Size size, int textureIndex) override;
    void setInputRotation(Rotation rotation, int textureIndex) override;
    void endProcessing() override;
    void conserveMemoryForNextFrame() override;

    // Output role, forwarded to the terminal filter.
    void addTarget(const std::shared_ptr<FilterInput>& target) override;
    void addTarget(const std::shared_ptr<FilterInput>& target, int textureIndex) override;
    void removeTarget(const std::shared_ptr<FilterInput>& target) override;
    void removeAllTargets() override;
    std::vector<std::shared_ptr<FilterInput>> targets() const override;
    int textureIndexOfTarget(const std::shared_ptr<FilterInput>& target) const override;
    std::shared_ptr<Texture> outputTexture() const override;
    graphics::Size outputFrameSize() const override;
    void prepareForImageCapture() override;
    void deprepareForImageCapture() override;
    graphics::ImagePtr newImageFromCurrentlyProcessedOutput(
        graphics::ImageOrientation orientation = graphics::ImageOrientation::Up) override;

    // Every member renders at this size.
    void forceProcessingAtSize(graphics::Size size) override;
    // Frees the framebuffer of each member shader filter, in member order; other members are left alone.
    void destroyFilterFBO() override;

protected:
    FilterGroup() = default;

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Filter>> filters_;
    std::vector<std::shared_ptr<Filter>> initialFilters_;
    std::shared_ptr<Filter> terminalFilter_;
};

}  // namespace gpu
