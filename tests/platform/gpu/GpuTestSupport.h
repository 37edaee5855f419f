/*
 * Helpers shared by the GPU tests: a fixture that requires a live GL context, builders that turn a
 * per-pixel function into an image, a reader and a tolerant comparer for result pixels, and a
 * target that records every call a source makes on it. Tests build input with makeImage, run
 * filters, then compare with expectImageNear against CPU-computed colours.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/gpu/FilterInput.h"
#include "platform/gpu/GlQueue.h"
#include "platform/graphics/Image.h"

namespace gpu::test {

// Channels are plain ints from 0 to 255 so differences can go negative when compared; makeImage
// narrows them to bytes.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 255;
};

// Every GL test needs the real context: without one they fail, never skip.
class GlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(GlQueue::shared().hasContext()) << "no GL context: " << GlQueue::shared().contextError();
        // Set again in TearDown so a test that turns fast upload off cannot affect the next one.
        GlQueue::shared().setSupportsFastTextureUpload(true);
    }
    void TearDown() override { GlQueue::shared().setSupportsFastTextureUpload(true); }
};

inline graphics::ImagePtr makeImage(int w, int h, const std::function<Rgba(int, int)>& pixel) {
    auto image = graphics::Image::create(w, h, graphics::PixelFormat::RGBA);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgba c = pixel(x, y);
            // Rows are addressed through bytesPerRow since they may be padded; each pixel is four
            // bytes in R, G, B, A order.
            uint8_t* p = image->mutablePixels() + size_t(y) * image->bytesPerRow() + x * 4;
            p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = uint8_t(c.a);
        }
    }
    return image;
}

inline Rgba pixelAt(const graphics::Image& image, int x, int y) {
    // Images in another layout are converted to RGBA in a temporary on each call.
    auto rgba = image.format() == graphics::PixelFormat::RGBA
                    ? nullptr
                    : image.convertedTo(graphics::PixelFormat::RGBA);
    const graphics::Image& in = rgba ? *rgba : image;
    const uint8_t* p = in.pixels() + size_t(y) * in.bytesPerRow() + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Compares every pixel with a CPU reference, within `tolerance` levels per channel.
inline void expectImageNear(const graphics::Image& image, int w, int h,
                            const std::function<Rgba(int, int)>& expected, int tolerance = 2) {
    ASSERT_EQ(image.pixelWidth(), w);
    ASSERT_EQ(image.pixelHeight(), h);
    int failures = 0;
    // Stops after five mismatches so one bad image does not flood the log.
    for (int y = 0; y < h && failures < 5; ++y) {
        for (int x = 0; x < w && failures < 5; ++x) {
            const Rgba got = pixelAt(image, x, y), want = expected(x, y);
            // The tolerance is inclusive per channel: with 2, a wanted 200 passes for 198 to 202
            // and fails at 197.
            const bool ok = std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                            std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance;
            if (!ok) {
                ++failures;
                ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << got.r << "," << got.g << ","
                              << got.b << "," << got.a << " but should be " << want.r << "," << want.g << ","
                              << want.b << "," << want.a;
            }
        }
    }
}

// A target that only records what it is told.
class RecordingTarget : public FilterInput {
public:
    // A listener target reports that updates to it should be ignored.
    static std::shared_ptr<RecordingTarget> create(bool listener = false) {
        auto t = std::make_shared<RecordingTarget>();
        t->listener_ = listener;
        return t;
    }
    // Times and indices are kept per call, so tests can count frames and check which input slot
    // each came on.
    void newFrameReadyAtTime(FrameTime time, int index) override {
        frames.push_back(time);
        frameIndices.push_back(index);
    }
    void setInputTexture(std::shared_ptr<Texture> t, int) override { texture = std::move(t); }
    void setInputSize(graphics::Size s, int) override { size = s; }
    void setInputRotation(Rotation r, int) override { rotation = r; }
    // Lets a test choose the slot a source picks for a target added without an explicit index.
    int nextAvailableTextureIndex() const override { return nextIndex; }
    bool shouldIgnoreUpdatesToThisTarget() const override { return listener_; }

    std::vector<FrameTime> frames;
    std::vector<int> frameIndices;
    std::shared_ptr<Texture> texture;
    graphics::Size size;
    Rotation rotation = Rotation::None;
    int nextIndex = 0;

private:
    bool listener_ = false;
};

}  // namespace gpu::test
