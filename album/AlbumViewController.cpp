/*
 * Drives the album screen. viewDidLoad wires up the grid and starts reloadData on a detached
 * thread. reloadData replaces fileList_ with AlbumManager's listing and queues refreshViews, which
 * redraws the toolbar, grid, spinner, empty-photo view and selection bar on the main thread. The
 * grid callbacks work on copies returned by fileList() and selectedItems(), which are taken under
 * mutex_, so the listing can be replaced on another thread while the main thread draws from it.
 * The atomic selectionMode_ switches the top bar between the camera and Edit items and the Select
 * All or Deselect and Done items. It also decides whether a tap toggles a selection or opens the
 * quick view.
 */
#include "album/AlbumViewController.h"

#include <algorithm>
#include <thread>

#include "album/AlbumCellLoadOperation.h"
#include "album/AlbumManager.h"
#include "album/AlbumQuickView.h"
#include "album/AlbumViewCell.h"
#include "app/ShutterSound.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Thread.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/core/ImageNamed.h"

std::shared_ptr<AlbumViewController> AlbumViewController::create() {
    // Wrapped directly because the constructor is protected; self() relies on this shared
    // ownership.
    return std::shared_ptr<AlbumViewController>(new AlbumViewController());
}

AlbumViewController::~AlbumViewController() = default;

std::shared_ptr<AlbumViewController> AlbumViewController::self() {
    // Valid only for a controller made through create.
    return std::static_pointer_cast<AlbumViewController>(shared_from_this());
}

void AlbumViewController::bindInterface(ui::InterfaceBinder& binder) {
    AlbumQuickViewHost::bindInterface(binder);
    binder.outlet("selectionModeBarShareItem", selectionModeBarShareItem_);
    binder.outlet("selectionModeBarOpenInItem", selectionModeBarOpenInItem_);
    binder.outlet("selectionModeBarSaveItem", selectionModeBarSaveItem_);
    binder.outlet("selectionModeBarDeleteItem", selectionModeBarDeleteItem_);
    binder.outlet("activityIndicatorView", activityIndicatorView_);
    binder.outlet("toolbar", toolbar_);
    binder.outlet("centerBarButtonItem", centerBarButtonItem_);
    binder.outlet("toolbarShadowView", toolbarShadowView_);
    binder.outlet("emptyPhotoView", emptyPhotoView_);
    binder.outlet("emptyPhotoLabelView", emptyPhotoLabelView_);
    binder.outlet("gridView", gridView_);
    binder.outlet("selectionModeBar", selectionModeBar_);

    // Binds a named bar action to a member function that takes no sender.
    auto bar = [this, &binder](const char* name, void (AlbumViewController::*action)()) {
        binder.barAction(name, [this, action](ui::BarButtonItem&) { (this->*action)(); });
    };
    bar("selectionModeBarSaveToCameraRollTouched",
        &AlbumViewController::selectionModeBarSaveToCameraRollTouched);
    bar("selectionModeBarDeleteTouched", &AlbumViewController::selectionModeBarDeleteTouched);
    bar("selectionModeBarShareTouched", &AlbumViewController::selectionModeBarShareTouched);
    // Open-in needs the tapped item to anchor its menu, so it is bound with the sender.
    binder.barAction("selectionModeBarOpenInTouched",
                     [this](ui::BarButtonItem& sender) { selectionModeBarOpenInTouched(sender); });
    binder.action("infoTouched", [this](ui::Control&) { infoTouched(); });
}

void AlbumViewController::viewDidLoad() {
    // Thumbnail loads are resized to one grid item, kItemSide square.
    AlbumCellLoadOperation::setResizeBounds({kItemSide, kItemSide});
    setTitle(foundation::localizedString("Album"));
    if (centerBarButtonItem_) centerBarButtonItem_->setTitle(title());
    if (emptyPhotoLabelView_) emptyPhotoLabelView_->setText(foundation::localizedString("No Photos"));

    // Bar items are no views: name them so that tests and scripts find their buttons.
    const std::pair<const std::shared_ptr<ui::BarButtonItem>*, const char*> names[] = {
        {&selectionModeBarShareItem_, "selectionModeBarShareItem"},
        {&selectionModeBarOpenInItem_, "selectionModeBarOpenInItem"},
        {&selectionModeBarSaveItem_, "selectionModeBarSaveItem"},
        {&selectionModeBarDeleteItem_, "selectionModeBarDeleteItem"},
        {&centerBarButtonItem_, "centerBarButtonItem"}};
    // Outlets the interface file did not bind are skipped.
    for (const auto& [item, name] : names)
        if (*item) (*item)->setAccessibilityIdentifier(name);

    // The viewer grows out of the tapped thumbnail over a grid that turns with the device.
    if (quickView_) quickView_->setJustFlipSizeOnShow(true);
    if (gridView_) {
        gridView_->setItemSpacing(30);
        gridView_->setMinEdgeInsets({80, 10, 80, 10});
        gridView_->setCenterGrid(true);
        // The controller serves the grid as both delegate and data source, so the grid holds it
        // through shared pointers from self().
        gridView_->setActionDelegate(self());
        gridView_->setDataSource(self());
    }

    view()->setBackgroundPatternImage(ui::imageNamed("starring.png"));
    if (toolbarShadowView_) toolbarShadowView_->setBackgroundPatternImage(ui::imageNamed("nav_shadow.png"));
    if (toolbar_) toolbar_->setBackgroundImage(ui::imageNamed("nuvel_topbar_bg.png"));

    // Reads the listing off the main thread. The lambda holds a strong reference, so the
    // controller lives until reloadData returns. The thread is detached and nothing joins it.
    foundation::startThread([self = self()] { self->reloadData(); }).detach();
    // The status bar is shown only on the first appearance after the view loads.
    firstAppearancePending_ = true;
    observeApplication();
}

