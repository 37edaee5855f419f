// What the album does with its photos: the selection bar's save, delete, share and open-in, and the
// actions of the viewer over the grid.
#include <algorithm>

#include "album/AlbumManager.h"
#include "album/AlbumViewController.h"
#include "album/OpenInHelper.h"
#include "app/CommonUI.h"
#include "app/Setting.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/graphics/ImageFile.h"
#include "platform/services/DialogPresenter.h"
#include "platform/services/ShareActionSheet.h"
#include "platform/services/ShareItem.h"
#include "platform/services/SharingKit.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/controls/BarButtonItem.h"

namespace {

std::string fullPathOf(const FileModDateEntry& item) {
    return CommonFilePath::documentDirectory() + "/" + item.path;
}

void runSynchronouslyOnMainQueue(const std::function<void()>& work) {
    if (foundation::dispatch::isMainThread())
        work();
    else
        foundation::dispatch::mainQueue().sync(work);
}

void logEvent(const char* name) {
    services::UsageAnalytics::shared().logEvent(name);
}

// The save holds the flag for exactly as long as it runs, whatever else is saving meanwhile.
class SavingScope {
public:
    SavingScope() { Setting::sharedInstance()->setIsSaving(true); }
    ~SavingScope() { Setting::sharedInstance()->setIsSaving(false); }
    SavingScope(const SavingScope&) = delete;
    SavingScope& operator=(const SavingScope&) = delete;
};

}  // namespace

// --- Sheets and the overlay ---

void AlbumViewController::selectionModeBarSaveToCameraRollTouched() {
    showSheet(kSelectionSaveSheetTag, false, false);
}

void AlbumViewController::selectionModeBarDeleteTouched() {
    showSheet(kSelectionDeleteSheetTag, true, false);
}

void AlbumViewController::albumQuickViewSaveToCameraRollButtonTouched() {
    logEvent("QuickView Save");
    showSheet(kQuickViewSaveSheetTag, false, true);
}

void AlbumViewController::albumQuickViewDeleteButtonTouched() {
    logEvent("QuickView Delete");
    showSheet(kQuickViewDeleteSheetTag, true, true);
}

void AlbumViewController::showSheet(int tag, bool destructive, bool queued) {
    const std::string cancel = foundation::localizedString("Cancel");
    auto sheet = destructive
                     ? ui::ActionSheet::create({}, self(), cancel, foundation::localizedString("Delete"), {})
                     : ui::ActionSheet::create({}, self(), cancel, {},
                                               {foundation::localizedString("Save to Camera Roll")});
    sheet->setTag(tag);
    if (!queued) {
        sheet->showInView(view());
        return;
    }
    std::weak_ptr<AlbumViewController> weak = self();
    foundation::dispatch::mainQueue().async([weak, sheet] {
        if (auto self = weak.lock()) sheet->showInView(self->view());
    });
}

void AlbumViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    if (index == sheet.cancelButtonIndex()) return;
    auto self = this->self();
    const std::string saving = foundation::localizedString("Saving...");
    switch (sheet.tag()) {
        case kQuickViewSaveSheetTag: {
            const auto path = quickView_.imageFullPath ? quickView_.imageFullPath() : std::nullopt;
            if (!path) return;
            runOnOverlay(ui::ProgressHudMode::Indeterminate, saving,
                         [self, path] { self->saveToCameraRollWithFullPath(path); });
            return;
        }
        case kSelectionSaveSheetTag:
            runOnOverlay(ui::ProgressHudMode::AnnularDeterminate, saving,
                         [self] { self->saveSelectedItemsToCameraRoll(); });
            return;
        case kQuickViewDeleteSheetTag:
            if (index != sheet.destructiveButtonIndex()) return;
            runOnOverlay(ui::ProgressHudMode::Indeterminate, {}, [self] { self->deleteSelectedItem(); });
            return;
        case kSelectionDeleteSheetTag:
            if (index != sheet.destructiveButtonIndex()) return;
            runOnOverlay(ui::ProgressHudMode::AnnularDeterminate, foundation::localizedString("Deleting..."),
                         [self] { self->deleteSelectedItems(); });
            return;
        default:
            return;
    }
}

void AlbumViewController::runOnOverlay(ui::ProgressHudMode mode, const std::string& label,
                                       std::function<void()> worker) {
    foundation::assertMainThread();
    hud_ = ui::ProgressHud::showHUDAddedTo(view(), true);
    hud_->setMode(mode);
    hud_->setLabelText(label);
    hud_->setDelegate(self());
    hud_->showWhileExecuting(std::move(worker), true);
}

