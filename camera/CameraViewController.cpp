/*
 * Runs the camera screen. It binds the outlets and actions of its interface file, and viewDidLoad
 * builds the self-timer count, the option controls and the capture option panel, restores the
 * recent lens with the saved crop, vignette and blur choices, and lays out the capture bar, slider
 * and preview. The screen itself is the delegate of the option table, the display view's
 * recognizers and the blur guide, and the table's data source, so it must already be owned by a
 * shared_ptr when it hands itself out. Deferred work goes through onMain, which holds the screen
 * weakly and drops the work once the screen is gone. Appearing starts capture and subscribes to
 * orientation changes; disappearing, going to the background and unloading stop capture, drop the
 * observer or release the views.
 */
#include "camera/CameraViewController.h"

#include <algorithm>
#include <cmath>

#include "app/Common.h"
#include "app/CommonInfo.h"
#include "app/MotionOrientation.h"
#include "app/Setting.h"
#include "camera/ArcProgressView.h"
#include "camera/BlurGuideView.h"
#include "camera/CaptureOptionView.h"
#include "camera/FocusView.h"
#include "camera/LensesViewController.h"
#include "imaging/GPUPowerfulImageView.h"
#include "imaging/LSLens.h"
#include "imaging/LSLensCenter.h"
#include "imaging/LSLookupLens.h"
#include "imaging/SourceManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/graphics/ImageScaling.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/controls/TableViewCell.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/core/ImageNamed.h"
#include "platform/ui/core/PanGestureRecognizer.h"
#include "platform/ui/core/PinchGestureRecognizer.h"
#include "platform/ui/core/TapGestureRecognizer.h"
#include "platform/ui/core/ViewAnimation.h"
#include "platform/ui/interface/InterfaceLoader.h"

using graphics::Color;
using graphics::Rect;

// Screens are built here so that a shared_ptr owns them, which self(), weakSelf() and the
// delegates set in viewDidLoad depend on.
std::shared_ptr<CameraViewController> CameraViewController::create() {
    return std::shared_ptr<CameraViewController>(new CameraViewController());
}

CameraViewController::CameraViewController() : ui::ViewController(kInterfaceFile) {
    // isSaving counts the stores in flight and starts at zero in every process; clearing it here, as
    // the screen once did, would release the count of a store that a second screen's shot still runs.
}

CameraViewController::~CameraViewController() = default;

std::shared_ptr<CameraViewController> CameraViewController::self() {
    return std::static_pointer_cast<CameraViewController>(shared_from_this());
}

// Like self(), this needs a shared owner to exist already.
std::weak_ptr<CameraViewController> CameraViewController::weakSelf() {
    return self();
}

void CameraViewController::onMain(std::function<void(CameraViewController&)> work) {
    // The work runs later on the main queue and is skipped when the screen has no shared owner
    // left, so queuing it does not keep the screen alive.
    foundation::dispatch::mainQueue().async([weak = weakSelf(), work = std::move(work)] {
        if (auto screen = weak.lock()) work(*screen);
    });
}

std::shared_ptr<SourceManager> CameraViewController::sourceManager() const {
    // Each call returns the shared default manager; the screen keeps no manager of its own.
    return SourceManager::defaultManager();
}

std::shared_ptr<LSLens> CameraViewController::selectedLens() const {
    // Guarded by lensMutex_; the caller gets its own copy of the pointer.
    std::lock_guard lock(lensMutex_);
    return selectedLens_;
}