void AlbumViewController::viewWillAppear(bool animated) {
    auto& application = ui::Application::sharedApplication();
    application.setStatusBarStyle(ui::StatusBarStyle::BlackOpaque, animated);
    if (firstAppearancePending_) {
        application.setStatusBarHidden(false, ui::StatusBarAnimation::Slide);
        firstAppearancePending_ = false;
    }
}

void AlbumViewController::viewWillDisappear(bool) {
    // Thumbnails of a screen nobody sees are wasted work.
    AlbumViewCell::operationQueue()->cancelAllOperations();
}

void AlbumViewController::viewDidUnload() {
    // Any queued thumbnail loads are cancelled before the grid is released.
    AlbumViewCell::operationQueue()->cancelAllOperations();
    if (gridView_) {
        // The grid is detached from this controller before the outlets are dropped.
        gridView_->setActionDelegate({});
        gridView_->setDataSource({});
    }
    releaseQuickViewAndOverlay();
    selectionModeBarShareItem_.reset();
    selectionModeBarOpenInItem_.reset();
    selectionModeBarSaveItem_.reset();
    selectionModeBarDeleteItem_.reset();
    activityIndicatorView_.reset();
    toolbar_.reset();
    centerBarButtonItem_.reset();
    toolbarShadowView_.reset();
    emptyPhotoView_.reset();
    emptyPhotoLabelView_.reset();
    gridView_.reset();
    selectionModeBar_.reset();
}

// --- Listing ---

void AlbumViewController::reloadData() {
    // Set before the listing is read, so a refresh that runs meanwhile leaves the spinner and the
    // empty-photo view alone.
    isReloadingData_ = true;
    // The outlets belong to the main thread: the spinner is looked up there.
    std::weak_ptr<AlbumViewController> weak = self();
    // Waits until the main thread has started the spinner, so the spinner runs before the listing
    // is read.
    foundation::dispatch::mainQueue().sync([weak] {
        if (auto self = weak.lock(); self && self->activityIndicatorView_)
            self->activityIndicatorView_->startAnimating();
    });
    // The whole listing is replaced under mutex_.
    setFileList(AlbumManager::defaultManager()->list());
    // Cleared before updateViews, so the refresh it queues stops the spinner.
    isReloadingData_ = false;
    updateViews();
}

void AlbumViewController::updateViews() {
    std::weak_ptr<AlbumViewController> weak = self();
    foundation::dispatch::mainQueue().async([weak] {
        // Does nothing if the controller has gone by the time the main thread runs the block.
        if (auto self = weak.lock()) self->refreshViews();
    });
}

void AlbumViewController::refreshViews() {
    foundation::assertMainThread();
    updateTopToolbar();
    if (gridView_) gridView_->reloadData();
    // While a reload is running, the spinner keeps turning and the empty-photo view keeps its
    // state.
    if (!isReloadingData()) {
        if (activityIndicatorView_ && activityIndicatorView_->isAnimating())
            activityIndicatorView_->stopAnimating();
        const auto list = fileList();
        // The empty-photo view shows when there is no listing or the listing is empty.
        if (emptyPhotoView_) emptyPhotoView_->setHidden(list && !list->empty());
    }
    if (selectionMode())
        updateSelectionModeBar();
    else if (selectionModeBar_)
        selectionModeBar_->setHidden(true);
}

std::optional<AlbumViewController::FileList> AlbumViewController::fileList() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so callers can use it after the lock is released.
    return fileList_;
}

void AlbumViewController::setFileList(std::optional<FileList> list) {
    std::lock_guard lock(mutex_);
    fileList_ = std::move(list);
}

