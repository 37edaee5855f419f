#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

class AlbumViewCell;

// Loads one grid thumbnail off the main thread: from the thumbnail cache, or else from the album
// file through the JPEG decoder's scaled decode, then cached. The image reaches the cell that asked
// for it, on the main thread, only while that cell still shows the same path object. The cell and
// path references are read on the loading thread and reset from the main thread, under mutex_.
class AlbumCellLoadOperation : public foundation::Operation {
public:
    static std::shared_ptr<AlbumCellLoadOperation> create(std::weak_ptr<AlbumViewCell> cell,
                                                          std::weak_ptr<const std::string> path);
    ~AlbumCellLoadOperation() override;

    // The thumbnail box in points, before the scale factor; zero until the album sets it.
    static void setResizeBounds(graphics::Size bounds);
    static graphics::Size resizeBounds();

    std::shared_ptr<AlbumViewCell> cell() const;
    void setCell(std::weak_ptr<AlbumViewCell> cell);
    std::shared_ptr<const std::string> path() const;

    // Detaches from the cell (telling it so) and forgets the path.
    void finish();

    // The photo at `fullPath` scaled to fit a box of `boxPixels` with its aspect ratio kept, at scale 1,
    // upright. Decodes a JPEG only as large as the box needs. Nothing, and *error when the file says why,
    // when the file cannot be read.
    static graphics::ImagePtr thumbnailOfFile(const std::string& fullPath, graphics::Size boxPixels,
                                              foundation::ErrorPtr* error = nullptr);

protected:
    void main() override;

private:
    AlbumCellLoadOperation(std::weak_ptr<AlbumViewCell> cell, std::weak_ptr<const std::string> path)
        : cell_(std::move(cell)), path_(std::move(path)) {}

    mutable std::mutex mutex_;
    std::weak_ptr<AlbumViewCell> cell_;
    std::weak_ptr<const std::string> path_;
};