void CameraViewController::bindInterface(ui::InterfaceBinder& binder) {
    ui::ViewController::bindInterface(binder);
    // The names must match those in the interface file; the rest of the screen checks each outlet
    // for null before using it.
    binder.outlet("displayView", displayView_);
    binder.outlet("infoButton", infoButton_);
    binder.outlet("optionButton", optionButton_);
    binder.outlet("optionView", optionView_);
    binder.outlet("optionTableView", optionTableView_);
    binder.outlet("takeButton", takeButton_);
    binder.outlet("takeButtonImageView", takeButtonImageView_);
    binder.outlet("loadPhotoButton", loadPhotoButton_);
    binder.outlet("loadPhotoButtonImageView", loadPhotoButtonImageView_);
    binder.outlet("showLensesButton", showLensesButton_);
    binder.outlet("showAlbumButton", showAlbumButton_);
    binder.outlet("flipCameraButtonInBottomBar", flipCameraButtonInBottomBar_);
    binder.outlet("flipCameraButton", flipCameraButton_);
    binder.outlet("captureBar", captureBar_);
    binder.outlet("captureBarCentralPanel", captureBarCentralPanel_);
    binder.outlet("loadPhotoToolBar", loadPhotoToolBar_);
    binder.outlet("shutterFlickeringView", shutterFlickeringView_);
    binder.outlet("valueSlider", valueSlider_);
    binder.outlet("topToolbar", topToolbar_);
    binder.outlet("cropSquareButton", cropSquareButton_);
    binder.outlet("vignetteButton", vignetteButton_);
    binder.outlet("blurButton", blurButton_);
    binder.outlet("arcProgressView", arcProgressView_);
    binder.outlet("captureOptionButton", captureOptionButton_);
    binder.outlet("captureOptionButtonImageView", captureOptionButtonImageView_);
    binder.outlet("captureOptionAlphaView", captureOptionAlphaView_);
    binder.outlet("largeFocusView", largeFocusView_);
    binder.outlet("focusView", focusView_);
    binder.outlet("blurGuideView", blurGuideView_);

    // Adapts a member function that takes no arguments to the binder's action signature; the
    // sending control is ignored.
    auto control = [this, &binder](const char* name, void (CameraViewController::*action)()) {
        binder.action(name, [this, action](ui::Control&) { (this->*action)(); });
    };
    control("optionButtonTouched", &CameraViewController::optionButtonTouched);
    control("cropSquareButtonTouched", &CameraViewController::cropSquareButtonTouched);
    control("vignetteButtonTouched", &CameraViewController::vignetteButtonTouched);
    control("blurButtonTouched", &CameraViewController::blurButtonTouched);
    control("captureOptionButtonTouched", &CameraViewController::captureOptionButtonTouched);
    control("captureOptionAlphaViewTouched", &CameraViewController::captureOptionAlphaViewTouched);
    control("infoButtonTouched", &CameraViewController::infoButtonTouched);
    control("showAlbumButtonTouched", &CameraViewController::showAlbumButtonTouched);
    control("showLensesButtonTouched", &CameraViewController::showLensesButtonTouched);
    control("flipCameraPositionButtonTouched", &CameraViewController::flipCameraPositionButtonTouched);
    control("playTouchDown", &CameraViewController::playTouchDown);
    control("valueSliderValueChanged", &CameraViewController::valueSliderValueChanged);
    control("cancelFromSavedPhoto", &CameraViewController::cancelFromSavedPhoto);
    control("takeButtonTouched", &CameraViewController::takeButtonTouched);
    control("loadPhotoButtonTouched", &CameraViewController::loadPhotoButtonTouched);
    control("showLensesFromSavedPhoto", &CameraViewController::showLensesFromSavedPhoto);
    binder.action("faceDetectionSwitchValueChanged", [this](ui::Control& sender) {
        // The switch's state is read from the sender; a sender of any other kind is ignored.
        if (auto* sw = dynamic_cast<ui::Switch*>(&sender)) faceDetectionSwitchValueChanged(sw->isOn());
    });
    binder.barAction("cancelFromSavedPhoto", [this](ui::BarButtonItem&) { cancelFromSavedPhoto(); });
    binder.barAction("saveFromSavedPhoto", [this](ui::BarButtonItem&) { saveFromSavedPhoto(); });
    binder.barAction("showLensesFromSavedPhoto", [this](ui::BarButtonItem&) { showLensesFromSavedPhoto(); });
    binder.gestureAction("optionViewTapped", [this](ui::GestureRecognizer&) { optionViewTapped(); });
    // The backdrop's tap gesture runs the same handler as its touch action.
    binder.gestureAction("captureOptionAlphaViewTapped",
                         [this](ui::GestureRecognizer&) { captureOptionAlphaViewTouched(); });
    binder.gestureAction("rotationGestureRecognized",
                         [this](ui::GestureRecognizer& r) { rotationGestureRecognized(r); });
}

