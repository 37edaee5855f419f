/*
 * Builds one album grid cell, keeps its thumbnail load current and lays out its thumbnail,
 * placeholder and check mark. create wraps the cell in a shared_ptr before setUp runs, because
 * setUp ends in setThumbImagePath and that calls shared_from_this. setThumbImagePath stores a
 * fresh path object and swaps in a new AlbumCellLoadOperation under mutex_, queuing it on the
 * shared queue. finishLoadOperation drops the cell's reference only when the operation passed in
 * is still the current one. layoutSubviews fits the thumbnail to the cell and pins the check mark
 * inside it.
 */
#include "album/AlbumViewCell.h"

#include <cmath>
#include <utility>

#include "album/AlbumCellLoadOperation.h"
#include "album/AlbumPlaceholderView.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/ProcessWide.h"
#include "platform/ui/core/ImageNamed.h"

namespace {

// Drawn around the thumbnail, white normally and green while the cell is selected.
constexpr float kBorderWidth = 3;
// Gap between the check mark and the thumbnail's right and bottom edges.
constexpr float kCheckInset = 7;
// The concurrency limit given to the shared thumbnail queue.
constexpr int kMaximumConcurrentLoads = 4;

}  // namespace

std::shared_ptr<AlbumViewCell> AlbumViewCell::create(const graphics::Rect& frame) {
    // The constructor is private, so the cell is wrapped here directly rather than through
    // make_shared.
    auto cell = std::shared_ptr<AlbumViewCell>(new AlbumViewCell(frame));
    // Must come after the wrapping: setUp reaches shared_from_this through setThumbImagePath.
    cell->setUp();
    return cell;
}

AlbumViewCell::AlbumViewCell(const graphics::Rect& frame) : ui::GridViewCell(frame) {}

std::shared_ptr<foundation::OperationQueue> AlbumViewCell::operationQueue() {
    // Built through processWide so that cells use one queue and one limit on concurrent loads.
    return foundation::processWide([] {
        auto q = foundation::OperationQueue::create("album-thumbnails");
        q->setMaxConcurrentOperationCount(kMaximumConcurrentLoads);
        return q;
    });
}

void AlbumViewCell::setUp() {
    // Behind the thumbnail's frame, so that the border and the check mark show over it.
    placeholderView_ = AlbumPlaceholderView::create(bounds());
    // Stays hidden until setThumbImage is given no image.
    placeholderView_->setHidden(true);
    addSubview(placeholderView_);

    thumbImageView_ = ui::ImageView::create(bounds());
    thumbImageView_->layer()->setBorderWidth(kBorderWidth);
    thumbImageView_->layer()->setBorderColor(graphics::Color::whiteColor());
    addSubview(thumbImageView_);

    // Made without a frame; updateSubviewsLayouts sizes it to its image.
    selectedView_ = ui::ImageView::create();
    selectedView_->setImage(ui::imageNamed("check_green.png"));
    selectedView_->setHidden(true);
    // A subview of the thumbnail rather than the cell, so it follows the fitted thumbnail and sits
    // inside its border.
    thumbImageView_->addSubview(selectedView_);

    // The cell starts with no path, and a load is still queued for the null path object.
    setThumbImagePath(std::nullopt);
}

std::shared_ptr<const std::string> AlbumViewCell::thumbImagePathObject() const {
    // Locked because the load operation reads the path from the loading thread.
    std::lock_guard lock(mutex_);
    return thumbImagePath_;
}

std::optional<std::string> AlbumViewCell::thumbImagePath() const {
    auto path = thumbImagePathObject();
    if (!path) return std::nullopt;
    // Copies the text out of the shared object.
    return *path;
}

void AlbumViewCell::setThumbImagePath(const std::optional<std::string>& path) {
    // A new object every time: a load matches the object it was made with, not equal text.
    auto object = path ? std::make_shared<const std::string>(*path) : nullptr;
    {
        std::lock_guard lock(mutex_);
        thumbImagePath_ = object;
    }
    // Works only because create put the cell under a shared_ptr.
    auto self = std::static_pointer_cast<AlbumViewCell>(shared_from_this());
    auto operation = AlbumCellLoadOperation::create(self, object);
    std::shared_ptr<AlbumCellLoadOperation> previous;
    {
        std::lock_guard lock(mutex_);
        // Swapped under the lock because finishLoadOperation compares and clears the same field
        // from the loading thread.
        previous = std::exchange(loadOperation_, operation);
    }
    // Let go of the earlier load outside the lock: its last release detaches it from this cell.
    previous.reset();
    // The earlier operation is not cancelled; it keeps running but no longer matches
    // loadOperation_.
    operationQueue()->addOperation(operation);
}

