#include "album/AlbumQuickViewHost.h"

#include "album/AlbumManager.h"
#include "album/AlbumQuickView.h"
#include "album/OpenInHelper.h"
#include "app/CommonInfo.h"
#include "app/CommonUI.h"
#include "app/MainQueue.h"
#include "app/Setting.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/graphics/ImageCoding.h"
#include "platform/services/DialogPresenter.h"
#include "platform/services/ShareActionSheet.h"
#include "platform/services/ShareItem.h"
#include "platform/services/SharingKit.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/BarButtonItem.h"

namespace {

void logEvent(const char* name) {
    services::UsageAnalytics::shared().logEvent(name);
}

// What the user hears of a photo that gave no picture: one beyond the size limit is whole and good,
// and is said to be too large, as the viewer says it.
std::string unreadablePhotoMessage(const foundation::ErrorPtr& error) {
    return graphics::isTooLargeImageError(error)
               ? foundation::localizedString("This photo is too large to open.")
               : foundation::localizedString("The photo cannot be read.");
}

}  // namespace

AlbumQuickViewHost::AlbumQuickViewHost(std::string interfaceName, int saveSheetTag, int deleteSheetTag)
    : ui::ViewController(std::move(interfaceName)),
      saveSheetTag_(saveSheetTag),
      deleteSheetTag_(deleteSheetTag) {}

AlbumQuickViewHost::~AlbumQuickViewHost() {
    if (quickView_) quickView_->setDelegate({});
}

std::weak_ptr<AlbumQuickViewHost> AlbumQuickViewHost::weakHost() {
    return std::static_pointer_cast<AlbumQuickViewHost>(shared_from_this());
}

template <class Sheet>
void AlbumQuickViewHost::showInView(const std::shared_ptr<Sheet>& sheet, bool queued) {
    if (!queued) {
        sheet->showInView(view());
        return;
    }
    auto weak = weakHost();
    runAsynchronouslyOnMainQueue([weak, sheet] {
        if (auto self = weak.lock()) sheet->showInView(self->view());
    });
}

void AlbumQuickViewHost::bindInterface(ui::InterfaceBinder& binder) {
    ui::ViewController::bindInterface(binder);
    binder.outlet("quickView", quickView_);
}

void AlbumQuickViewHost::observeApplication() {
    auto weak = weakHost();
    auto& center = foundation::NotificationCenter::defaultCenter();
    foregroundObserver_ =
        center.addObserver(ui::kApplicationWillEnterForegroundNotification, [weak](const auto&) {
            if (auto self = weak.lock()) self->applicationWillEnterForeground();
        });
    backgroundObserver_ =
        center.addObserver(ui::kApplicationDidEnterBackgroundNotification, [weak](const auto&) {
            if (auto self = weak.lock()) self->applicationDidEnterBackground();
        });
}

void AlbumQuickViewHost::releaseQuickViewAndOverlay() {
    foregroundObserver_.reset();
    backgroundObserver_.reset();
    if (quickView_) quickView_->setDelegate({});
    quickView_.reset();
    if (hud_) {
        hud_->setDelegate({});
        hud_->removeFromSuperview();
        hud_.reset();
    }
}

bool AlbumQuickViewHost::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    return CommonInfo::isIPad() || orientation != ui::InterfaceOrientation::PortraitUpsideDown;
}

uint32_t AlbumQuickViewHost::supportedInterfaceOrientations() const {
    return CommonInfo::isIPad() ? ui::InterfaceOrientationMaskAll
                                : ui::InterfaceOrientationMaskAllButUpsideDown;
}

void AlbumQuickViewHost::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
    if (quickView_ && !quickView_->isHidden()) quickView_->resetLayout();
}

void AlbumQuickViewHost::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    if (!quickView_) return;
    // Autoresizing has given the scroll view its new size already; the photo keeps the place it was
    // fitted to until it is laid out again. The first layout only learns the size: a show in progress
    // has measured it itself.
    const graphics::Size size = quickView_->bounds().size;
    const bool changed = quickViewSize_ && *quickViewSize_ != size;
    quickViewSize_ = size;
    if (changed && !quickView_->isHidden()) quickView_->resetLayout();
}