void CameraViewController::viewDidLoad() {
    foundation::assertMainThread();
    auto setting = Setting::sharedInstance();
    // The default bar pattern; updateCaptureBarLayout swaps in a taller pattern on the screen size
    // that it checks for.
    setCaptureBarPattern("bg_nuvel_capture_bar-53.png");
    if (valueSlider_) {
        // Stretched at the one column after a 5-point left cap; the rest of the image is the right cap.
        const auto stretchable = [](const graphics::ImagePtr& image) {
            const float width = image ? image->size().width : 0;
            // For a 20-point-wide image the insets are left 5 and right 14, so one column
            // stretches. A missing image, or one narrower than 6 points, gives a right inset of 0.
            return graphics::EdgeInsets{0, 5, 0, std::max(0.0f, width - 5 - 1)};
        };
        const auto full = ui::imageNamed("slider_full.png"), empty = ui::imageNamed("slider_empty.png");
        valueSlider_->setMinimumTrackImage(full, ui::ControlStateNormal, stretchable(full));
        valueSlider_->setMaximumTrackImage(empty, ui::ControlStateNormal, stretchable(empty));
        valueSlider_->setThumbImage(ui::imageNamed("volume-slider-fat-knob.png"), ui::ControlStateNormal);
    }
    updateCaptureBarLayout();
    updateValueSliderLayout();
    updateDisplayViewLayout();
    // Records the size that was laid out, so viewDidLayoutSubviews redoes the layout only when the
    // size later changes.
    laidOutSize_ = view()->bounds().size;
    addGestureRecognizers();

    if (cropSquareButton_) cropSquareButton_->setSelected(setting->useCrop());
    if (vignetteButton_) vignetteButton_->setSelected(setting->useVignette());
    if (blurButton_) blurButton_->setSelected(setting->useBlur());

    // The recent lens is duplicated rather than used directly. The block applies the saved crop,
    // vignette and blur choices to the duplicate when it is a lookup lens; a lens of any other
    // kind is kept as made.
    if (auto recent = LSLensCenter::defaultCenter()->recentLens(*setting)) {
        // The three choices are read once and copied into the block, so the block does not reach
        // back into Setting.
        const bool crop = setting->useCrop(), vignette = setting->useVignette(), blur = setting->useBlur();
        auto lens = recent->duplicateWithInitialBlock([=](const std::shared_ptr<LSLens>& made) {
            if (auto lookup = std::dynamic_pointer_cast<LSLookupLens>(made)) {
                lookup->setUseCropFilter(crop);
                lookup->setUseVignetteFilter(vignette);
                lookup->setUseBlurFilter(blur);
            }
            return true;
        });
        // A failed duplicate leaves the current lens as it was.
        if (lens) setCurrentLens(lens, false);
    }
    loadSource();

    if (topToolbar_) topToolbar_->setBackgroundPatternImage(ui::imageNamed("nuvel_topbar_bg.png"));

    // The self-timer's count, over everything and never in the way of a touch.
    const auto& screen = view();
    remainSecondsView_ = ui::View::create(screen->bounds());
    remainSecondsView_->setAccessibilityIdentifier("remainSecondsView");
    remainSecondsView_->setBackgroundColor(Color::clearColor());
    remainSecondsView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    remainSecondsView_->setHidden(true);
    remainSecondsView_->setUserInteractionEnabled(false);
    screen->addSubview(remainSecondsView_);
    remainSecondsLabel_ = ui::Label::create(Rect::make(0, 0, 320, 320));
    remainSecondsLabel_->setAccessibilityIdentifier("remainSecondsLabel");
    {
        const auto b = remainSecondsView_->bounds();
        // The 320-point label is centred in the count view, and its flexible margins keep it
        // centred when that view resizes.
        remainSecondsLabel_->setCenter({b.size.width / 2, b.size.height / 2});
    }
    remainSecondsLabel_->setBackgroundColor(Color::clearColor());
    remainSecondsLabel_->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin |
                                             ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
    remainSecondsLabel_->setTextColor(Color::whiteColor());
    remainSecondsLabel_->setTextAlignment(ui::TextAlignment::Center);
    remainSecondsLabel_->setFont(ui::Font::boldSystemFont(75));
    remainSecondsLabel_->layer()->setShadowColor(Color::blackColor());
    remainSecondsLabel_->layer()->setShadowOpacity(1.0f);
    remainSecondsLabel_->layer()->setShadowOffset({0, 1});
    remainSecondsView_->addSubview(remainSecondsLabel_);

    if (optionTableView_) {
        optionTableView_->setBackgroundView(nullptr);
        // The screen is both the table's data source and its delegate; viewDidUnload clears both.
        optionTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
        optionTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
    }

    // The segments, in order, are off, 2 seconds and 4 seconds.
    optionTimerSegmentedControl_ = ui::SegmentedControl::create({foundation::localizedString("Disabled"),
                                                                 foundation::localizedString("2 secs"),
                                                                 foundation::localizedString("4 secs")});
    optionTimerSegmentedControl_->setAccessibilityIdentifier("optionTimerSegmentedControl");
    optionTimerSegmentedControl_->setFrame(Rect::make(0, 0, 200, 30));
    optionTimerSegmentedControl_->setSegmentedControlStyle(ui::SegmentedControlStyle::Bar);
    optionTimerSegmentedControl_->setTintColor(Color::rgba(0.75f, 0, 0, 1));
    optionTimerSegmentedControl_->setTitleFont(ui::Font::boldSystemFont(12), ui::ControlStateNormal);
    optionTimerSegmentedControl_->addAction(
        [weak = weakSelf()](ui::Control&) {
            if (auto screen = weak.lock()) screen->optionTimerSegmentedControlValueChanged();
        },
        ui::ControlEventValueChanged);

    optionAlsoSaveToCameraRollSwitch_ = ui::Switch::create(Rect::make(0, 0, 60, 30));
    optionAlsoSaveToCameraRollSwitch_->setAccessibilityIdentifier("optionAlsoSaveToCameraRollSwitch");
    optionAlsoSaveToCameraRollSwitch_->setOnTintColor(Color::rgba(0.75f, 0, 0, 1));
    optionAlsoSaveToCameraRollSwitch_->addAction(
        [weak = weakSelf()](ui::Control&) {
            if (auto screen = weak.lock()) screen->optionAlsoSaveToCameraRollSwitchValueChanged();
        },
        ui::ControlEventValueChanged);

    loadCaptureOptionView();

    if (arcProgressView_) {
        arcProgressView_->setRadius(25);
        arcProgressView_->setColor(Color::rgba(1, 1, 1, 0.5f));
        // The progress view's timer interval is 0.025 seconds when Common::canPerformMaxium() is
        // true, and 0.1 otherwise.
        arcProgressView_->setPreferedIntervalForTimer(Common::canPerformMaxium() ? 0.025 : 0.1);
    }
    // setDelegate stores a weak_ptr, so the guide does not keep the screen alive.
    if (blurGuideView_) blurGuideView_->setDelegate(std::static_pointer_cast<BlurGuideViewDelegate>(self()));
}

