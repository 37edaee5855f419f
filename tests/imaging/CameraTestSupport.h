#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "imaging/LSLens.h"
#include "platform/gpu/CameraSource.h"
#include "platform/gpu/ColorLookupFilter.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/PictureSource.h"
#include "platform/media/CameraDescriptor.h"

namespace camera_test {

// A lens over a colour lookup whose every entry is one colour, so a picture that went through it
// is that colour all over.
class SolidLookupLens : public LSLens {
    TN_OBJECT(SolidLookupLens, LSLens);

public:
    static std::shared_ptr<SolidLookupLens> create(uint8_t r = 255, uint8_t g = 0, uint8_t b = 0) {
        std::shared_ptr<SolidLookupLens> lens(new SolidLookupLens());
        lens->r_ = r, lens->g_ = g, lens->b_ = b;
        return lens;
    }
    void loadLens() override {
        auto lookup = graphics::Image::create(512, 512, graphics::PixelFormat::RGBA);
        for (int i = 0; i < 512 * 512; ++i) {
            uint8_t* p = lookup->mutablePixels() + size_t(i) * 4;
            p[0] = r_, p[1] = g_, p[2] = b_, p[3] = 255;
        }
        filter_ = gpu::ColorLookupFilter::create();
        lookupSource_ = gpu::PictureSource::create(lookup);
        lookupSource_->addTarget(filter_, 1);
        lookupSource_->synchronizedProcessImage();
        setSingleFilter(filter_);
    }
    // Every frame of the camera reaches the lens as a listener.
    bool enabled() const override { return true; }
    void setOrientation(int exif) override {
        LSLens::setOrientation(exif);
        ++orientationsReceived;
    }
    int orientationsReceived = 0;

protected:
    SolidLookupLens() = default;

private:
    uint8_t r_ = 0, g_ = 0, b_ = 0;
    std::shared_ptr<gpu::ColorLookupFilter> filter_;
    std::shared_ptr<gpu::PictureSource> lookupSource_;
};

// Counts the frames a camera is about to deliver.
class FrameCounter : public gpu::CameraSourceDelegate {
public:
    void willOutputSampleBuffer(const media::CameraFrame&) override {
        std::lock_guard lock(mutex_);
        ++frames_;
        cv_.notify_all();
    }
    // Waits for an event, never for a time: the bound only keeps a broken camera from hanging.
    bool waitFor(int count) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(20), [&] { return frames_ >= count; });
    }
    int frames() {
        std::lock_guard lock(mutex_);
        return frames_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    int frames_ = 0;
};

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gpu::GlQueue::shared().hasContext()) << gpu::GlQueue::shared().contextError();
        media::CameraSelection::setOption("test");
    }
    // A frame a stopped camera had already queued must not still be uploading when the process
    // exits and tears down what the upload uses.
    void TearDown() override { drainGl(); }
    static void drainGl() {
        gpu::GlQueue::shared().runSync([] {});
    }
};

}  // namespace camera_test