AlbumViewController::FileList AlbumViewController::selectedItems() const {
    std::lock_guard lock(mutex_);
    return selectedItems_;
}

void AlbumViewController::setSelectedItems(FileList items) {
    std::lock_guard lock(mutex_);
    selectedItems_ = std::move(items);
}

bool AlbumViewController::selectItem(const FileModDateEntry& item) {
    std::lock_guard lock(mutex_);
    // An entry that is already selected returns false and is left alone; a tap uses that result to
    // turn it into a deselect.
    if (std::find(selectedItems_.begin(), selectedItems_.end(), item) != selectedItems_.end()) return false;
    selectedItems_.push_back(item);
    return true;
}

bool AlbumViewController::deselectItem(const FileModDateEntry& item) {
    std::lock_guard lock(mutex_);
    // Removes every equal entry and returns true even when none was there.
    std::erase(selectedItems_, item);
    return true;
}

bool AlbumViewController::isSelected(const FileModDateEntry& item) const {
    std::lock_guard lock(mutex_);
    return std::find(selectedItems_.begin(), selectedItems_.end(), item) != selectedItems_.end();
}

// --- Bars ---

void AlbumViewController::updateTopToolbar() {
    foundation::assertMainThread();
    if (!toolbar_) return;
    std::weak_ptr<AlbumViewController> weak = self();
    // The callbacks hold only a weak reference, so a toolbar that outlives the controller calls
    // nothing.
    auto action = [weak](void (AlbumViewController::*method)()) {
        return [weak, method](ui::BarButtonItem&) {
            if (auto self = weak.lock()) ((*self).*method)();
        };
    };
    std::shared_ptr<ui::BarButtonItem> first, last;
    if (!selectionMode()) {
        first = ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::Camera,
                                                        action(&AlbumViewController::closeItemTouched));
        first->setStyle(ui::BarButtonItemStyle::Done);
        // The toolkit draws no symbols of its own: the camera item wears the application's icon.
        first->setImage(ui::imageNamed("btn_camera.png"));
        first->setAccessibilityIdentifier("closeItem");
        last = ui::BarButtonItem::createWithSystemItem(
            ui::BarButtonSystemItem::Edit, action(&AlbumViewController::selectionModeItemTouched));
        if (centerBarButtonItem_) centerBarButtonItem_->setTitle(title());
    } else {
        const auto list = fileList();
        const size_t listed = list ? list->size() : 0;
        const size_t selected = selectedItems().size();
        // Example: with 5 listed and 3 selected the bar offers Select All; with 5 of 5, or 0 of 0,
        // it offers Deselect.
        if (selected < listed) {
            first = ui::BarButtonItem::createWithTitle(foundation::localizedString("Select All"),
                                                       ui::BarButtonItemStyle::Bordered,
                                                       action(&AlbumViewController::selectAllTouched));
        } else {
            first = ui::BarButtonItem::createWithTitle(foundation::localizedString("Deselect"),
                                                       ui::BarButtonItemStyle::Bordered,
                                                       action(&AlbumViewController::deselectTouched));
        }
        last = ui::BarButtonItem::createWithSystemItem(
            ui::BarButtonSystemItem::Done, action(&AlbumViewController::selectionModeDoneItemTouched));
        if (centerBarButtonItem_) {
            // Titles for no photo, one photo or a count of photos.
            centerBarButtonItem_->setTitle(
                selected == 0   ? foundation::localizedString("Select Photos")
                : selected == 1 ? foundation::localizedString("1 Photo")
                                : foundation::format(foundation::localizedString("%u Photos"), selected));
        }
    }
    auto items = toolbar_->items();
    // A toolbar with no items is left unchanged. With a single item, front and back are the same
    // slot, so last wins.
    if (items.empty()) return;
    items.front() = first;
    items.back() = last;
    toolbar_->setItems(std::move(items));
}

void AlbumViewController::updateSelectionModeBar() {
    foundation::assertMainThread();
    if (!selectionModeBar_) return;
    if (!selectionMode()) {
        selectionModeBar_->setHidden(true);
        return;
    }
    selectionModeBar_->setHidden(false);
    const size_t selected = selectedItems().size();
    // Share and open-in need exactly one photo; save and delete need at least one.
    for (const auto& item : {selectionModeBarShareItem_, selectionModeBarOpenInItem_})
        if (item) item->setEnabled(selected == 1);
    for (const auto& item : {selectionModeBarSaveItem_, selectionModeBarDeleteItem_})
        if (item) item->setEnabled(selected >= 1);
}

