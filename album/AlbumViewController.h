#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "album/AlbumQuickViewHost.h"
#include "app/CommonFilePath.h"
#include "platform/ui/controls/GridView.h"

namespace ui {
class ActivityIndicatorView;
class BarButtonItem;
class Label;
class Toolbar;
}  // namespace ui

// The album: every photo newest first as a grid of thumbnails, a selection mode whose bottom bar
// saves, deletes, shares or opens the selected photos, and the full-screen viewer over the grid.
// Views are main thread only. The listing is read on a thread of its own and again on the
// progress overlay's worker, and the save and delete workers run there too: fileList and
// selectedItems are read and replaced whole under mutex_, the two flags are atomic; hud_ and
// interactionController_ belong to the main thread.
class AlbumViewController : public AlbumQuickViewHost,
                            public ui::GridViewDataSource,
                            public ui::GridViewActionDelegate {
    TN_OBJECT(AlbumViewController, AlbumQuickViewHost);

public:
    using FileList = std::vector<FileModDateEntry>;

    // Loads the interface file "AlbumViewController".
    static std::shared_ptr<AlbumViewController> create();
    ~AlbumViewController() override;

    // --- Screen ---
    void bindInterface(ui::InterfaceBinder& binder) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;

    // Reads the listing on the calling thread (any thread) and queues the refresh.
    void reloadData();
    // Queues the refresh of every view on the main thread.
    void updateViews();
    void updateTopToolbar();
    void updateSelectionModeBar();

    // --- Listing and selection (any thread) ---
    std::optional<FileList> fileList() const;
    FileList selectedItems() const;
    bool selectionMode() const { return selectionMode_.load(); }
    bool isReloadingData() const { return isReloadingData_.load(); }
    // Records count as equal when both the name and the modification date are.
    bool selectItem(const FileModDateEntry& item);
    bool deselectItem(const FileModDateEntry& item);
    bool isSelected(const FileModDateEntry& item) const;

    // --- Toolbar, selection bar and info control ---
    void selectionModeItemTouched();
    void selectionModeDoneItemTouched();
    void selectAllTouched();
    void deselectTouched();
    void closeItemTouched();
    void infoTouched();
    void selectionModeBarSaveToCameraRollTouched();
    void selectionModeBarDeleteTouched();
    void selectionModeBarShareTouched();
    void selectionModeBarOpenInTouched(ui::BarButtonItem& sender);

    // --- Workers (the progress overlay's thread) ---
    void saveSelectedItemsToCameraRoll();
    // Deletes the photo of the quick view (any thread).
    void deleteSelectedItem();
    void deleteSelectedItems();
    // The quick view's photo, read on the main thread.
    std::optional<std::string> selectedFullPath() const;

    // The selection bar's sheets; the quick view's go to the host.
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

    // --- Grid ---
    int numberOfItemsInGridView(ui::GridView&) override;
    graphics::Size gridViewSizeForItemsInInterfaceOrientation(ui::GridView&, int orientation) override;
    std::shared_ptr<ui::GridViewCell> gridViewCellForItemAtIndex(ui::GridView&, int index) override;
    void gridViewDidTapOnItemAtIndex(ui::GridView&, int index) override;

    // Outlets, for the screen's own refreshes and for tests.
    const std::shared_ptr<ui::GridView>& gridView() const { return gridView_; }
    const std::shared_ptr<ui::Toolbar>& selectionModeBar() const { return selectionModeBar_; }

    static constexpr int kQuickViewSaveSheetTag = 8001;
    static constexpr int kSelectionSaveSheetTag = 8002;
    static constexpr int kQuickViewDeleteSheetTag = 9001;
    static constexpr int kSelectionDeleteSheetTag = 9002;
    static constexpr float kItemSide = 120;

protected:
    AlbumViewController()
        : AlbumQuickViewHost("AlbumViewController", kQuickViewSaveSheetTag, kQuickViewDeleteSheetTag) {}
    // The listing is read again once the viewer's photo has gone.
    void didDeleteShownPhoto() override;

private:
    std::shared_ptr<AlbumViewController> self();
    void refreshViews();
    void setFileList(std::optional<FileList> list);
    void setSelectedItems(FileList items);
    void setOverlayProgress(float progress);

    bool firstAppearancePending_ = false;
    std::shared_ptr<ui::BarButtonItem> selectionModeBarShareItem_;
    std::shared_ptr<ui::BarButtonItem> selectionModeBarOpenInItem_;
    std::shared_ptr<ui::BarButtonItem> selectionModeBarSaveItem_;
    std::shared_ptr<ui::BarButtonItem> selectionModeBarDeleteItem_;
    std::shared_ptr<ui::ActivityIndicatorView> activityIndicatorView_;
    std::shared_ptr<ui::Toolbar> toolbar_;
    std::shared_ptr<ui::BarButtonItem> centerBarButtonItem_;
    std::shared_ptr<ui::View> toolbarShadowView_;
    std::shared_ptr<ui::View> emptyPhotoView_;
    std::shared_ptr<ui::Label> emptyPhotoLabelView_;
    std::shared_ptr<ui::GridView> gridView_;
    mutable std::mutex mutex_;
    std::optional<FileList> fileList_;
    std::atomic<bool> selectionMode_{false};
    FileList selectedItems_;
    std::shared_ptr<ui::Toolbar> selectionModeBar_;
    std::atomic<bool> isReloadingData_{false};
};
