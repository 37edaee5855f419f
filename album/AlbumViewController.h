#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/CommonFilePath.h"
#include "platform/graphics/Image.h"
#include "platform/services/DocumentInteractionController.h"
#include "platform/ui/controllers/ActionSheet.h"
#include "platform/ui/controllers/ProgressHud.h"
#include "platform/ui/controllers/ViewController.h"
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
class AlbumViewController : public ui::ViewController,
                            public ui::GridViewDataSource,
                            public ui::GridViewActionDelegate,
                            public ui::ActionSheetDelegate,
                            public ui::ProgressHudDelegate,
                            public services::DocumentInteractionControllerDelegate {
    TN_OBJECT(AlbumViewController, ui::ViewController);

public:
    using FileList = std::vector<FileModDateEntry>;

    // What the screen needs of the full-screen viewer that lies over its grid. The viewer joins this
    // screen from its interface file; until it does, whoever holds both connects them here.
    struct QuickViewLink {
        std::function<void(const std::string& fullPath, const std::shared_ptr<ui::View>& from, bool animated)>
            show;
        std::function<std::optional<std::string>()> imageFullPath;
        // The full-resolution image of what is shown, or nothing while it is still being made.
        std::function<graphics::ImagePtr()> imageToShare;
        std::function<void(bool animated)> hide;
        std::function<void(bool animated)> trash;
        std::function<bool()> isHidden;
        std::function<void()> resetLayout;
    };

    // Loads the interface file "AlbumViewController".
    static std::shared_ptr<AlbumViewController> create();
    ~AlbumViewController() override;

    void setQuickViewLink(QuickViewLink link) { quickView_ = std::move(link); }

    // --- Screen ---
    void bindInterface(ui::InterfaceBinder& binder) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const override;
    uint32_t supportedInterfaceOrientations() const override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;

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

    // --- The viewer's actions ---
    void albumQuickViewDidAlphaViewTouched();
    void albumQuickViewShareButtonTouched();
    void albumQuickViewOpenInButtonTouched(ui::BarButtonItem& sender);
    void albumQuickViewOpenInstagramButtonTouched(ui::BarButtonItem& sender);
    void albumQuickViewSaveToCameraRollButtonTouched();
    void albumQuickViewDeleteButtonTouched();
    void albumQuickViewDidHide() {}

    // --- Workers (the progress overlay's thread) ---
    void saveToCameraRollWithFullPath(const std::optional<std::string>& fullPath);
    void saveSelectedItemsToCameraRoll();
    void deleteSelectedItem();
    void deleteSelectedItems();
    std::optional<std::string> selectedFullPath() const;

    // --- Grid ---
    int numberOfItemsInGridView(ui::GridView&) override;
    graphics::Size gridViewSizeForItemsInInterfaceOrientation(ui::GridView&, int orientation) override;
    std::shared_ptr<ui::GridViewCell> gridViewCellForItemAtIndex(ui::GridView&, int index) override;
    void gridViewDidTapOnItemAtIndex(ui::GridView&, int index) override;

    // --- Sheets, overlay, open-in menu, application ---
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
    void hudWasHidden(ui::ProgressHud& hud) override;
    void documentInteractionControllerWillBeginSendingToApplication(services::DocumentInteractionController&,
                                                                    const std::string& application) override;
    void documentInteractionControllerDidEndSendingToApplication(services::DocumentInteractionController&,
                                                                 const std::string& application) override;
    void documentInteractionControllerDidDismissOpenInMenu(services::DocumentInteractionController&) override;
    void documentInteractionControllerDidDismissOptionsMenu(
        services::DocumentInteractionController&) override;
    void applicationWillEnterForeground();
    void applicationDidEnterBackground() {}

    // Outlets, for the screen's own refreshes and for tests.
    const std::shared_ptr<ui::GridView>& gridView() const { return gridView_; }
    const std::shared_ptr<ui::Toolbar>& selectionModeBar() const { return selectionModeBar_; }
    const std::shared_ptr<ui::ProgressHud>& hud() const { return hud_; }
    const std::shared_ptr<services::DocumentInteractionController>& interactionController() const {
        return interactionController_;
    }

    static constexpr int kQuickViewSaveSheetTag = 8001;
    static constexpr int kSelectionSaveSheetTag = 8002;
    static constexpr int kQuickViewDeleteSheetTag = 9001;
    static constexpr int kSelectionDeleteSheetTag = 9002;
    static constexpr float kItemSide = 120;
    static constexpr const char* kInstagramCaption = "#TWINKLENOOK";

protected:
    AlbumViewController() : ui::ViewController("AlbumViewController") {}
    // The store's deletion of one album file; the batch delete calls it for each selected photo.
    virtual bool deleteFile(const std::string& fullPath);

private:
    std::shared_ptr<AlbumViewController> self();
    void refreshViews();
    void setFileList(std::optional<FileList> list);
    void setSelectedItems(FileList items);
    void showSheet(int tag, bool destructive, bool queued);
    void runOnOverlay(ui::ProgressHudMode mode, const std::string& label, std::function<void()> worker);
    void setOverlayProgress(float progress);
    void shareImage(const graphics::ImagePtr& image, bool fromQuickView);
    bool copyIntoPhotoLibrary(const std::string& fullPath);
    void startInteraction(std::shared_ptr<services::DocumentInteractionController> controller,
                          ui::BarButtonItem& sender, const char* event);
    void closeInteractionMenu();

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
    QuickViewLink quickView_;
    mutable std::mutex mutex_;
    std::optional<FileList> fileList_;
    std::atomic<bool> selectionMode_{false};
    FileList selectedItems_;
    std::shared_ptr<ui::Toolbar> selectionModeBar_;
    std::atomic<bool> isReloadingData_{false};
    std::shared_ptr<ui::ProgressHud> hud_;
    std::shared_ptr<services::DocumentInteractionController> interactionController_;
    std::shared_ptr<foundation::ObserverToken> foregroundObserver_;
    std::shared_ptr<foundation::ObserverToken> backgroundObserver_;
};
