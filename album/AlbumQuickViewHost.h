#pragma once

#include <functional>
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

class AlbumQuickView;

// A screen that holds a quick view from its interface file (outlet "quickView") and carries out what
// its toolbar asks for the photo shown: share, open in, the Instagram hand-off, save to the photo
// library and delete, with their confirmation sheets, progress overlay and usage events. The album
// grid and the quick-view screen both are such screens; they differ in their sheets' tags and in what
// follows a deletion, which they say through the constructor and didDeleteShownPhoto().
// Main thread, except the save and delete jobs, which run on the progress overlay's worker thread with
// the path they were handed and touch no view, and the decode of a photo to share, which runs on the
// quick view's decode queue with its path alone and hands the picture back through the main queue.
class AlbumQuickViewHost : public ui::ViewController,
                           public AlbumQuickViewDelegate,
                           public ui::ActionSheetDelegate,
                           public ui::ProgressHudDelegate,
                           public services::DocumentInteractionControllerDelegate {
    TN_OBJECT(AlbumQuickViewHost, ui::ViewController);

public:
    ~AlbumQuickViewHost() override;

    void bindInterface(ui::InterfaceBinder& binder) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;
    bool shouldAutorotate() const override { return true; }
    uint32_t supportedInterfaceOrientations() const override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
    // The open quick view lays its photo out again whenever its size changed (the window was resized).
    void viewDidLayoutSubviews() override;

    void applicationWillEnterForeground();
    void applicationDidEnterBackground() {}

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

    // Answers the quick view's save and delete sheets.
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

    const std::shared_ptr<AlbumQuickView>& quickView() const { return quickView_; }
    const std::shared_ptr<ui::ProgressHud>& hud() const { return hud_; }
    const std::shared_ptr<services::DocumentInteractionController>& interactionController() const {
        return interactionController_;
    }

    static constexpr const char* kInstagramCaption = "#TWINKLENOOK";

protected:
    AlbumQuickViewHost(std::string interfaceName, int saveSheetTag, int deleteSheetTag);

    // Starts following the application's foreground and background notifications.
    void observeApplication();
    // For viewDidUnload: stops the observers and lets go of the quick view and of any overlay.
    void releaseQuickViewAndOverlay();

    // A confirmation sheet: "Delete" when destructive, else "Save to Camera Roll". The quick view's
    // buttons queue theirs on the main thread.
    void showSheet(int tag, bool destructive, bool queued);
    // Shows a new overlay over the screen and runs the job on its worker thread; the job gets the
    // screen while it still exists, and the screen's last hold goes back to the main thread.
    void runOnOverlay(ui::ProgressHudMode mode, const std::string& label,
                      std::function<void(AlbumQuickViewHost&)> job);
    // The system share sheet, else the sharing kit's (logged as the quick view's share when it is).
    void shareImage(const graphics::ImagePtr& image, bool fromQuickView);
    // Shares the photo of an album file, decoded off the main thread under the overlay; a photo that
    // cannot be read is said so.
    void shareFile(const std::string& fullPath, bool fromQuickView);
    // One photo into the photo library, blocking; an unreadable photo is reported like a failed copy.
    static bool copyIntoPhotoLibrary(const std::string& fullPath);

    // Marks a photo-library save in flight for the length of a scope: one mark, exactly one release,
    // however the save ends, whatever else is saving meanwhile.
    class SavingMark {
    public:
        SavingMark();
        ~SavingMark();
        SavingMark(const SavingMark&) = delete;
        SavingMark& operator=(const SavingMark&) = delete;
    };

    // The store's deletion of one album file: true when it went, or had gone already (another
    // program removed it), which to the user is the same; else the reason in *error.
    virtual bool deleteFile(const std::string& fullPath, foundation::ErrorPtr* error);
    // The "Error" alert with one "OK", queued on the main thread from whichever thread fails.
    static void showErrorAlert(const std::string& message);
    // After the shown photo's file went, on the worker thread, before the trash animation.
    virtual void didDeleteShownPhoto() {}

    std::weak_ptr<AlbumQuickViewHost> weakHost();

    std::shared_ptr<AlbumQuickView> quickView_;
    std::shared_ptr<ui::ProgressHud> hud_;
    std::shared_ptr<services::DocumentInteractionController> interactionController_;

private:
    // Sheets and menus started by the quick view's buttons are queued on the main thread even when
    // the touch arrives there.
    template <class Sheet>
    void showInView(const std::shared_ptr<Sheet>& sheet, bool queued);
    // Opens the controller's menu at the item, or closes the menu already open. Says so when no
    // application takes the photo.
    void toggleInteractionMenu(std::shared_ptr<services::DocumentInteractionController> controller,
                               const std::shared_ptr<ui::BarButtonItem>& sender, const char* event);

    const int saveSheetTag_;
    const int deleteSheetTag_;
    std::shared_ptr<foundation::ObserverToken> foregroundObserver_;
    std::shared_ptr<foundation::ObserverToken> backgroundObserver_;
    // The quick view's size at the last layout; none before the first.
    std::optional<graphics::Size> quickViewSize_;
};