void CameraViewController::updateCaptureBarLayout() {
    // Works only on the screen size that CommonInfo checks for, and only when there is a capture
    // bar. The bar is pinned, 96 points high, to the bottom edge and given the taller pattern, and
    // the take button gets square images and is centred in its superview.
    if (!CommonInfo::isIPhone5Screen() || !captureBar_) return;
    const auto size = view()->frame().size;
    captureBar_->setFrame(Rect::make(0, size.height - 96, size.width, 96));
    setCaptureBarPattern("bg_nuvel_capture_bar.png");
    if (!takeButton_) return;
    const auto normal = ui::imageNamed("btn_take_bg_square.png");
    const auto on = ui::imageNamed("btn_take_bg_on_square.png");
    takeButton_->setBackgroundImage(normal, ui::ControlStateNormal);
    takeButton_->setBackgroundImage(on, ui::ControlStateHighlighted);
    takeButton_->setBackgroundImage(on, ui::ControlStateSelected);
    // The button takes the size of its normal image; without that image it keeps its frame but is
    // still centred.
    if (normal) takeButton_->setFrame(Rect::make(0, 0, normal->size().width, normal->size().height));
    if (auto bar = takeButton_->superview()) {
        const auto frame = bar->frame();
        takeButton_->setCenter({frame.size.width / 2, frame.size.height / 2});
    }
}