void AlbumQuickViewHost::applicationWillEnterForeground() {
    auto weak = weakHost();
    foundation::dispatch::mainQueue().sync([weak] {
        auto self = weak.lock();
        if (self && self->hud_) self->hud_->hide(true);
    });
}

// --- The quick view's reports ---

void AlbumQuickViewHost::albumQuickViewDidAlphaViewTouched(AlbumQuickView&) {
    auto weak = weakHost();
    runAsynchronouslyOnMainQueue([weak] {
        auto self = weak.lock();
        if (self && self->quickView_) self->quickView_->hideWithAnimated(true);
    });
}

void AlbumQuickViewHost::albumQuickViewShareButtonTouched(AlbumQuickView& view,
                                                          const std::shared_ptr<ui::BarButtonItem>&) {
    // A preview, or nothing yet, is shown: the full photo is read from its file.
    if (const graphics::ImagePtr image = view.imageToShare()) {
        shareImage(image, true);
    } else if (const auto path = view.imageFullPath()) {
        shareFile(*path, true);
    }
}

void AlbumQuickViewHost::shareFile(const std::string& fullPath, bool fromQuickView) {
    // Decoding takes a fifth of a second for an ordinary photo and seconds for a large one: the overlay
    // spins meanwhile and holds the touches that would start another.
    runOnOverlay(ui::ProgressHudMode::Indeterminate, "", {});
    std::weak_ptr<ui::ProgressHud> overlay = hud_;
    auto weak = weakHost();
    AlbumQuickView::readImageInBackground(
        fullPath,
        [weak, overlay, fromQuickView](const graphics::ImagePtr& image, const foundation::ErrorPtr& error) {
            auto self = weak.lock();
            if (!self) return;
            if (const auto hud = overlay.lock(); hud && hud == self->hud_) hud->hide(true);
            if (!image) {
                showErrorAlert(unreadablePhotoMessage(error));
                return;
            }
            self->shareImage(image, fromQuickView);
        });
}

void AlbumQuickViewHost::shareImage(const graphics::ImagePtr& image, bool fromQuickView) {
    if (CommonUI::showActivityViewControllerWithItems(
            {image}, std::static_pointer_cast<ui::ViewController>(shared_from_this())))
        return;
    auto sheet =
        services::ShareActionSheet::actionSheetForItem(services::ShareItem::itemWithImage(image, ""));
    services::SharingKit::setRootViewController(weakHost());
    showInView(sheet, fromQuickView);
    if (fromQuickView) logEvent("QuickView Share");
}

void AlbumQuickViewHost::toggleInteractionMenu(
    std::shared_ptr<services::DocumentInteractionController> controller,
    const std::shared_ptr<ui::BarButtonItem>& sender, const char* event) {
    if (interactionController_) {
        // Its menu is open: this touch closes it.
        auto open = std::move(interactionController_);
        interactionController_.reset();
        runAsynchronouslyOnMainQueue([open] { open->dismissMenu(true); });
        return;
    }
    if (!controller) return;
    interactionController_ = controller;
    controller->setDelegate(weakHost());
    auto weak = weakHost();
    std::weak_ptr<ui::BarButtonItem> anchor = sender;
    runAsynchronouslyOnMainQueue([weak, controller, anchor] {
        auto self = weak.lock();
        if (!self) return;
        auto item = anchor.lock();
        std::shared_ptr<ui::View> at = item ? item->view() : nullptr;
        if (!at) at = self->view();
        // No application takes the file (for the hand-off: none takes its exclusive type, though the
        // photo-sharing application's link handler exists), so no menu opened and the user is told:
        // the next touch must try again rather than close a menu that is not there.
        const bool shown = OpenInHelper::presentOpenInMenu(*controller, at);
        if (!shown && self->interactionController_ == controller) {
            controller->setDelegate({});
            self->interactionController_.reset();
        }
    });
    logEvent(event);
}

