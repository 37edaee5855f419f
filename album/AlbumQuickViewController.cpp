#include "album/AlbumQuickViewController.h"

#include <filesystem>

#include "album/AlbumManager.h"
#include "album/AlbumQuickView.h"
#include "album/OpenInHelper.h"
#include "app/CommonFilePath.h"
#include "app/CommonInfo.h"
#include "app/CommonUI.h"
#include "app/ImageHelpers.h"
#include "app/MainQueue.h"
#include "app/Setting.h"
#include "imaging/GPUPowerfulImageVideoCamera.h"
#include "imaging/LSLens.h"
#include "imaging/SourceManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/gpu/PictureSource.h"
#include "platform/media/FaceDetector.h"
#include "platform/services/ShareActionSheet.h"
#include "platform/services/ShareItem.h"
#include "platform/services/SharingKit.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/BarButtonItem.h"

namespace {

// Runs the step on the main thread, waiting for it when called from another thread.
void onMainThread(const std::function<void()>& step) {
    if (foundation::dispatch::isMainThread()) {
        step();
    } else {
        foundation::dispatch::mainQueue().sync(step);
    }
}

// Marks a photo-library save in flight for the length of a scope: one mark, exactly one release,
// however the save ends.
class SavingMark {
public:
    SavingMark() { Setting::sharedInstance()->setIsSaving(true); }
    ~SavingMark() { Setting::sharedInstance()->setIsSaving(false); }
    SavingMark(const SavingMark&) = delete;
    SavingMark& operator=(const SavingMark&) = delete;
};

void logEvent(const char* name) {
    services::UsageAnalytics::shared().logEvent(name);
}

// A worker that used the screen hands its last hold back to the main thread, where a screen may end.
void releaseOnMainThread(std::shared_ptr<AlbumQuickViewController> screen) {
    runAsynchronouslyOnMainQueue([screen = std::move(screen)] {});
}

}  // namespace

std::shared_ptr<AlbumQuickViewController> AlbumQuickViewController::create() {
    return std::shared_ptr<AlbumQuickViewController>(new AlbumQuickViewController());
}

AlbumQuickViewController::AlbumQuickViewController() : ui::ViewController("AlbumQuickViewController") {}

AlbumQuickViewController::~AlbumQuickViewController() {
    if (quickView_) quickView_->setDelegate({});
}

std::weak_ptr<AlbumQuickViewController> AlbumQuickViewController::weakSelf() {
    return std::static_pointer_cast<AlbumQuickViewController>(shared_from_this());
}

void AlbumQuickViewController::bindInterface(ui::InterfaceBinder& binder) {
    ui::ViewController::bindInterface(binder);
    binder.outlet("quickView", quickView_);
    binder.action("loadButtonTouched", [this](ui::Control&) { loadButtonTouched(); });
}

void AlbumQuickViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (quickView_) quickView_->setShouldAnimateImageView(false);
    auto weak = weakSelf();
    auto& center = foundation::NotificationCenter::defaultCenter();
    foregroundObserver_ = center.addObserver(ui::kApplicationWillEnterForegroundNotification,
                                             [weak](const foundation::Notification& n) {
                                                 if (auto self = weak.lock())
                                                     self->applicationWillEnterForeground(n);
                                             });
    backgroundObserver_ = center.addObserver(ui::kApplicationDidEnterBackgroundNotification,
                                             [weak](const foundation::Notification& n) {
                                                 if (auto self = weak.lock())
                                                     self->applicationDidEnterBackground(n);
                                             });
}

void AlbumQuickViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (!editable_) loadImageToShow();
}

bool AlbumQuickViewController::loadImageToShow() {
    if (!imageFullPath_) {
        // Nobody named a photo (the screen was opened on its own): the newest one is what the camera
        // hands over after every shot, so show that.
        const auto entries = AlbumManager::defaultManager()->list();
        if (!entries || entries->empty()) return false;
        const std::filesystem::path name(entries->front().path);
        imageFullPath_ =
            name.is_absolute() ? name.string() : CommonFilePath::documentDirectory() + "/" + name.string();
    }
    if (!quickView_) return false;
    quickView_->showWithImageFullPath(*imageFullPath_, nullptr, true);
    return true;
}