void CameraViewController::setCaptureBarPattern(const char* name) {
    if (!captureBar_) return;
    auto tile = ui::imageNamed(name);
    const float height = captureBar_->bounds().size.height;
    // The tile is one gradient from the bar's top to its bottom: repeated down a taller bar it would
    // leave a seam, so it is drawn at the bar's height.
    if (tile && height > 0 && tile->size().height != height) {
        const float scale = tile->scale();
        // Only the height is resampled, in pixels: a 2x tile for a 96-point bar becomes 192 pixels
        // tall at its own pixel width. Putting the original scale back makes it measure 96 points.
        const auto fitted = graphics::resizeImage(*tile, tile->pixelWidth(), int(std::lround(height * scale)),
                                                  graphics::InterpolationQuality::High);
        // If resizing fails, the unscaled tile is used.
        if (fitted) tile = fitted->withScaleAndOrientation(scale, graphics::ImageOrientation::Up);
    }
    captureBar_->setBackgroundPatternImage(tile);
}

void CameraViewController::updateValueSliderLayout() {
    if (!CommonInfo::isIPhone5Screen() || !valueSlider_) return;
    const auto size = view()->frame().size;
    // The slider's centre sits 25 points above the 96-point capture bar: in a 600-point-high view
    // it is at y 479.
    valueSlider_->setCenter({size.width / 2, size.height - 96 - 25});
}

void CameraViewController::updateDisplayViewLayout() {
    if (!displayView_) return;
    displayView_->setInputContentMode(3);
    displayView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    const auto size = view()->frame().size;
    const float top = topToolbar_ ? topToolbar_->frame().size.height : 0;
    const float bottom = captureBar_ ? captureBar_->frame().size.height : 0;
    // The preview fills the space between the top toolbar and the capture bar, and a missing bar
    // counts as 0 high. A 600-point view with a 44-point toolbar and a 96-point bar gives y 44 and
    // height 460.
    displayView_->setFrame(Rect::make(0, top, size.width, size.height - top - bottom));
}

void CameraViewController::viewDidLayoutSubviews() {
    // Autoresizing has moved every view already; what the screen lays out itself follows the new size.
    const auto size = view()->bounds().size;
    // Layout passes that leave the size unchanged return here, so the bar, slider and preview are
    // laid out once for each new size.
    if (size == laidOutSize_) return;
    laidOutSize_ = size;
    updateCaptureBarLayout();
    updateValueSliderLayout();
    // In picture mode layoutDisplayViewForPicture places the preview instead of the default camera
    // layout.
    if (inPictureMode())
        layoutDisplayViewForPicture();
    else
        updateDisplayViewLayout();
    const auto orientation = MotionOrientation::sharedInstance();
    layoutOptionView(orientation->affineTransform(), orientation->interfaceOrientation());
    // The capture bar has moved with the window's bottom edge: the panel goes with its button, open or
    // not, or it would stay where the old size put it, off a smaller window.
    if (captureOptionView_ && captureOptionButton_) captureOptionView_->placeAgainst(*captureOptionButton_);
}

