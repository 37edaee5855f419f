#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ui/controls/GridView.h"
#include "platform/ui/controls/ImageView.h"

namespace foundation {
class OperationQueue;
}
class AlbumCellLoadOperation;
class AlbumPlaceholderView;

// A photo in the album grid: a bordered thumbnail, a check mark while selected and a red glow while
// touched. Giving it a photo starts a thumbnail load on the queue every cell shares. A view, so
// main thread only, except that its load operation reads the path and detaches itself from the
// loading thread: the path and the operation are under mutex_.
class AlbumViewCell : public ui::GridViewCell {
    TN_OBJECT(AlbumViewCell, ui::GridViewCell);

public:
    static std::shared_ptr<AlbumViewCell> create(const graphics::Rect& frame);

    // Runs every cell's thumbnail loads, at most four at a time.
    static std::shared_ptr<foundation::OperationQueue> operationQueue();

    // The album file name shown; the load compares the path object itself, so keep this one.
    std::shared_ptr<const std::string> thumbImagePathObject() const;
    std::optional<std::string> thumbImagePath() const;
    // Stores the name and queues a load for it; the earlier load is left to run, and the thumbnail
    // stays until a new one arrives. Main thread.
    void setThumbImagePath(const std::optional<std::string>& path);
    // What a finished load found; nothing (an unreadable or missing photo) shows the placeholder.
    void setThumbImage(graphics::ImagePtr image);

    std::shared_ptr<AlbumCellLoadOperation> loadOperation() const;
    void finishLoadOperation(AlbumCellLoadOperation& operation);

    void setSelectedCell(bool selected);
    bool isSelectedCell() const { return selected_; }
    // The grid cell's touch highlight, shown as a red glow around the thumbnail.
    void setHighlighted(bool highlighted) override;

    const std::shared_ptr<ui::ImageView>& thumbImageView() const { return thumbImageView_; }
    const std::shared_ptr<ui::ImageView>& selectedView() const { return selectedView_; }
    const std::shared_ptr<AlbumPlaceholderView>& placeholderView() const { return placeholderView_; }

    void layoutSubviews() override;
    void updateSubviewsLayouts();

private:
    explicit AlbumViewCell(const graphics::Rect& frame);
    void setUp();

    std::shared_ptr<ui::ImageView> thumbImageView_;
    std::shared_ptr<ui::ImageView> selectedView_;
    std::shared_ptr<AlbumPlaceholderView> placeholderView_;
    mutable std::mutex mutex_;
    std::shared_ptr<const std::string> thumbImagePath_;
    std::shared_ptr<AlbumCellLoadOperation> loadOperation_;
    bool selected_ = false;
};
