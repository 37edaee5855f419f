#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "camera/LensesView.h"
#include "imaging/GPUPowerfulImageStillCamera.h"
#include "imaging/GPUPowerfulImageView.h"
#include "imaging/LSLens.h"
#include "imaging/LSLensCenter.h"
#include "imaging/SourceManager.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/gpu/FilterView.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/PictureSource.h"
#include "tests/imaging/CameraTestSupport.h"
#include "tests/imaging/LensPreviewTestSupport.h"

namespace lenses_testing {

inline std::shared_ptr<SourceManager> manager() {
    return SourceManager::defaultManager();
}
inline std::shared_ptr<GPUPowerfulImageStillCamera> camera() {
    return manager()->stillCamera();
}
inline void drainGl() {
    gpu::GlQueue::shared().runSync([] {});
}

inline bool contains(const std::vector<std::shared_ptr<gpu::FilterInput>>& targets,
                     const std::shared_ptr<gpu::FilterInput>& target) {
    return std::find(targets.begin(), targets.end(), target) != targets.end();
}

// The catalogue indices the camera feeds: a lens counts when both it (as listener) and its first
// filter are the camera's targets, and must not be half linked.
inline std::vector<std::size_t> attachedToCamera(const LensesView& grid) {
    drainGl();
    std::vector<std::size_t> attached;
    const auto targets = camera()->targets();
    for (std::size_t i = 0; i < grid.lenses().size(); ++i) {
        const auto& lens = grid.lenses()[i];
        const bool listener = contains(targets, lens);
        const bool fed = lens->isLoaded() && contains(targets, lens->sourceTarget());
        EXPECT_EQ(listener, fed) << lens->title();
        if (listener && fed) attached.push_back(i);
    }
    return attached;
}

inline std::vector<std::size_t> lensesOfPages(std::initializer_list<unsigned> pages, std::size_t count) {
    std::vector<std::size_t> indices;
    for (const unsigned page : pages)
        for (std::size_t i = page * 4; i < std::min<std::size_t>(count, page * 4 + 4); ++i)
            indices.push_back(i);
    return indices;
}

// Mean of |a - b| over the colour channels of two same-sized RGBA pictures.
inline double meanDifference(const graphics::Image& a, const graphics::Image& b) {
    EXPECT_EQ(a.pixelWidth(), b.pixelWidth());
    EXPECT_EQ(a.pixelHeight(), b.pixelHeight());
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return 255;
    double sum = 0;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        const uint8_t* pa = a.pixels() + y * a.bytesPerRow();
        const uint8_t* pb = b.pixels() + y * b.bytesPerRow();
        for (int x = 0; x < a.pixelWidth() * 4; ++x)
            if (x % 4 != 3) sum += std::abs(int(pa[x]) - int(pb[x]));
    }
    return sum / (double(a.pixelWidth()) * a.pixelHeight() * 3);
}

struct ColourStats {
    double r = 0, g = 0, b = 0;
    // The largest channel spread of any pixel: 0 for a picture in greys only.
    int maxSpread = 0;
};

inline ColourStats colourStats(const graphics::Image& image) {
    ColourStats stats;
    const double count = double(image.pixelWidth()) * image.pixelHeight();
    for (int y = 0; y < image.pixelHeight(); ++y) {
        const uint8_t* p = image.pixels() + y * image.bytesPerRow();
        for (int x = 0; x < image.pixelWidth(); ++x, p += 4) {
            stats.r += p[0] / count, stats.g += p[1] / count, stats.b += p[2] / count;
            stats.maxSpread = std::max(
                {stats.maxSpread, std::abs(p[0] - p[1]), std::abs(p[1] - p[2]), std::abs(p[0] - p[2])});
        }
    }
    return stats;
}

// What `lens` makes of `picture` when rendered at `processingSize` and shown in a view of
// `viewPixels`: the reference a preview is held to, made by a fresh duplicate of the lens.
inline graphics::ImagePtr throughLens(LSLens& lens, const graphics::ImagePtr& picture,
                                      graphics::Size processingSize, graphics::Size viewPixels) {
    auto twin = lens.duplicate();
    auto view = gpu::FilterView::create(viewPixels);
    auto source = gpu::PictureSource::create(picture);
    twin->forceProcessingAtSize(processingSize);
    source->addTarget(twin->sourceTarget(), 0);
    twin->destinationTarget()->addTarget(view, 0);
    source->synchronizedProcessImage();
    auto shown = view->snapshot();
    twin->unloadLens();
    return shown;
}

}  // namespace lenses_testing
