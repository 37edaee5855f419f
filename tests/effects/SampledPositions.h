#pragma once

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "tests/platform/gpu/GpuTestSupport.h"

// Where a warp sampled its input, to a small fraction of a pixel, on frames of any size: a frame
// carries one axis's position in red coarsely (a ramp, good to a pixel) and in green finely (a
// triangle wave of period 8 whose corners sit on texel centres, so linear sampling keeps it
// exact); two renders, one per axis, give both coordinates of every output pixel.
namespace effects::test {

inline constexpr int kFinePeriod = 8;
inline constexpr float kFineLevelsPerTexel = 255.0f / (kFinePeriod / 2);

// A w × h frame (BGRX, as cameras deliver) that encodes the x position, or the y position when
// `down`.
inline graphics::ImagePtr positionFrame(int w, int h, bool down) {
    const int n = down ? h : w;
    const auto rgba = gpu::test::makeImage(w, h, [=](int x, int y) {
        const int i = down ? y : x;
        const int coarse = int(std::lround(255.0f * (float(i) + 0.5f) / float(n)));
        const int fine =
            int(std::lround(kFineLevelsPerTexel * float(std::abs(i % kFinePeriod - kFinePeriod / 2))));
        return gpu::test::Rgba{coarse, 255 - fine, 0, 255};
    });
    return rgba->convertedTo(graphics::PixelFormat::BGRX);
}

// The sample positions in two outputs of the position frames (RGBA), in input pixels with pixel
// i's centre at i + 0.5.
class SampledPositions {
public:
    SampledPositions(const graphics::Image& across, const graphics::Image& down, graphics::Size input)
        : width_(across.pixelWidth()), height_(across.pixelHeight()) {
        positions_.reserve(size_t(width_) * size_t(height_));
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                positions_.push_back({decode(gpu::test::pixelAt(across, x, y), int(input.width)),
                                      decode(gpu::test::pixelAt(down, x, y), int(input.height))});
    }

    int width() const { return width_; }
    int height() const { return height_; }
    graphics::Point at(int x, int y) const { return positions_[size_t(y) * size_t(width_) + size_t(x)]; }
    // How far from its own place output pixel (x, y) sampled, for an output as large as the input.
    graphics::Point displacement(int x, int y) const {
        const auto p = at(x, y);
        return {p.x - (float(x) + 0.5f), p.y - (float(y) + 0.5f)};
    }

private:
    // The fine value fixes the position within a half period, the coarse one which half period.
    static float decode(const gpu::test::Rgba& c, int n) {
        const float estimate = float(c.r) / 255.0f * float(n) - 0.5f;
        const float rise = float(255 - c.g) / kFineLevelsPerTexel;
        float best = estimate, bestGap = 1e9f;
        const int period = int(std::floor(estimate / kFinePeriod));
        for (int k = period - 1; k <= period + 1; ++k) {
            for (const float u : {float(k * kFinePeriod) + float(kFinePeriod / 2) - rise,
                                  float(k * kFinePeriod) + float(kFinePeriod / 2) + rise}) {
                if (std::fabs(u - estimate) < bestGap) bestGap = std::fabs(u - estimate), best = u;
            }
        }
        return best + 0.5f;
    }

    int width_ = 0, height_ = 0;
    std::vector<graphics::Point> positions_;
};

}  // namespace effects::test
