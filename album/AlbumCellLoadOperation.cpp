#include "album/AlbumCellLoadOperation.h"

#include <algorithm>
#include <cmath>

#include "album/AlbumViewCell.h"
#include "album/CacheManager.h"
#include "app/Common.h"
#include "app/CommonFilePath.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/DrawableImage.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/ImageScaling.h"

namespace {

std::mutex gBoundsMutex;
graphics::Size gResizeBounds;

// Whole pixels of an extent that float rounding may have pushed a hair above an integer.
int wholePixels(float extent) {
    return std::max(1, int(std::ceil(extent - 1e-3f)));
}

}  // namespace

std::shared_ptr<AlbumCellLoadOperation> AlbumCellLoadOperation::create(
    std::weak_ptr<AlbumViewCell> cell, std::weak_ptr<const std::string> path) {
    return std::shared_ptr<AlbumCellLoadOperation>(
        new AlbumCellLoadOperation(std::move(cell), std::move(path)));
}

AlbumCellLoadOperation::~AlbumCellLoadOperation() {
    finish();
}

void AlbumCellLoadOperation::setResizeBounds(graphics::Size bounds) {
    std::lock_guard lock(gBoundsMutex);
    gResizeBounds = bounds;
}

graphics::Size AlbumCellLoadOperation::resizeBounds() {
    std::lock_guard lock(gBoundsMutex);
    return gResizeBounds;
}

std::shared_ptr<AlbumViewCell> AlbumCellLoadOperation::cell() const {
    std::lock_guard lock(mutex_);
    return cell_.lock();
}

void AlbumCellLoadOperation::setCell(std::weak_ptr<AlbumViewCell> cell) {
    std::lock_guard lock(mutex_);
    cell_ = std::move(cell);
}

std::shared_ptr<const std::string> AlbumCellLoadOperation::path() const {
    std::lock_guard lock(mutex_);
    return path_.lock();
}

void AlbumCellLoadOperation::finish() {
    std::shared_ptr<AlbumViewCell> cell;
    {
        std::lock_guard lock(mutex_);
        cell = cell_.lock();
        cell_.reset();
        path_.reset();
    }
    if (cell) {
        // The cell may drop its last reference to us; stay alive until we are done here.
        auto self = weak_from_this().lock();
        cell->finishLoadOperation(*this);
    }
}

graphics::ImagePtr AlbumCellLoadOperation::thumbnailOfFile(const std::string& fullPath,
                                                           graphics::Size boxPixels,
                                                           foundation::ErrorPtr* error) {
    if (boxPixels.isEmpty()) return nullptr;
    // One read serves both the size and the pixels, and holds no more of the file than its decoder needs.
    int width = 0, height = 0;
    const auto optionsFor = [&](const graphics::ImageInfo& info) {
        const graphics::Size shown = info.displayPixelSize();
        const float ratio = std::min(boxPixels.width / shown.width, boxPixels.height / shown.height);
        width = wholePixels(shown.width * ratio);
        height = wholePixels(shown.height * ratio);
        // Let the decoder shrink in the DCT as far as the box allows; it never goes below the long side
        // asked.
        graphics::DecodeOptions options;
        options.minimumLongSide = std::max(width, height);
        return options;
    };
    // A PNG does not shrink: one longer than can be drawn is brought within that first.
    const auto image =
        graphics::shrinkToDrawable(graphics::ImageFile::readWithOptionsFor(fullPath, optionsFor, error));
    if (!image) return nullptr;
    return graphics::resizeImage(*image, width, height, graphics::InterpolationQuality::Default);
}

void AlbumCellLoadOperation::main() {
    if (isCancelled()) return;
    const auto path = this->path();
    if (!path) return;

    auto cache = CacheManager::defaultManager();
    graphics::ImagePtr image = cache->cachedImageForKey(*path, kThumbCacheSubpath);
    if (!image) {
        const graphics::Size bounds = resizeBounds();
        const float scale = Common::preperedScale();
        const std::string fullPath = CommonFilePath::documentDirectory() + "/" + *path;
        // Taken before the read: a photo that changes while it is read is judged again next time.
        const auto version = CacheManager::versionOfFile(fullPath);
        if (version && !cache->hasFailedForKey(*path, kThumbCacheSubpath, *version)) {
            foundation::ErrorPtr error;
            image = thumbnailOfFile(fullPath, graphics::Size{bounds.width * scale, bounds.height * scale},
                                    &error);
            if (image) {
                cache->cacheImageOfFile(*image, *path, kThumbCacheSubpath, fullPath);
            } else if (error && error->code() != int(graphics::ImageErrorCode::Unreadable)) {
                // Damaged or too large, which only a new version of the photo can change; a file that
                // could not be read this time may be readable the next.
                cache->rememberFailureForKey(*path, kThumbCacheSubpath, *version);
            }
        }
    }
    if (isCancelled()) return;

    const auto cell = this->cell();
    if (cell && cell->thumbImagePathObject() == path) {
        auto self = std::static_pointer_cast<AlbumCellLoadOperation>(shared_from_this());
        foundation::dispatch::mainQueue().async([self, image, path] {
            // The cell may have been given another photo while this step waited for the main thread.
            if (auto cell = self->cell(); cell && cell->thumbImagePathObject() == path)
                cell->setThumbImage(image);
            self->finish();
        });
    } else {
        finish();
    }
}
