/*
 * Runs the lens picker: it owns the lens grid and a progress HUD. On appearing it turns the grid
 * to the page of the delegate's selected lens, then on a later main-queue turn shows a determinate
 * HUD while the grid builds and attaches its previews on the HUD's worker. Disappearing stops
 * camera capture when the source manager's mode is 0 and puts the grid to sleep. Taps and cancel
 * go to the delegate, and release tears down the HUD and unloads the grid's previews.
 */
#include "camera/LensesViewController.h"

#include "camera/LensesView.h"
#include "imaging/GPUPowerfulImageVideoCamera.h"
#include "imaging/LSLens.h"
#include "imaging/SourceManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/ui/core/ImageNamed.h"

std::shared_ptr<LensesViewController> LensesViewController::create() {
    return std::shared_ptr<LensesViewController>(new LensesViewController());
}

LensesViewController::LensesViewController() : ui::ViewController("LensesViewController") {}

LensesViewController::~LensesViewController() {
    _release();
}

void LensesViewController::bindInterface(ui::InterfaceBinder& binder) {
    ui::ViewController::bindInterface(binder);
    binder.outlet("lensesView", lensesView_);
    // The bound action holds only a weak reference, so the interface binding does not keep the
    // controller alive.
    std::weak_ptr<LensesViewController> weak =
        std::static_pointer_cast<LensesViewController>(shared_from_this());
    binder.action("cancelButtonTouched", [weak](ui::Control&) {
        if (auto self = weak.lock()) self->cancelButtonTouched();
    });
}

void LensesViewController::viewDidLoad() {
    view()->setBackgroundPatternImage(ui::imageNamed("black-Linen.png"));
    if (lensesView_)
        lensesView_->setDelegate(std::static_pointer_cast<LensesViewController>(shared_from_this()));
}

void LensesViewController::viewWillUnload() {
    _release();
}

// Reached from both the destructor and viewWillUnload. Each member is reset after use, so a second
// call finds nothing left to do.
void LensesViewController::_release() {
    if (hud_) {
        // The HUD's delegate is cleared before it is hidden, so hudWasHidden cannot act on a HUD
        // that is being torn down here.
        hud_->setDelegate({});
        hud_->hide(false);
        hud_->removeFromSuperview();
        hud_.reset();
    }
    if (lensesView_) lensesView_->unloadLensViews();
    lensesView_.reset();
}

// --- appearance ---

void LensesViewController::viewWillAppear(bool /*animated*/) {
    shown_ = true;
    showCurrentSelectedLens();
    std::weak_ptr<LensesViewController> weak =
        std::static_pointer_cast<LensesViewController>(shared_from_this());
    // The sleep count is taken now. If the view disappears before the queued block runs, sleep()
    // raises the count and readyWithHUD drops the request.
    const unsigned sleeps = lensesView_ ? lensesView_->sleepCount() : 0;
    foundation::dispatch::mainQueue().async([weak, sleeps] {
        if (auto self = weak.lock()) self->readyWithHUD(sleeps);
    });
}

void LensesViewController::viewDidAppear(bool /*animated*/) {
    const auto manager = SourceManager::defaultManager();
    if (manager->mode() == 0) manager->videoCamera()->startCameraCapture();
}

void LensesViewController::viewWillDisappear(bool /*animated*/) {
    const auto manager = SourceManager::defaultManager();
    if (manager->mode() == 0) manager->videoCamera()->stopCameraCapture();
    if (lensesView_) lensesView_->sleep();
}

void LensesViewController::viewDidDisappear(bool /*animated*/) {
    shown_ = false;
}

void LensesViewController::showCurrentSelectedLens() {
    if (!lensesView_) return;
    const auto target = delegate();
    const auto lens = target ? target->lensesViewControllerSelectedLens(*this) : nullptr;
    lensesView_->setCurrentPage(lensesView_->pageOfLens(lens.get()));
}

void LensesViewController::readyWithHUD() {
    readyWithHUD(lensesView_ ? lensesView_->sleepCount() : 0);
}

void LensesViewController::readyWithHUD(unsigned sleeps) {
    foundation::assertMainThread();
    // A request that is stale is dropped here. For example, if sleeps was 3 but a sleep() since
    // then made sleepCount() 4, no HUD is shown and nothing is attached.
    if (!lensesView_ || !isViewLoaded() || lensesView_->sleepCount() != sleeps) return;
    // Any earlier HUD is removed as though it had been hidden before a new one takes its place.
    if (hud_) hudWasHidden(*hud_);
    hud_ = ui::ProgressHud::create(view());
    view()->addSubview(hud_);
    hud_->setMode(ui::ProgressHudMode::AnnularDeterminate);
    hud_->setDelegate(std::static_pointer_cast<LensesViewController>(shared_from_this()));
    hud_->setLabelText(foundation::localizedString("Loading"));
    std::weak_ptr<LensesView> weakGrid = lensesView_;
    hud_->showWhileExecuting(
        [weakGrid, sleeps] {
            auto grid = weakGrid.lock();
            if (!grid) return;
            grid->readyUnlessSleptSince(sleeps);
            // The grid may have been let go meanwhile; its last hold must end on the main thread,
            // where its previews are freed.
            foundation::dispatch::mainQueue().async([grid = std::move(grid)] {});
        },
        true);
}

// --- the grid and the overlay ---

void LensesViewController::lensesView(LensesView& /*view*/, unsigned loaded, unsigned total) {
    // A total of zero reports full progress instead of dividing by zero. For example, 6 loaded of
    // 24 gives 0.25.
    const float progress = total > 0 ? float(loaded) / float(total) : 1.0f;
    if (foundation::dispatch::isMainThread()) {
        if (hud_) hud_->setProgress(progress);
        return;
    }
    // From the worker thread, where the picker may be going away: never shared_from_this() here.
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    foundation::dispatch::mainQueue().async([weak, progress] {
        const auto self = std::static_pointer_cast<LensesViewController>(weak.lock());
        if (self && self->hud_) self->hud_->setProgress(progress);
    });
}

void LensesViewController::hudWasHidden(ui::ProgressHud& hud) {
    // Ignores a HUD that is no longer the current one, such as a late callback from a HUD that has
    // already been replaced or released.
    if (!hud_ || hud_.get() != &hud) return;
    hud_->removeFromSuperview();
    hud_->setDelegate({});
    hud_.reset();
}

void LensesViewController::lensesView(LensesView& /*view*/, const std::shared_ptr<LSLens>& lens) {
    if (const auto target = delegate()) target->lensesViewController(*this, lens);
}

void LensesViewController::cancelButtonTouched() {
    if (const auto target = delegate()) {
        target->lensesViewControllerDidCanceled(*this);
        return;
    }
    std::weak_ptr<LensesViewController> weak =
        std::static_pointer_cast<LensesViewController>(shared_from_this());
    foundation::dispatch::mainQueue().async([weak] {
        if (auto self = weak.lock()) self->dismissViewController(true);
    });
}