void CameraViewController::loadCaptureOptionView() {
    // Loaded once; later calls return at once. The panel starts transparent inside the alpha view.
    // If the file yields no objects, or its first object is not a CaptureOptionView, the screen
    // carries on without a panel.
    if (captureOptionView_) return;
    auto objects = ui::InterfaceLoader::loadNamed("CaptureOptionView", self());
    if (objects.empty()) return;
    captureOptionView_ = objects.front().as<CaptureOptionView>();
    if (!captureOptionView_) return;
    captureOptionView_->setAlpha(0);
    if (captureOptionAlphaView_) captureOptionAlphaView_->addSubview(captureOptionView_);
}

void CameraViewController::addGestureRecognizers() {
    // Without a display view no recognizers are added.
    if (!displayView_) return;
    // The screen is the delegate of all three recognizers, so gestureRecognizerShouldReceiveTouch
    // decides which touches each one gets.
    const auto delegate = std::static_pointer_cast<ui::GestureRecognizerDelegate>(self());
    auto weak = weakSelf();
    auto pan = ui::PanGestureRecognizer::create([weak](ui::GestureRecognizer& r) {
        if (auto screen = weak.lock()) screen->panGestureRecognized(r);
    });
    auto pinch = ui::PinchGestureRecognizer::create([weak](ui::GestureRecognizer& r) {
        if (auto screen = weak.lock()) screen->pinchGestureRecognized(r);
    });
    auto tap = ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer& r) {
        if (auto screen = weak.lock()) screen->displayViewTapped(r);
    });
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    // Only the tap is set to leave the display view's touches uncancelled.
    tap->setCancelsTouchesInView(false);
    for (const std::shared_ptr<ui::GestureRecognizer>& r :
         {std::shared_ptr<ui::GestureRecognizer>(pan), std::shared_ptr<ui::GestureRecognizer>(pinch),
          std::shared_ptr<ui::GestureRecognizer>(tap)}) {
        r->setDelegate(delegate);
        displayView_->addGestureRecognizer(r);
        // Kept in displayRecognizers_, which viewDidUnload clears after removeGestureRecognizers.
        displayRecognizers_.push_back(r);
    }
}

bool CameraViewController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                                               const ui::Touch& touch) {
    // A tap on a view laid over the preview (the blur guide) must not focus the camera.
    if (recognizer.isKindOfClass("TapGestureRecognizer")) return touch.view().get() == displayView_.get();
    // Pan and pinch take touches anywhere, including over the blur guide.
    return true;
}

bool CameraViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const {
    // Only portrait is accepted.
    return o == ui::InterfaceOrientation::Portrait;
}

uint32_t CameraViewController::supportedInterfaceOrientations() const {
    return 2;
}

void CameraViewController::updateViewsForCurrentInterfaceOrientation() {
    // Queued through onMain, so the relayout runs on the main queue and only while the screen
    // exists.
    onMain([](CameraViewController& screen) {
        auto orientation = MotionOrientation::sharedInstance();
        const auto transform = orientation->affineTransform();
        const int32_t interface = orientation->interfaceOrientation();
        const auto& container = screen.optionView_;
        float alpha = 0;
        if (container) {
            alpha = container->alpha();
            // A visible option container is made transparent during the relayout and brought back
            // to its old alpha inside the same animation.
            if (alpha > 0) container->setAlpha(0);
            screen.layoutOptionView(transform, interface);
        }
        const std::shared_ptr<ui::View> icons[] = {screen.takeButtonImageView_,
                                                   screen.loadPhotoButtonImageView_,
                                                   screen.showAlbumButton_,
                                                   screen.showLensesButton_,
                                                   screen.flipCameraButton_,
                                                   screen.flipCameraButtonInBottomBar_,
                                                   screen.infoButton_,
                                                   screen.remainSecondsLabel_,
                                                   screen.captureOptionButtonImageView_,
                                                   screen.arcProgressView_,
                                                   screen.cropSquareButton_,
                                                   screen.vignetteButton_,
                                                   screen.blurButton_};
        ui::ViewAnimation::animate(0.2, [&] {
            for (const auto& icon : icons) {
                if (!icon) continue;
                // Reset to identity first and then set to the device's transform, inside one
                // 0.2-second animation. Each icon present gets the same transform; missing outlets
                // are skipped.
                icon->setTransform(graphics::AffineTransform::identity());
                icon->setTransform(transform);
            }
            if (container && alpha > 0) container->setAlpha(alpha);
        });
    });
}