void AlbumQuickViewController::viewDidUnload() {
    foregroundObserver_.reset();
    backgroundObserver_.reset();
    if (quickView_) quickView_->setDelegate({});
    quickView_.reset();
    if (hud_) {
        hud_->removeFromSuperview();
        hud_->setDelegate({});
        hud_.reset();
    }
    ui::ViewController::viewDidUnload();
}

bool AlbumQuickViewController::shouldAutorotateToInterfaceOrientation(
    ui::InterfaceOrientation orientation) const {
    return CommonInfo::isIPad() || orientation != ui::InterfaceOrientation::PortraitUpsideDown;
}

uint32_t AlbumQuickViewController::supportedInterfaceOrientations() const {
    return CommonInfo::isIPad() ? ui::InterfaceOrientationMaskAll
                                : ui::InterfaceOrientationMaskAllButUpsideDown;
}

void AlbumQuickViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
    if (quickView_ && !quickView_->isHidden()) quickView_->resetLayout();
}

void AlbumQuickViewController::applicationWillEnterForeground(const foundation::Notification&) {
    auto weak = weakSelf();
    onMainThread([weak] {
        auto self = weak.lock();
        if (self && self->hud_) self->hud_->hide(true);
    });
}

void AlbumQuickViewController::applicationDidEnterBackground(const foundation::Notification&) {}

// --- The quick view's reports ---

void AlbumQuickViewController::albumQuickViewDidAlphaViewTouched(AlbumQuickView&) {
    auto weak = weakSelf();
    runAsynchronouslyOnMainQueue([weak] {
        auto self = weak.lock();
        if (self && self->quickView_) self->quickView_->hideWithAnimated(true);
    });
}

void AlbumQuickViewController::albumQuickViewDidShow(AlbumQuickView&) {}

void AlbumQuickViewController::albumQuickViewDidHide(AlbumQuickView& view) {
    view.setDelegate({});
    auto weak = weakSelf();
    runAsynchronouslyOnMainQueue([weak] {
        if (auto self = weak.lock()) self->dismissViewController(false);
    });
}

void AlbumQuickViewController::albumQuickViewShareButtonTouched(AlbumQuickView& view,
                                                                const std::shared_ptr<ui::BarButtonItem>&) {
    // While a preview is still being made nothing is shown yet; the photo is read from its file then,
    // and a photo that cannot be read is not shared.
    const graphics::ImagePtr image = view.imageToShare();
    if (!image) return;
    auto self = std::static_pointer_cast<AlbumQuickViewController>(shared_from_this());
    if (CommonUI::showActivityViewControllerWithItems({image}, self)) return;

    auto sheet =
        services::ShareActionSheet::actionSheetForItem(services::ShareItem::itemWithImage(image, ""));
    services::SharingKit::setRootViewController(weakSelf());
    auto weak = weakSelf();
    runAsynchronouslyOnMainQueue([weak, sheet] {
        if (auto self = weak.lock()) sheet->showInView(self->view());
    });
    logEvent("QuickView Share");
}

void AlbumQuickViewController::toggleInteractionMenu(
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
    controller->setDelegate(weakSelf());
    auto weak = weakSelf();
    std::weak_ptr<ui::BarButtonItem> anchor = sender;
    runAsynchronouslyOnMainQueue([weak, controller, anchor] {
        auto self = weak.lock();
        if (!self) return;
        auto item = anchor.lock();
        std::shared_ptr<ui::View> at = item ? item->view() : nullptr;
        if (!at) at = self->view();
        // No application takes the file, so no menu opened: the next touch must try again rather
        // than close a menu that is not there.
        if (!controller->presentOpenInMenu(at, true) && self->interactionController_ == controller) {
            controller->setDelegate({});
            self->interactionController_.reset();
        }
    });
    logEvent(event);
}

