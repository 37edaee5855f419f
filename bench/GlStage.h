#pragma once

#include <GLES2/gl2.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "imaging/LSLookupLens.h"
#include "platform/gpu/ColorLookupFilter.h"
#include "platform/gpu/Filter.h"
#include "platform/gpu/FrameTime.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/PictureSource.h"

// One stage of a lens chain alone, fed a picture of the size it gets in the chain; a run renders it
// once and waits for the GL to finish, so that no stage's work spills into the next one's time.
class GlStage {
public:
    GlStage(std::string name, std::shared_ptr<gpu::Filter> filter, const graphics::ImagePtr& input)
        : name_(std::move(name)), filter_(std::move(filter)), picture_(gpu::PictureSource::create(input)) {}
    void run() {
        gpu::GlQueue::shared().runSync([&] {
            filter_->setInputSize(picture_->outputImageSize(), 0);
            filter_->setInputTexture(picture_->outputTexture(), 0);
            filter_->newFrameReadyAtTime(gpu::FrameTime::at(time_ += 1.0 / 30), 0);
            glFinish();
        });
    }
    const std::string& name() const { return name_; }
    double seconds = 0;

private:
    std::string name_;
    std::shared_ptr<gpu::Filter> filter_;
    std::shared_ptr<gpu::PictureSource> picture_;
    double time_ = 0;
};

// A colour lookup with the identity table already in place; the table's source stays alive in `keep`.
inline std::shared_ptr<gpu::Filter> identityLookupFilter(
    std::vector<std::shared_ptr<gpu::PictureSource>>& keep) {
    auto filter = gpu::ColorLookupFilter::create();
    auto lookup = gpu::PictureSource::create(LSLookupLens::identityLookupImage());
    lookup->addTarget(filter, 1);
    lookup->synchronizedProcessImage();
    keep.push_back(lookup);
    return filter;
}