void CameraViewController::layoutOptionView(const graphics::AffineTransform& transform, int32_t interface) {
    if (!optionView_) return;
    const auto& root = view();
    // The frame is set while the transform is identity, and the device's transform is applied
    // afterwards.
    optionView_->setTransform(graphics::AffineTransform::identity());
    auto size = root->frame().size;
    // For the interface values 3 and 4 the width and height are swapped: a 320 by 480 view gives a
    // 480 by 320 container.
    if (interface == 3 || interface == 4) std::swap(size.width, size.height);
    optionView_->setFrame(Rect::make(0, 0, size.width, size.height));
    optionView_->setCenter(root->center());
    optionView_->setTransform(transform);
    if (!optionTableView_) return;
    // The container turns with the device, and the bars stay where they are: the table keeps to the
    // preview between them, along the edge that is the top for the person holding the device, so it
    // never covers the take button or the top bar's switches.
    const auto screenSize = root->bounds().size;
    const float top = topToolbar_ ? topToolbar_->frame().maxY() : 0;
    const float bottom = captureBar_ ? captureBar_->frame().minY() : screenSize.height;
    const Rect between =
        root->convertRectToView(Rect::make(0, top, screenSize.width, bottom - top), optionView_.get());
    const float height = optionTableView_->frame().size.height;
    // The table keeps its own height and spans the band's width less kOptionTableInset on each
    // side, in the container's coordinates.
    optionTableView_->setFrame(Rect::make(between.minX() + kOptionTableInset,
                                          between.minY() + kOptionTableInset,
                                          between.size.width - 2 * kOptionTableInset, height));
}

void CameraViewController::motionOrientationChangeNotified() {
    // interfaceOrientation_ is atomic; it is updated here and in viewWillAppear before the views
    // are relaid.
    interfaceOrientation_.store(MotionOrientation::sharedInstance()->interfaceOrientation());
    updateViewsForCurrentInterfaceOrientation();
}

void CameraViewController::viewWillAppear(bool animated) {
    foundation::assertMainThread();
    auto& application = ui::Application::sharedApplication();
    application.setStatusBarStyle(ui::StatusBarStyle::BlackOpaque, animated);
    application.setStatusBarHidden(true, ui::StatusBarAnimation::Slide);
    auto weak = weakSelf();
    // The observer holds the screen weakly. orientationObserver_ owns the registration, and
    // viewWillDisappear resets it.
    orientationObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        MotionOrientationInterfaceOrientationChangedNotification, [weak](const foundation::Notification&) {
            if (auto screen = weak.lock()) screen->motionOrientationChangeNotified();
        });
    // Read at once, so the views match the current orientation without waiting for a change
    // notification.
    interfaceOrientation_.store(MotionOrientation::sharedInstance()->interfaceOrientation());
    updateViewsForCurrentInterfaceOrientation();
    updateViewsForOptions();
    setCaptureInputDeviceContinuousAutoFocusAtCenter();
    // The guide is shown, with its circle flashed, only when the blur button is selected; onMain
    // runs this after the appear work below.
    if (blurButton_ && blurButton_->isSelected())
        onMain([](CameraViewController& s) {
            if (s.blurGuideView_) s.blurGuideView_->show(true);
        });
    sourceManager()->updateAfterVideoCameraFlip();
}