void AlbumQuickViewController::albumQuickViewOpenInButtonTouched(
    AlbumQuickView& view, const std::shared_ptr<ui::BarButtonItem>& sender) {
    toggleInteractionMenu(interactionController_
                              ? nullptr
                              : OpenInHelper::photoInteractionControllerWithPath(view.imageFullPath()),
                          sender, "QuickView Open In");
}

void AlbumQuickViewController::albumQuickViewOpenInstagramButtonTouched(
    AlbumQuickView& view, const std::shared_ptr<ui::BarButtonItem>& sender) {
    toggleInteractionMenu(interactionController_
                              ? nullptr
                              : OpenInHelper::photoInteractionControllerInstagramSupportedWithPath(
                                    view.imageFullPath(), kInstagramCaption),
                          sender, "QuickView Instagram");
}

void AlbumQuickViewController::albumQuickViewSaveToCameraRollButtonTouched(
    AlbumQuickView&, const std::shared_ptr<ui::BarButtonItem>&) {
    auto sheet = ui::ActionSheet::create("", weakSelf(), foundation::localizedString("Cancel"), "",
                                         {foundation::localizedString("Save to Camera Roll")});
    sheet->setTag(kSaveSheetTag);
    auto weak = weakSelf();
    runAsynchronouslyOnMainQueue([weak, sheet] {
        if (auto self = weak.lock()) sheet->showInView(self->view());
    });
    logEvent("QuickView Save");
}

void AlbumQuickViewController::albumQuickViewDeleteButtonTouched(AlbumQuickView&,
                                                                 const std::shared_ptr<ui::BarButtonItem>&) {
    auto sheet = ui::ActionSheet::create("", weakSelf(), foundation::localizedString("Cancel"),
                                         foundation::localizedString("Delete"), {});
    sheet->setTag(kDeleteSheetTag);
    auto weak = weakSelf();
    runAsynchronouslyOnMainQueue([weak, sheet] {
        if (auto self = weak.lock()) sheet->showInView(self->view());
    });
    logEvent("QuickView Delete");
}

// --- Sheets and the overlay ---

void AlbumQuickViewController::showHud(bool animated) {
    if (hud_) {
        hud_->setDelegate({});
        hud_->removeFromSuperview();
    }
    hud_ = ui::ProgressHud::showHUDAddedTo(view(), animated);
    hud_->setDelegate(std::static_pointer_cast<ui::ProgressHudDelegate>(weakSelf().lock()));
}

void AlbumQuickViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    if (!quickView_) return;
    const std::optional<std::string> path = quickView_->imageFullPath();
    auto weak = weakSelf();
    if (sheet.tag() == kSaveSheetTag && index != sheet.cancelButtonIndex()) {
        if (!path) return;
        showHud(true);
        hud_->setMode(ui::ProgressHudMode::Indeterminate);
        hud_->setLabelText(foundation::localizedString("Saving..."));
        hud_->showWhileExecuting(
            [weak, path] {
                if (auto self = weak.lock()) {
                    self->saveToCameraRollWithFullPath(path);
                    releaseOnMainThread(std::move(self));
                }
            },
            true);
    } else if (sheet.tag() == kDeleteSheetTag && index == sheet.destructiveButtonIndex()) {
        showHud(true);
        hud_->showWhileExecuting(
            [weak, path] {
                if (auto self = weak.lock()) {
                    self->deleteSelectedFile(path);
                    releaseOnMainThread(std::move(self));
                }
            },
            true);
    }
}

void AlbumQuickViewController::actionSheetCancel(ui::ActionSheet&) {}

void AlbumQuickViewController::hudWasHidden(ui::ProgressHud& hud) {
    hud.setDelegate({});
    hud.removeFromSuperview();
    if (hud_.get() == &hud) hud_.reset();
}