void AlbumQuickViewHost::albumQuickViewOpenInButtonTouched(AlbumQuickView& view,
                                                           const std::shared_ptr<ui::BarButtonItem>& sender) {
    toggleInteractionMenu(interactionController_
                              ? nullptr
                              : OpenInHelper::photoInteractionControllerWithPath(view.imageFullPath()),
                          sender, "QuickView Open In");
}

void AlbumQuickViewHost::albumQuickViewOpenInstagramButtonTouched(
    AlbumQuickView& view, const std::shared_ptr<ui::BarButtonItem>& sender) {
    toggleInteractionMenu(interactionController_
                              ? nullptr
                              : OpenInHelper::photoInteractionControllerInstagramSupportedWithPath(
                                    view.imageFullPath(), kInstagramCaption),
                          sender, "QuickView Instagram");
}

void AlbumQuickViewHost::albumQuickViewSaveToCameraRollButtonTouched(
    AlbumQuickView&, const std::shared_ptr<ui::BarButtonItem>&) {
    showSheet(saveSheetTag_, false, true);
    logEvent("QuickView Save");
}

void AlbumQuickViewHost::albumQuickViewDeleteButtonTouched(AlbumQuickView&,
                                                           const std::shared_ptr<ui::BarButtonItem>&) {
    showSheet(deleteSheetTag_, true, true);
    logEvent("QuickView Delete");
}

// --- Sheets and the overlay ---

void AlbumQuickViewHost::showSheet(int tag, bool destructive, bool queued) {
    const std::string cancel = foundation::localizedString("Cancel");
    auto sheet = destructive ? ui::ActionSheet::create("", weakHost(), cancel,
                                                       foundation::localizedString("Delete"), {})
                             : ui::ActionSheet::create("", weakHost(), cancel, "",
                                                       {foundation::localizedString("Save to Camera Roll")});
    sheet->setTag(tag);
    showInView(sheet, queued);
}

void AlbumQuickViewHost::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    if (!quickView_) return;
    const std::optional<std::string> path = quickView_->imageFullPath();
    if (sheet.tag() == saveSheetTag_ && index != sheet.cancelButtonIndex()) {
        if (!path) return;
        runOnOverlay(ui::ProgressHudMode::Indeterminate, foundation::localizedString("Saving..."),
                     [path](AlbumQuickViewHost& self) { self.saveToCameraRollWithFullPath(path); });
    } else if (sheet.tag() == deleteSheetTag_ && index == sheet.destructiveButtonIndex()) {
        runOnOverlay(ui::ProgressHudMode::Indeterminate, "",
                     [path](AlbumQuickViewHost& self) { self.deleteSelectedFile(path); });
    }
}

void AlbumQuickViewHost::actionSheetCancel(ui::ActionSheet&) {}

void AlbumQuickViewHost::runOnOverlay(ui::ProgressHudMode mode, const std::string& label,
                                      std::function<void(AlbumQuickViewHost&)> job) {
    foundation::assertMainThread();
    if (hud_) {
        hud_->setDelegate({});
        hud_->removeFromSuperview();
    }
    hud_ = ui::ProgressHud::showHUDAddedTo(view(), true);
    hud_->setMode(mode);
    hud_->setLabelText(label);
    hud_->setDelegate(std::static_pointer_cast<ui::ProgressHudDelegate>(weakHost().lock()));
    if (!job) return;
    auto weak = weakHost();
    hud_->showWhileExecuting(
        [weak, job = std::move(job)] {
            auto self = weak.lock();
            if (!self) return;
            job(*self);
            // A screen may only end on the main thread.
            runAsynchronouslyOnMainQueue([self = std::move(self)] {});
        },
        true);
}

void AlbumQuickViewHost::hudWasHidden(ui::ProgressHud& hud) {
    hud.setDelegate({});
    hud.removeFromSuperview();
    // Only the overlay that ended: a newer one may already have taken its place.
    if (hud_.get() == &hud) hud_.reset();
}

// --- Jobs ---

