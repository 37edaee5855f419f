#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "imaging/LSLens.h"
#include "platform/gpu/FilterInput.h"
#include "platform/gpu/FilterOutput.h"
#include "platform/gpu/FrameTime.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/PictureSource.h"
#include "platform/gpu/TextureUpload.h"

// A frame whose pixels all differ from their neighbours, the same in every run.
inline graphics::ImagePtr benchFrame(int w, int h) {
    auto image = graphics::Image::create(w, h, graphics::PixelFormat::RGBA);
    uint8_t* p = image->mutablePixels();
    for (size_t i = 0; i < size_t(w) * h * 4; ++i) p[i] = uint8_t(i * 7 + i / 4096);
    return image;
}

// A lens fed a picture as the camera feeds it, frame after frame: its texture at index 0, a new
// frame time each run, the output read back each time. With `tellLensTheSize` the lens learns the
// picture's size as its listener would, which the face lenses need for their geometry. With
// uploadEachFrame() every run uploads the picture's pixels again first, as a camera uploads each of
// its frames, so that the run costs what a frame through a peer's upload-filter-download costs.
class LensFeed {
public:
    LensFeed(std::shared_ptr<LSLens> lens, std::shared_ptr<gpu::PictureSource> picture, bool tellLensTheSize)
        : lens_(std::move(lens)), picture_(std::move(picture)) {
        first_ = lens_->sourceTarget();
        last_ = lens_->destinationTarget();
        if (tellLensTheSize) lens_->setInputSize(picture_->outputImageSize(), 0);
        if (last_) last_->prepareForImageCapture();
        lens_->processImage();
    }
    bool usable() const { return first_ && last_; }
    void uploadEachFrame(graphics::ImagePtr frame) { frame_ = std::move(frame); }
    std::string name() const { return lens_->className(); }
    void run() {
        gpu::GlQueue::shared().runSync([&] {
            first_->setInputSize(picture_->outputImageSize(), 0);
            first_->setInputTexture(frame_ ? gpu::uploadImage(frame_) : picture_->outputTexture(), 0);
            first_->newFrameReadyAtTime(gpu::FrameTime::at(time_ += 1.0 / 30), 0);
        });
        auto image = last_->newImageFromCurrentlyProcessedOutput();
        benchmark::DoNotOptimize(image->pixels());
    }
    double seconds = 0;

private:
    std::shared_ptr<LSLens> lens_;
    std::shared_ptr<gpu::PictureSource> picture_;
    std::shared_ptr<gpu::FilterInput> first_;
    std::shared_ptr<gpu::FilterOutput> last_;
    graphics::ImagePtr frame_;
    double time_ = 0;
};