void AlbumQuickViewController::saveToCameraRollWithFullPath(const std::optional<std::string>& fullPath) {
    const SavingMark saving;
    // Blocks until the photo is in the library; a failure is shown in the store's own alert.
    AlbumManager::defaultManager()->saveToCameraRollWithFullPath(fullPath);
}

void AlbumQuickViewController::deleteSelectedFile(const std::optional<std::string>& fullPath) {
    if (!fullPath) return;
    if (!AlbumManager::defaultManager()->deleteFile(*fullPath)) return;
    auto weak = weakSelf();
    runAsynchronouslyOnMainQueue([weak] {
        auto self = weak.lock();
        if (self && self->quickView_) self->quickView_->trashWithAnimated(true);
    });
}

// --- Document interaction ---

void AlbumQuickViewController::documentInteractionControllerDidDismissOptionsMenu(
    services::DocumentInteractionController& controller) {
    controller.setDelegate({});
    if (interactionController_.get() == &controller) interactionController_.reset();
}

void AlbumQuickViewController::documentInteractionControllerDidDismissOpenInMenu(
    services::DocumentInteractionController& controller) {
    controller.setDelegate({});
    if (interactionController_.get() == &controller) interactionController_.reset();
}

void AlbumQuickViewController::documentInteractionControllerWillBeginSendingToApplication(
    services::DocumentInteractionController& controller, const std::string& application) {
    if (!OpenInHelper::willSendInstagram(application)) return;
    auto weak = weakSelf();
    onMainThread([weak] {
        if (auto self = weak.lock()) self->showHud(true);
    });
    OpenInHelper::prepareSendToInstagram(controller);
}

void AlbumQuickViewController::documentInteractionControllerDidEndSendingToApplication(
    services::DocumentInteractionController&, const std::string& application) {
    // On a desktop the other application opens beside this one, which never goes to the background,
    // so the overlay would wait for a return that never comes and hold every touch: it goes once the
    // file is handed over.
    if (!OpenInHelper::willSendInstagram(application)) return;
    auto weak = weakSelf();
    onMainThread([weak] {
        auto self = weak.lock();
        if (self && self->hud_) self->hud_->hide(true);
    });
}

// --- Edit mode ---

void AlbumQuickViewController::editImage(graphics::ImagePtr image, std::shared_ptr<LSLens> lens) {
    editable_ = true;
    sourceImage_ = std::move(image);
    lens_ = std::move(lens);
}

void AlbumQuickViewController::loadButtonTouched() {
    loadEditImageViews();
}

void AlbumQuickViewController::loadEditImageViews() {
    if (!sourceImage_ || !lens_ || !quickView_) return;
    const auto scaled = scaledImageWithoutScaleWithContentMode(
        sourceImage_, ui::ContentMode::ScaleAspectFit, {640, 640}, graphics::InterpolationQuality::Default);
    if (!scaled) return;
    auto lens = lens_->duplicate();
    if (!lens) return;
    sourcePicture_ = gpu::PictureSource::create(scaled);
    if (!sourcePicture_) return;
    sourcePicture_->addTarget(lens->sourceTarget());
    lens->setFlipSizeForRatio(true);
    lens->setInputSize(scaled->size(), 0);
    if (lens->singleValueChangable()) lens->singleValueChanged(lens_->singleValue());
    if (lens->faceDetectionEnabled()) {
        const auto camera = SourceManager::defaultManager()->videoCamera();
        const auto detector = camera ? camera->faceDetector() : nullptr;
        if (detector) {
            const auto faces = detector->featuresInImage(*scaled);
            if (!faces.empty()) lens->facesDetected(faces, 1);
        }
    }
    const auto output = lens->destinationTarget();
    if (!output) return;
    output->prepareForImageCapture();
    sourcePicture_->synchronizedProcessImage();
    const auto rendered = output->newImageFromCurrentlyProcessedOutput(scaled->orientation());
    output->deprepareForImageCapture();
    quickView_->showWithImage(rendered, nullptr, true);
}
