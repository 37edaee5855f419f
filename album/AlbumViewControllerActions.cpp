// What the album does with its photos: the selection bar's save, delete, share and open-in. The
// quick view's actions are the host's, as on the quick-view screen; only what follows a deletion
// differs here.
#include <algorithm>

#include "album/AlbumManager.h"
#include "album/AlbumQuickView.h"
#include "album/AlbumViewController.h"
#include "album/OpenInHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/controls/BarButtonItem.h"

namespace {

std::string fullPathOf(const FileModDateEntry& item) {
    return CommonFilePath::documentDirectory() + "/" + item.path;
}

}  // namespace

// --- Sheets and the overlay ---

void AlbumViewController::selectionModeBarSaveToCameraRollTouched() {
    showSheet(kSelectionSaveSheetTag, false, false);
}

void AlbumViewController::selectionModeBarDeleteTouched() {
    showSheet(kSelectionDeleteSheetTag, true, false);
}

void AlbumViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    if (index == sheet.cancelButtonIndex()) return;
    switch (sheet.tag()) {
        case kSelectionSaveSheetTag:
            runOnOverlay(ui::ProgressHudMode::AnnularDeterminate, foundation::localizedString("Saving..."),
                         [](AlbumQuickViewHost& self) {
                             static_cast<AlbumViewController&>(self).saveSelectedItemsToCameraRoll();
                         });
            return;
        case kSelectionDeleteSheetTag:
            if (index != sheet.destructiveButtonIndex()) return;
            runOnOverlay(ui::ProgressHudMode::AnnularDeterminate, foundation::localizedString("Deleting..."),
                         [](AlbumQuickViewHost& self) {
                             static_cast<AlbumViewController&>(self).deleteSelectedItems();
                         });
            return;
        default:
            AlbumQuickViewHost::actionSheetClickedButtonAtIndex(sheet, index);
    }
}

void AlbumViewController::setOverlayProgress(float progress) {
    // The overlay may be gone (the application came back to the foreground): the work goes on unseen.
    std::weak_ptr<AlbumViewController> weak = self();
    foundation::dispatch::mainQueue().async([weak, progress] {
        if (auto self = weak.lock(); self && self->hud_) self->hud_->setProgress(progress);
    });
}

// --- Workers ---

void AlbumViewController::saveSelectedItemsToCameraRoll() {
    // The selection as it was when the user confirmed: once the overlay has gone the user may change
    // it while the copies still run.
    const FileList items = selectedItems();
    const size_t count = items.size();
    if (count == 0) return;
    const SavingMark saving;
    for (size_t i = 0; i < count; ++i) {
        setOverlayProgress(float(i + 1) / float(count));
        if (!items[i].path.empty()) copyIntoPhotoLibrary(fullPathOf(items[i]));
    }
}

void AlbumViewController::deleteSelectedItems() {
    const FileList items = selectedItems();
    const size_t count = items.size();
    if (count == 0) return;
    FileList removed;
    std::vector<foundation::ErrorPtr> failures;
    for (size_t k = 0; k < count; ++k) {
        setOverlayProgress(float(k + 1) / float(count));
        foundation::ErrorPtr error;
        if (deleteFile(fullPathOf(items[k]), &error))
            removed.push_back(items[k]);
        else if (error)
            failures.push_back(error);
    }
    // One alert for the whole batch: a folder that cannot be changed fails every photo alike, and a
    // hundred alerts would each have to be dismissed.
    if (!failures.empty()) showErrorAlert(AlbumManager::deletionFailureMessage(failures));
    // Only what went: the listing and the selection may have changed while the files were removed.
    {
        std::lock_guard lock(mutex_);
        auto gone = [&](const FileModDateEntry& e) {
            return std::find(removed.begin(), removed.end(), e) != removed.end();
        };
        if (fileList_) std::erase_if(*fileList_, gone);
        std::erase_if(selectedItems_, gone);
        // Nothing left to select: selection mode would only offer to deselect nothing.
        if (fileList_ && fileList_->empty()) selectionMode_ = false;
    }
    updateViews();
}

std::optional<std::string> AlbumViewController::selectedFullPath() const {
    std::optional<std::string> path;
    foundation::dispatch::mainQueue().sync([&] {
        if (quickView_) path = quickView_->imageFullPath();
    });
    return path;
}

void AlbumViewController::deleteSelectedItem() {
    deleteSelectedFile(selectedFullPath());
}

void AlbumViewController::didDeleteShownPhoto() {
    reloadData();
}

// --- Sharing and open-in of the one selected photo ---

void AlbumViewController::selectionModeBarShareTouched() {
    const FileList items = selectedItems();
    if (items.size() != 1) return;
    shareFile(fullPathOf(items.front()), false);
}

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
    // No application takes the photo, so no menu opened: the next touch must try (and say so) again
    // rather than close a menu that is not there.
    if (!OpenInHelper::presentOpenInMenu(*interactionController_, sender.view())) {
        interactionController_->setDelegate({});
        interactionController_.reset();
    }
}