void AlbumViewCell::setThumbImage(graphics::ImagePtr image) {
    // A null image shows the placeholder, and a real one hides it.
    placeholderView_->setHidden(image != nullptr);
    thumbImageView_->setImage(std::move(image));
    // Layout is needed because the thumbnail's frame depends on the new image's aspect ratio.
    setNeedsLayout();
}

std::shared_ptr<AlbumCellLoadOperation> AlbumViewCell::loadOperation() const {
    std::lock_guard lock(mutex_);
    return loadOperation_;
}

void AlbumViewCell::finishLoadOperation(AlbumCellLoadOperation& operation) {
    std::shared_ptr<AlbumCellLoadOperation> released;
    {
        std::lock_guard lock(mutex_);
        // A load replaced by a later setThumbImagePath finds another operation here and changes
        // nothing.
        if (loadOperation_.get() != &operation) return;
        // Moved into a local so the release happens after the lock is left, as in
        // setThumbImagePath.
        released = std::move(loadOperation_);
    }
    // Breaks the operation's link back to this cell.
    operation.setCell({});
}

void AlbumViewCell::setSelectedCell(bool selected) {
    selected_ = selected;
    thumbImageView_->layer()->setBorderColor(selected ? graphics::Color::greenColor()
                                                      : graphics::Color::whiteColor());
    selectedView_->setHidden(!selected);
}

void AlbumViewCell::setHighlighted(bool highlighted) {
    ui::GridViewCell::setHighlighted(highlighted);
    auto layer = thumbImageView_->layer();
    if (highlighted) {
        layer->setShadowColor(graphics::Color::redColor());
        layer->setShadowRadius(5);
        layer->setShadowOpacity(1);
        layer->setShadowOffset(graphics::Size{0, 0});
    } else {
        // Only the opacity is reset; the colour, radius and offset are set again on the next
        // highlight.
        layer->setShadowOpacity(0);
    }
}

void AlbumViewCell::layoutSubviews() {
    ui::GridViewCell::layoutSubviews();
    updateSubviewsLayouts();
}

void AlbumViewCell::updateSubviewsLayouts() {
    placeholderView_->setFrame(bounds());
    // The thumbnail keeps its aspect ratio, fitted into the cell and centred; without one, its
    // border frames the placeholder.
    if (!thumbImageView_->image()) {
        // With no image, the bordered frame fills the cell only while the placeholder shows;
        // otherwise it keeps its last frame.
        if (!placeholderView_->isHidden()) thumbImageView_->setFrame(bounds());
    } else if (const auto& image = thumbImageView_->image()) {
        const graphics::Size box = bounds().size;
        const graphics::Size size = image->size();
        // Empty sizes are skipped so the ratios below never divide by zero.
        if (!box.isEmpty() && !size.isEmpty()) {
            float width, height;
            // Example: a 120×120 cell and a 400×300 image give 1 < 1.333, so the width is 120, the
            // height round(120·300/400) = 90, and the origin is (0, 15).
            if (box.width / box.height < size.width / size.height) {
                width = box.width;
                height = std::round(box.width * size.height / size.width);
            } else {
                height = box.height;
                width = std::round(box.height * size.width / size.height);
            }
            thumbImageView_->setFrame(graphics::Rect::make(
                std::round((box.width - width) / 2), std::round((box.height - height) / 2), width, height));
        }
    }
    // With no check image, the check mark gets a zero size.
    const graphics::Size check = selectedView_->image() ? selectedView_->image()->size() : graphics::Size{};
    const graphics::Rect thumb = thumbImageView_->bounds();
    // Example: a 120×90 thumbnail with a 20×20 check places it at (93, 63).
    selectedView_->setFrame(graphics::Rect::make(thumb.size.width - kCheckInset - check.width,
                                                 thumb.size.height - kCheckInset - check.height, check.width,
                                                 check.height));
}