void AlbumViewController::setOverlayProgress(float progress) {
    // The overlay may be gone (the application came back to the foreground): the work goes on unseen.
    std::weak_ptr<AlbumViewController> weak = self();
    foundation::dispatch::mainQueue().async([weak, progress] {
        if (auto self = weak.lock(); self && self->hud_) self->hud_->setProgress(progress);
    });
}

void AlbumViewController::hudWasHidden(ui::ProgressHud& hud) {
    hud.setDelegate({});
    hud.removeFromSuperview();
    // Only the overlay that ended: a newer one may already have taken its place.
    if (hud_.get() == &hud) hud_.reset();
}

void AlbumViewController::applicationWillEnterForeground() {
    runSynchronouslyOnMainQueue([this] {
        if (hud_) hud_->hide(true);
    });
}

// --- Workers ---

bool AlbumViewController::copyIntoPhotoLibrary(const std::string& fullPath) {
    // A photo that cannot be read (cut short, emptied, damaged) is a failed copy too, and the user
    // hears of it as of any other; the store alone would pass over it in silence.
    auto image = graphics::ImageFile::read(fullPath);
    if (!image) {
        foundation::dispatch::mainQueue().async([] {
            if (auto presenter = services::DialogPresenter::current())
                presenter->showAlert(foundation::localizedString("Error"),
                                     foundation::localizedString("The photo cannot be read."),
                                     foundation::localizedString("OK"));
        });
        return false;
    }
    return AlbumManager::defaultManager()->saveToCameraRollWithImage(image);
}

void AlbumViewController::saveToCameraRollWithFullPath(const std::optional<std::string>& fullPath) {
    const SavingScope saving;
    if (fullPath) copyIntoPhotoLibrary(*fullPath);
}

void AlbumViewController::saveSelectedItemsToCameraRoll() {
    // The selection as it was when the user confirmed: once the overlay has gone the user may change
    // it while the copies still run.
    const FileList items = selectedItems();
    const size_t count = items.size();
    if (count == 0) return;
    const SavingScope saving;
    for (size_t i = 0; i < count; ++i) {
        setOverlayProgress(float(i + 1) / float(count));
        if (!items[i].path.empty()) copyIntoPhotoLibrary(fullPathOf(items[i]));
    }
}

bool AlbumViewController::deleteFile(const std::string& fullPath) {
    return AlbumManager::defaultManager()->deleteFile(fullPath);
}

void AlbumViewController::deleteSelectedItems() {
    const FileList items = selectedItems();
    const size_t count = items.size();
    if (count == 0) return;
    FileList removed;
    for (size_t k = 0; k < count; ++k) {
        setOverlayProgress(float(k + 1) / float(count));
        if (deleteFile(fullPathOf(items[k]))) removed.push_back(items[k]);
    }
    // Only what went: the listing and the selection may have changed while the files were removed.
    {
        std::lock_guard lock(mutex_);
        auto gone = [&](const FileModDateEntry& e) {
            return std::any_of(removed.begin(), removed.end(), [&](const FileModDateEntry& r) {
                return r.path == e.path && r.lastModDate == e.lastModDate;
            });
        };
        if (fileList_) std::erase_if(*fileList_, gone);
        std::erase_if(selectedItems_, gone);
    }
    updateViews();
}

std::optional<std::string> AlbumViewController::selectedFullPath() const {
    std::optional<std::string> path;
    runSynchronouslyOnMainQueue([&] {
        if (quickView_.imageFullPath) path = quickView_.imageFullPath();
    });
    return path;
}

void AlbumViewController::deleteSelectedItem() {
    const auto path = selectedFullPath();
    if (!path || !deleteFile(*path)) return;
    reloadData();
    std::weak_ptr<AlbumViewController> weak = self();
    foundation::dispatch::mainQueue().async([weak] {
        if (auto self = weak.lock(); self && self->quickView_.trash) self->quickView_.trash(true);
    });
}

// --- Sharing ---

void AlbumViewController::selectionModeBarShareTouched() {
    const FileList items = selectedItems();
    if (items.size() != 1) return;
    auto image = graphics::ImageFile::read(fullPathOf(items.front()));
    if (!image) return;
    shareImage(image, false);
}

void AlbumViewController::albumQuickViewShareButtonTouched() {
    auto image = quickView_.imageToShare ? quickView_.imageToShare() : nullptr;
    // While a large photo's preview is still being made the viewer has no image yet: the file has it.
    if (!image && quickView_.imageFullPath) {
        if (const auto path = quickView_.imageFullPath()) image = graphics::ImageFile::read(*path);
    }
    if (!image) return;
    shareImage(image, true);
}