void CameraViewController::viewDidAppear(bool) {
    if (!dontStartOnAppear_.load()) startCaptureAndAttach();
}

void CameraViewController::viewWillDisappear(bool) {
    stopCaptureAndDettach();
    orientationObserver_.reset();
}

void CameraViewController::applicationDidEnterBackground() {
    // The lens picker is dismissed without animation only when it is the controller being
    // presented.
    if (lensesViewController_ && presentedViewController() == lensesViewController_)
        hideLensesViewWithAnimated(false);
    // A count that went on would shoot through a lens no longer wired, with the window out of sight.
    if (selfTimer_) stopSelfTimer();
    stopCaptureAndDettach();
}

bool CameraViewController::inBackground() {
    return ui::Application::sharedApplication().applicationState() == ui::ApplicationState::Background;
}

void CameraViewController::applicationWillEnterForeground() {
    // Runs synchronously on the main queue. It does nothing if the screen is gone or is presenting
    // another controller; otherwise it hides a shown HUD, restarts capture, and queues the centre
    // autofocus to run after that.
    auto work = [weak = weakSelf()] {
        auto screen = weak.lock();
        if (!screen || screen->presentedViewController()) return;
        if (screen->hud_) screen->hideOverlay(screen->hud_, true);
        screen->startCaptureAndAttach();
        screen->onMain([](CameraViewController& s) { s.setCaptureInputDeviceContinuousAutoFocusAtCenter(); });
    };
    foundation::dispatch::mainQueue().sync(work);
}

void CameraViewController::didReceiveMemoryWarning() {
    // Only a lens picker that is not shown is let go, not one still sliding in or out: its answers would
    // reach nobody and nothing could close it. The camera screen's own view stays loaded.
    const auto picker = std::dynamic_pointer_cast<LensesViewController>(lensesViewController_);
    if (picker && !picker->isShown()) clearLensesView();
}

void CameraViewController::viewDidUnload() {
    // Recognizers are removed from their views before the list that holds them is cleared.
    removeGestureRecognizers();
    displayRecognizers_.clear();
    // The panel's delegate and the table's data source and delegate, all of which point at the
    // screen, are cleared before those views are released.
    if (captureOptionView_) captureOptionView_->setDelegate({});
    if (optionTableView_) {
        optionTableView_->setDataSource({});
        optionTableView_->setDelegate({});
    }
    // The outlets and the views built in viewDidLoad are released, so the next load can build them
    // again.
    displayView_.reset(), infoButton_.reset(), optionButton_.reset(), optionView_.reset();
    optionTableView_.reset(), optionTimerSegmentedControl_.reset(), optionAlsoSaveToCameraRollSwitch_.reset();
    takeButton_.reset(), takeButtonImageView_.reset(), loadPhotoButton_.reset(),
        loadPhotoButtonImageView_.reset();
    showLensesButton_.reset(), showAlbumButton_.reset(), flipCameraButtonInBottomBar_.reset();
    flipCameraButton_.reset(), captureBar_.reset(), captureBarCentralPanel_.reset(),
        loadPhotoToolBar_.reset();
    shutterFlickeringView_.reset(), valueSlider_.reset(), topToolbar_.reset(), cropSquareButton_.reset();
    vignetteButton_.reset(), blurButton_.reset(), arcProgressView_.reset(), captureOptionButton_.reset();
    captureOptionButtonImageView_.reset(), captureOptionAlphaView_.reset(), captureOptionView_.reset();
    remainSecondsView_.reset(), remainSecondsLabel_.reset(), largeFocusView_.reset(), focusView_.reset();
    blurGuideView_.reset();
    popoverController_.reset();
    quickView_.reset();
    // Overlays are removed last, after the views.
    removeOverlays();
}