bool AlbumQuickViewHost::copyIntoPhotoLibrary(const std::string& fullPath) {
    // A photo that cannot be read (cut short, emptied, damaged) is a failed copy too, and the user
    // hears of it as of any other; the store alone would pass over it in silence. Blocks until the
    // photo is in the library; a failure there is shown in the store's own alert.
    foundation::ErrorPtr error;
    if (AlbumManager::defaultManager()->saveToCameraRollWithFullPath(fullPath, &error)) return true;
    showErrorAlert(unreadablePhotoMessage(error));
    return false;
}

AlbumQuickViewHost::SavingMark::SavingMark() {
    Setting::sharedInstance()->setIsSaving(true);
}

AlbumQuickViewHost::SavingMark::~SavingMark() {
    Setting::sharedInstance()->setIsSaving(false);
}

void AlbumQuickViewHost::saveToCameraRollWithFullPath(const std::optional<std::string>& fullPath) {
    const SavingMark saving;
    if (fullPath) copyIntoPhotoLibrary(*fullPath);
}

void AlbumQuickViewHost::showErrorAlert(const std::string& message) {
    runAsynchronouslyOnMainQueue([message] {
        if (auto presenter = services::DialogPresenter::current())
            presenter->showAlert(foundation::localizedString("Error"), message,
                                 foundation::localizedString("OK"));
    });
}

bool AlbumQuickViewHost::deleteFile(const std::string& fullPath, foundation::ErrorPtr* error) {
    foundation::ErrorPtr reason;
    if (AlbumManager::defaultManager()->deleteFile(fullPath, &reason) || AlbumManager::isAlreadyGone(reason))
        return true;
    if (error) *error = reason;
    return false;
}

void AlbumQuickViewHost::deleteSelectedFile(const std::optional<std::string>& fullPath) {
    if (!fullPath) return;
    // A photo that stays (a read-only album, a file another program holds) is said as a failed save
    // is; the photo staying in view alone would look as if the button did nothing.
    foundation::ErrorPtr error;
    if (!deleteFile(*fullPath, &error)) {
        if (error) showErrorAlert(AlbumManager::deletionFailureMessage({error}));
        return;
    }
    didDeleteShownPhoto();
    auto weak = weakHost();
    runAsynchronouslyOnMainQueue([weak] {
        auto self = weak.lock();
        if (self && self->quickView_) self->quickView_->trashWithAnimated(true);
    });
}

// --- Document interaction ---

void AlbumQuickViewHost::documentInteractionControllerDidDismissOptionsMenu(
    services::DocumentInteractionController& controller) {
    controller.setDelegate({});
    if (interactionController_.get() == &controller) interactionController_.reset();
}

void AlbumQuickViewHost::documentInteractionControllerDidDismissOpenInMenu(
    services::DocumentInteractionController& controller) {
    controller.setDelegate({});
    if (interactionController_.get() == &controller) interactionController_.reset();
}

void AlbumQuickViewHost::documentInteractionControllerWillBeginSendingToApplication(
    services::DocumentInteractionController& controller, const std::string& application) {
    if (!OpenInHelper::willSendInstagram(application)) return;
    auto weak = weakHost();
    foundation::dispatch::mainQueue().sync([weak] {
        if (auto self = weak.lock()) self->runOnOverlay(ui::ProgressHudMode::Indeterminate, "", {});
    });
    OpenInHelper::prepareSendToInstagram(controller);
}

void AlbumQuickViewHost::documentInteractionControllerDidEndSendingToApplication(
    services::DocumentInteractionController&, const std::string& application) {
    // On a desktop the other application opens beside this one, which never goes to the background,
    // so the overlay would wait for a return that never comes and hold every touch: it goes once the
    // file is handed over.
    if (!OpenInHelper::willSendInstagram(application)) return;
    auto weak = weakHost();
    foundation::dispatch::mainQueue().sync([weak] {
        auto self = weak.lock();
        if (self && self->hud_ && !self->hud_->isRunningTask()) self->hud_->hide(true);
    });
}