void AlbumViewController::shareImage(const graphics::ImagePtr& image, bool fromQuickView) {
    if (CommonUI::showActivityViewControllerWithItems({image}, self())) return;
    auto sheet =
        services::ShareActionSheet::actionSheetForItem(services::ShareItem::itemWithImage(image, {}));
    services::SharingKit::setRootViewController(self());
    if (!fromQuickView) {
        sheet->showInView(view());
        return;
    }
    std::weak_ptr<AlbumViewController> weak = self();
    foundation::dispatch::mainQueue().async([weak, sheet] {
        if (auto self = weak.lock()) sheet->showInView(self->view());
    });
    logEvent("QuickView Share");
}

// --- Open in another application ---

void AlbumViewController::selectionModeBarOpenInTouched(ui::BarButtonItem& sender) {
    if (interactionController_) {
        interactionController_->dismissMenu(true);
        interactionController_.reset();
        return;
    }
    const FileList items = selectedItems();
    if (items.size() != 1) return;
    interactionController_ = OpenInHelper::photoInteractionControllerWithPath(fullPathOf(items.front()));
    if (!interactionController_) return;
    interactionController_->setDelegate(self());
    interactionController_->presentOpenInMenu(sender.view(), true);
}

void AlbumViewController::albumQuickViewOpenInButtonTouched(ui::BarButtonItem& sender) {
    if (interactionController_) {
        closeInteractionMenu();
        return;
    }
    const auto path = quickView_.imageFullPath ? quickView_.imageFullPath() : std::nullopt;
    startInteraction(OpenInHelper::photoInteractionControllerWithPath(path), sender, "QuickView Open In");
}

void AlbumViewController::albumQuickViewOpenInstagramButtonTouched(ui::BarButtonItem& sender) {
    if (interactionController_) {
        closeInteractionMenu();
        return;
    }
    const auto path = quickView_.imageFullPath ? quickView_.imageFullPath() : std::nullopt;
    startInteraction(
        OpenInHelper::photoInteractionControllerInstagramSupportedWithPath(path, kInstagramCaption), sender,
        "QuickView Instagram");
}

void AlbumViewController::closeInteractionMenu() {
    std::weak_ptr<AlbumViewController> weak = self();
    foundation::dispatch::mainQueue().async([weak] {
        auto self = weak.lock();
        if (!self || !self->interactionController_) return;
        self->interactionController_->dismissMenu(true);
        self->interactionController_.reset();
    });
}

void AlbumViewController::startInteraction(
    std::shared_ptr<services::DocumentInteractionController> controller, ui::BarButtonItem& sender,
    const char* event) {
    if (!controller) return;
    interactionController_ = controller;
    controller->setDelegate(self());
    std::weak_ptr<ui::View> anchor = sender.view();
    foundation::dispatch::mainQueue().async(
        [controller, anchor] { controller->presentOpenInMenu(anchor.lock(), true); });
    logEvent(event);
}

void AlbumViewController::documentInteractionControllerDidDismissOpenInMenu(
    services::DocumentInteractionController& controller) {
    controller.setDelegate({});
    interactionController_.reset();
}

void AlbumViewController::documentInteractionControllerDidDismissOptionsMenu(
    services::DocumentInteractionController& controller) {
    controller.setDelegate({});
    interactionController_.reset();
}

void AlbumViewController::documentInteractionControllerWillBeginSendingToApplication(
    services::DocumentInteractionController& controller, const std::string& application) {
    if (!OpenInHelper::willSendInstagram(application)) return;
    runSynchronouslyOnMainQueue([this] {
        hud_ = ui::ProgressHud::showHUDAddedTo(view(), true);
        hud_->setDelegate(self());
    });
    OpenInHelper::prepareSendToInstagram(controller);
}

void AlbumViewController::documentInteractionControllerDidEndSendingToApplication(
    services::DocumentInteractionController&, const std::string& application) {
    // On a desktop the other application opens beside this one, which never goes to the background
    // and so never comes back to the foreground: the hand-off overlay would hold every touch.
    if (!OpenInHelper::willSendInstagram(application)) return;
    runSynchronouslyOnMainQueue([this] {
        if (hud_ && !hud_->isRunningTask()) hud_->hide(true);
    });
}

void AlbumViewController::albumQuickViewDidAlphaViewTouched() {
    std::weak_ptr<AlbumViewController> weak = self();
    foundation::dispatch::mainQueue().async([weak] {
        if (auto self = weak.lock(); self && self->quickView_.hide) self->quickView_.hide(true);
    });
}
