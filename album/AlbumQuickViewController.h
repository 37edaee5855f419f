#pragma once

#include <memory>
#include <optional>
#include <string>

#include "album/AlbumQuickViewDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/services/DocumentInteractionController.h"
#include "platform/ui/controllers/ActionSheet.h"
#include "platform/ui/controllers/ProgressHud.h"
#include "platform/ui/controllers/ViewController.h"

namespace gpu {
class PictureSource;
}
class LSLens;

// The screen that shows the photo just taken, made from the interface file "AlbumQuickViewController":
// one quick view whose actions it carries out for that photo (share, open in, the Instagram hand-off,
// save to the photo library, delete). A background tap or a finished delete hides the quick view, and
// the screen then dismisses itself. Main thread, except the save and delete jobs, which run on the
// progress overlay's worker thread with the path they were handed and touch no view.
class AlbumQuickViewController : public ui::ViewController,
                                 public AlbumQuickViewDelegate,
                                 public ui::ActionSheetDelegate,
                                 public ui::ProgressHudDelegate,
                                 public services::DocumentInteractionControllerDelegate {
    TN_OBJECT(AlbumQuickViewController, ui::ViewController);

public:
    static std::shared_ptr<AlbumQuickViewController> create();
    ~AlbumQuickViewController() override;

    // The album file to show; set before the screen appears. Without one the screen shows the newest
    // photo of the album, the one the camera wrote last.
    const std::optional<std::string>& imageFullPath() const { return imageFullPath_; }
    void setImageFullPath(std::optional<std::string> path) { imageFullPath_ = std::move(path); }

    void bindInterface(ui::InterfaceBinder& binder) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;
    // Opens the file in the quick view; false when there is no photo to show.
    bool loadImageToShow();

    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;
    bool shouldAutorotate() const override { return true; }
    uint32_t supportedInterfaceOrientations() const override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;

    void applicationWillEnterForeground(const foundation::Notification& notification);
    void applicationDidEnterBackground(const foundation::Notification& notification);

    // The quick view's reports.
    void albumQuickViewDidAlphaViewTouched(AlbumQuickView& view) override;
    void albumQuickViewShareButtonTouched(AlbumQuickView& view,
                                          const std::shared_ptr<ui::BarButtonItem>& sender) override;
    void albumQuickViewOpenInButtonTouched(AlbumQuickView& view,
                                           const std::shared_ptr<ui::BarButtonItem>& sender) override;
    void albumQuickViewOpenInstagramButtonTouched(AlbumQuickView& view,
                                                  const std::shared_ptr<ui::BarButtonItem>& sender) override;
    void albumQuickViewSaveToCameraRollButtonTouched(
        AlbumQuickView& view, const std::shared_ptr<ui::BarButtonItem>& sender) override;
    void albumQuickViewDeleteButtonTouched(AlbumQuickView& view,
                                           const std::shared_ptr<ui::BarButtonItem>& sender) override;
    void albumQuickViewDidShow(AlbumQuickView& view) override;
    void albumQuickViewDidHide(AlbumQuickView& view) override;

    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
    void actionSheetCancel(ui::ActionSheet& sheet) override;
    void hudWasHidden(ui::ProgressHud& hud) override;

    void documentInteractionControllerDidDismissOptionsMenu(
        services::DocumentInteractionController& c) override;
    void documentInteractionControllerDidDismissOpenInMenu(
        services::DocumentInteractionController& c) override;
    void documentInteractionControllerWillBeginSendingToApplication(
        services::DocumentInteractionController& c, const std::string& application) override;
    void documentInteractionControllerDidEndSendingToApplication(services::DocumentInteractionController& c,
                                                                 const std::string& application) override;

    // The jobs of the progress overlay's worker thread. The delete job is handed the path the user
    // confirmed, read on the main thread, as the quick view is not to be read from another thread.
    void saveToCameraRollWithFullPath(const std::optional<std::string>& fullPath);
    void deleteSelectedFile(const std::optional<std::string>& fullPath);

    // Edit mode: no screen enters it.
    void editImage(graphics::ImagePtr image, std::shared_ptr<LSLens> lens);
    void loadButtonTouched();
    void loadEditImageViews();

    const std::shared_ptr<AlbumQuickView>& quickView() const { return quickView_; }
    const std::shared_ptr<ui::ProgressHud>& hud() const { return hud_; }
    const std::shared_ptr<services::DocumentInteractionController>& interactionController() const {
        return interactionController_;
    }
    bool isEditable() const { return editable_; }

    static constexpr int kSaveSheetTag = 7001;
    static constexpr int kDeleteSheetTag = 7002;
    static constexpr const char* kInstagramCaption = "#TWINKLENOOK";

protected:
    AlbumQuickViewController();

private:
    std::weak_ptr<AlbumQuickViewController> weakSelf();
    // Opens the controller's menu at the item, or closes the menu already open.
    void toggleInteractionMenu(std::shared_ptr<services::DocumentInteractionController> controller,
                               const std::shared_ptr<ui::BarButtonItem>& sender, const char* event);
    void showHud(bool animated);

    std::optional<std::string> imageFullPath_;
    graphics::ImagePtr sourceImage_;
    std::shared_ptr<LSLens> lens_;
    bool editable_ = false;
    std::shared_ptr<AlbumQuickView> quickView_;
    std::shared_ptr<gpu::PictureSource> sourcePicture_;
    std::shared_ptr<ui::ProgressHud> hud_;
    std::shared_ptr<services::DocumentInteractionController> interactionController_;
    std::shared_ptr<foundation::ObserverToken> foregroundObserver_;
    std::shared_ptr<foundation::ObserverToken> backgroundObserver_;
};