void AlbumViewController::selectionModeItemTouched() {
    // Only the bars are refreshed; the grid keeps its cells until the next tap or reload.
    selectionMode_ = true;
    std::weak_ptr<AlbumViewController> weak = self();
    foundation::dispatch::mainQueue().async([weak] {
        if (auto self = weak.lock()) {
            self->updateTopToolbar();
            self->updateSelectionModeBar();
        }
    });
}

void AlbumViewController::selectionModeDoneItemTouched() {
    selectionMode_ = false;
    // The selection is cleared, and the reload in updateViews redraws every cell without its check
    // mark.
    setSelectedItems({});
    updateViews();
}

void AlbumViewController::selectAllTouched() {
    // Selects every listed photo, or nothing when there is no listing.
    setSelectedItems(fileList().value_or(FileList{}));
    updateViews();
}

void AlbumViewController::deselectTouched() {
    setSelectedItems({});
    updateViews();
}

void AlbumViewController::closeItemTouched() {
    dismissViewController(true);
    ShutterSound::sharedInstance()->playTouchDown();
}

void AlbumViewController::infoTouched() {
    // Made by name: the info screen stands on its own and this screen only opens it.
    auto info = foundation::ClassRegistry::shared().make<ui::ViewController>("InfoViewController");
    // A null result from the registry leaves the screen as it is.
    if (!info) return;
    info->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    info->setModalTransitionStyle(ui::ModalTransitionStyle::FlipHorizontal);
    // The navigation controller is what is presented, so it gets the same form-sheet and flip
    // styles.
    auto navigation = ui::NavigationController::create(info);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    navigation->setModalTransitionStyle(ui::ModalTransitionStyle::FlipHorizontal);
    std::weak_ptr<AlbumViewController> weak = self();
    // Presented on a later turn of the main queue, and only if the controller still exists.
    foundation::dispatch::mainQueue().async([weak, navigation] {
        if (auto self = weak.lock()) self->presentViewController(navigation, true);
    });
}

// --- Grid ---

int AlbumViewController::numberOfItemsInGridView(ui::GridView&) {
    const auto list = fileList();
    return list ? int(list->size()) : 0;
}

graphics::Size AlbumViewController::gridViewSizeForItemsInInterfaceOrientation(ui::GridView&, int) {
    return {kItemSide, kItemSide};
}

std::shared_ptr<ui::GridViewCell> AlbumViewController::gridViewCellForItemAtIndex(ui::GridView& grid,
                                                                                  int index) {
    const auto list = fileList();
    // Returns no cell when there is no listing or the index is out of range.
    if (!list || index < 0 || index >= int(list->size())) return nullptr;
    const FileModDateEntry& item = (*list)[size_t(index)];
    // A reused cell that is not an AlbumViewCell casts to null, and a new cell is made instead.
    auto cell = std::dynamic_pointer_cast<AlbumViewCell>(grid.dequeueReusableCell());
    if (!cell) {
        // New cells are sized for the current orientation, always kItemSide square.
        const int orientation = int(ui::Application::sharedApplication().statusBarOrientation());
        const graphics::Size size = gridViewSizeForItemsInInterfaceOrientation(grid, orientation);
        cell = AlbumViewCell::create(graphics::Rect::make(0, 0, size.width, size.height));
    }
    // Every cell handed out, reused or new, queues a fresh thumbnail load.
    cell->setThumbImagePath(item.path);
    // The check mark shows only in selection mode.
    cell->setSelectedCell(selectionMode() && isSelected(item));
    return cell;
}

void AlbumViewController::gridViewDidTapOnItemAtIndex(ui::GridView& grid, int index) {
    const auto list = fileList();
    if (!list || index < 0 || index >= int(list->size())) return;
    const FileModDateEntry item = (*list)[size_t(index)];
    if (selectionMode()) {
        // Toggles the photo: it is selected, or deselected if it was selected already.
        if (!selectItem(item)) deselectItem(item);
        std::weak_ptr<AlbumViewController> weak = self();
        foundation::dispatch::mainQueue().async([weak, index] {
            auto self = weak.lock();
            if (!self) return;
            // Only the tapped cell is reloaded, which redraws its check mark.
            if (self->gridView_) self->gridView_->reloadObjectAtIndex(index, false);
            self->updateTopToolbar();
            self->updateSelectionModeBar();
        });
        return;
    }
    // Null when the cell is not on screen; the quick view then opens with no thumbnail to grow
    // from.
    auto cell = std::dynamic_pointer_cast<AlbumViewCell>(grid.cellForItemAtIndex(index));
    // The full path joins the document directory and the listing's relative path.
    if (quickView_)
        quickView_->showWithImageFullPath(CommonFilePath::documentDirectory() + "/" + item.path,
                                          cell ? cell->thumbImageView() : nullptr, true);
}
