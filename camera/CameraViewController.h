#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/InfoViewController.h"
#include "camera/BlurGuideViewDelegate.h"
#include "camera/CaptureOptionViewDelegate.h"
#include "camera/LensesViewControllerDelegate.h"
#include "camera/MultiShotTimerDelegate.h"
#include "platform/foundation/Error.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/services/ImagePickerController.h"
#include "platform/ui/controllers/ActionSheet.h"
#include "platform/ui/controllers/PopoverController.h"
#include "platform/ui/controllers/ProgressHud.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/TableView.h"
#include "platform/ui/core/GestureRecognizer.h"

class AlbumQuickView;
class ArcProgressView;
class BlurGuideView;
class CaptureOptionView;
class FocusView;
class GPUPowerfulImageView;
class LSLens;
class LSLookupLens;
class MultiShotData;
class Setting;
class SourceManager;
namespace foundation {
class Timer;
}
namespace media {
class CameraDeviceInput;
}
namespace ui {
class Button;
class ImageView;
class Label;
class SegmentedControl;
class Slider;
class Switch;
class Toolbar;
}  // namespace ui

// The camera screen, the window's root: the live camera (or a photo from the library) through the
// selected lens between the top toolbar and the capture bar, the lens switches, the option panels and
// the buttons that open the other screens. The toolkit already has a class named ViewController, so
// this one carries the screen's role in its name; its interface file is "ViewControllerNuvel".
//
// Threads: views and the lens wiring belong to the main thread. The orientation service's queue only
// stores the interface orientation (atomic) and queues the view work; lens edits and the wiring take
// lensMutex_ so that an edit never overlaps another.
class CameraViewController : public ui::ViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::GestureRecognizerDelegate,
                             public BlurGuideViewDelegate,
                             public CaptureOptionViewDelegate,
                             public MultiShotTimerDelegate,
                             public LensesViewControllerDelegate,
                             public InfoViewControllerDelegate,
                             public services::ImagePickerControllerDelegate,
                             public ui::PopoverControllerDelegate,
                             public ui::ProgressHudDelegate,
                             public ui::ActionSheetDelegate {
    TN_OBJECT(CameraViewController, ui::ViewController);

public:
    static constexpr const char* kInterfaceFile = "ViewControllerNuvel";
    static constexpr float kOptionRowHeight = 40;
    // The options table's margin inside the preview.
    static constexpr float kOptionTableInset = 10;
    // A library photo's preview keeps this clear of the bars and of the screen's sides.
    static constexpr float kPictureMargin = 5;

    // Loads "ViewControllerNuvel"; clears isSaving when no store can be in flight.
    static std::shared_ptr<CameraViewController> create();
    ~CameraViewController() override;

    // --- Screen ---
    void bindInterface(ui::InterfaceBinder& binder) override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const override;
    bool shouldAutorotate() const override { return false; }
    uint32_t supportedInterfaceOrientations() const override;
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

    void updateCaptureBarLayout();
    void updateValueSliderLayout();
    void updateDisplayViewLayout();
    // The window changed size: the layout that viewDidLoad made runs again for the new size.
    void viewDidLayoutSubviews() override;
    void loadCaptureOptionView();
    void addGestureRecognizers();
    void removeGestureRecognizers() {}
    void updateViewsForCurrentInterfaceOrientation();
    void motionOrientationChangeNotified();

    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                             const ui::Touch& touch) override;
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&,
                                                        ui::GestureRecognizer&) override {
        return true;
    }

    // --- Source and lens wiring ---
    std::shared_ptr<SourceManager> sourceManager() const;
    void loadSource();
    void loadCamera();
    void loadSavedPhotoWithImage(const graphics::ImagePtr& image);
    void startCaptureAndAttach();
    void stopCaptureAndDettach();
    // What the last start of the camera answered: with an error, the preview says why it stays
    // black; the next start (the return to the foreground, a flip) tries again.
    void showCameraFailure(const foundation::ErrorPtr& error);
    const std::shared_ptr<ui::Label>& cameraFailureLabel() const { return cameraFailureLabel_; }
    void attachToSource();
    void dettachFromSource();
    void updateAfterVideoCameraFlip();
    void setCurrentLens(const std::shared_ptr<LSLens>& lens, bool saveSetting);
    void setCurrentLensClass(const std::string& className, bool saveSetting);
    // The crop, vignette and blur switches and the blur circle of one lookup lens given to another;
    // nothing when either is not a lookup lens.
    static void copyLensConfiguration(const std::shared_ptr<LSLens>& from, const std::shared_ptr<LSLens>& to);
    // Queued on the main queue; capture pauses and the lens is unwired while `edit` runs.
    void editSelectedLensWithBlock(std::function<void()> edit);
    void showLensesViewWithAnimated(bool animated);
    void hideLensesViewWithAnimated(bool animated);
    void clearLensesView();
    void valueSliderValueChanged();
    void panGestureRecognized(ui::GestureRecognizer& recognizer);
    void pinchGestureRecognized(ui::GestureRecognizer& recognizer);
    void rotationGestureRecognized(ui::GestureRecognizer& recognizer);
    void cancelFromSavedPhoto();
    // The photo-library picker joins through the class registry ("ImagePickerController"); these are
    // its delegate's answers. A picked image arrives whole and upright.
    void loadPhotoButtonTouched();
    void imagePickerControllerDidFinishPickingImage(const std::shared_ptr<ui::ViewController>& picker,
                                                    const graphics::ImagePtr& image);
    void imagePickerControllerDidCancel(const std::shared_ptr<ui::ViewController>& picker);
    // The photo-library picker's answers, passed on to the two above.
    void imagePickerController(services::ImagePickerController& picker,
                               const services::ImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(services::ImagePickerController& picker) override;
    // A touch outside the tablet's popover closed the picker: the camera runs again.
    void popoverControllerDidDismissPopover(ui::PopoverController& popover) override;
    void showLensesFromSavedPhoto() { showLensesViewWithAnimated(true); }

    // The lens picker's answers (its delegate interface, by the names it declares).
    std::shared_ptr<LSLens> lensesViewControllerSelectedLens() const { return selectedLens(); }
    void lensesViewControllerDidSelectLens(const std::shared_ptr<LSLens>& lens);
    void lensesViewControllerDidCanceled();
    // LensesViewControllerDelegate.
    std::shared_ptr<LSLens> lensesViewControllerSelectedLens(LensesViewController& picker) override;
    void lensesViewController(LensesViewController& picker, const std::shared_ptr<LSLens>& lens) override;
    void lensesViewControllerDidCanceled(LensesViewController& picker) override;

    // --- Controls, option panels and focus ---
    void optionButtonTouched();
    void optionViewTapped();
    void showOptionsWithAnimated(bool animated);
    void hideOptionsWithAnimated(bool animated);
    void optionTimerSegmentedControlValueChanged();
    void optionAlsoSaveToCameraRollSwitchValueChanged();
    void updateViewsForOptions();
    void cropSquareButtonTouched();
    void vignetteButtonTouched();
    void blurButtonTouched();
    void captureOptionButtonTouched() { showCaptureOptionView(); }
    void captureOptionAlphaViewTouched() { hideCaptureOptionView(); }
    void showCaptureOptionView();
    void hideCaptureOptionView();
    void infoButtonTouched();
    // The info screen opens without a delegate and closes itself; this answer is for an opener that sets one.
    void infoViewControllerDidDoneButtonTouched(InfoViewController& info, ui::BarButtonItem& sender) override;
    void showAlbumButtonTouched();
    void showLensesButtonTouched();
    void flipCameraPositionButtonTouched();
    void faceDetectionSwitchValueChanged(bool on);
    void playTouchDown();
    void displayViewTapped(ui::GestureRecognizer& recognizer);
    // `point` is a point of the preview; the focus square shows there, under the finger.
    void focusViewWithDisplayViewTouchPoint(graphics::Point point);
    void setCaptureInputDevicePoint(graphics::Point point, bool focus, bool exposure);
    static bool focusAtPoint(graphics::Point pointOfInterest, media::CameraDeviceInput& device);
    void setCaptureInputDeviceContinuousAutoFocusAtCenter();
    // A point of the preview as a point of the sensor, within [0, 1] on both axes whatever the tap:
    // the picture's corners are the sensor's corners, through the turn the camera gives its frames.
    graphics::Point convertToPointOfInterestFromViewCoordinates2(graphics::Point viewPoint) const;
    graphics::Rect previewFrame() const;
    // How the preview fits the camera's picture into its frame, as the focus point needs it.
    enum class VideoGravity { Resize, ResizeAspect, ResizeAspectFill };
    // Always the fit: the whole picture shows with its aspect ratio kept.
    VideoGravity previewVideoGravity() const { return VideoGravity::ResizeAspect; }
    // The preview shows the front camera's frames as the sensor saw them, so nothing is mirrored.
    bool isPreviewMirrored() const { return false; }

    int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 2; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& path) override;
    float tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return kOptionRowHeight;
    }

    bool blurGuideViewIsMirroed(const std::shared_ptr<BlurGuideView>&) override { return useFrontCamera(); }
    void blurGuideViewCenterChanged(const std::shared_ptr<BlurGuideView>& view, graphics::Point center,
                                    bool end) override;
    void blurGuideViewRadiusChanged(const std::shared_ptr<BlurGuideView>& view, float radius,
                                    bool end) override;
    void blurGuideViewTap(const std::shared_ptr<BlurGuideView>& view, graphics::Point center,
                          graphics::Point pointOfView) override;
    void captureOptionViewDoneButtonTouched(const std::shared_ptr<CaptureOptionView>& view,
                                            const std::shared_ptr<ui::Button>& button) override;

    // --- The capture road ---
    using FinishCallback = std::function<void(bool success, const graphics::ImagePtr& image)>;
    using StoreCompletion =
        std::function<void(bool success, const std::string& fullPath, const foundation::ErrorPtr& error)>;
    void takeButtonTouched();
    void startSelfTimer();
    void stopSelfTimer();
    void selfTimerInvoked();
    void updateRemainSecondsViewAnimated(bool animated);
    void takePicture();
    void takePictureWithFinishCallback(FinishCallback callback);
    void takePictureUseRenderedBuffer(bool rendered, FinishCallback callback);
    void invokeMultiShot();
    void cancelMultiShot();
    void afterMultiShot();
    void showTakingEffect() { flickerShutter(); }
    void flickerShutter();
    graphics::ImageOrientation currentImageOrientation() const;
    // Writes the photo on the calling thread; `complete` runs there, before the photo-library copy.
    void storeImage(const graphics::ImagePtr& image, StoreCompletion complete);
    void storeImageCompleteWithPath(const std::string& fullPath);
    void storeImageFailedWithError(const foundation::ErrorPtr& error);
    void saveFromSavedPhoto();
    void multiShotData(const std::shared_ptr<MultiShotData>& data,
                       const std::shared_ptr<foundation::Timer>& timer, bool last) override;
    void multiShotDataTimerCanceled(const std::shared_ptr<MultiShotData>&) override {}
    void hudWasHidden(ui::ProgressHud& hud) override;
    // The album button bounces (with `animate`) as the camera starts again after a shot.
    void afterTaken() { afterTakenWithAnimate(true); }
    void afterTakenWithAnimate(bool animate);
    // Renders `image` through `lens` (with the value of `originalLens`) and stores it on the calling
    // thread; the callbacks run on the main queue.
    using StoreSourceComplete = std::function<void(const std::string& fullPath)>;
    using StoreSourceFailure = std::function<void(const foundation::ErrorPtr& error)>;
    void storeSourceImage(const graphics::ImagePtr& image, const std::shared_ptr<LSLens>& lens,
                          const std::shared_ptr<LSLens>& originalLens, StoreSourceComplete complete,
                          StoreSourceFailure failure);
    // Waits for the GL queue, so never called on it; nullptr when nothing came out.
    graphics::ImagePtr processImage(const graphics::ImagePtr& image, const std::shared_ptr<LSLens>& lens,
                                    const std::shared_ptr<LSLens>& originalLens);
    // A delete sheet over `quickView`: the confirmed deletion runs on a progress overlay's worker
    // thread, with the path read on the main thread, as the quick view is not to be read elsewhere.
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
    void actionSheetCancel(ui::ActionSheet&) override {}
    void deleteSelectedFile(const std::optional<std::string>& fullPath);
    // Nothing on this screen sets it.
    const std::shared_ptr<AlbumQuickView>& quickView() const { return quickView_; }
    int32_t remainSeconds() const { return remainSeconds_; }
    uint32_t remainCountToTake() const { return remainCountToTake_; }
    const std::shared_ptr<ui::ProgressHud>& hud() const { return hud_; }

    // --- State, for the shell and tests ---
    std::shared_ptr<LSLens> selectedLens() const;
    bool isAttachedToSource() const { return attachedToSource_.load(); }
    bool useFrontCamera() const { return useFrontCamera_.load(); }
    int32_t interfaceOrientationValue() const { return interfaceOrientation_.load(); }
    bool dontStartCaptureAndAttachWhenViewDidAppear() const { return dontStartOnAppear_.load(); }
    const std::shared_ptr<GPUPowerfulImageView>& displayView() const { return displayView_; }
    const std::shared_ptr<CaptureOptionView>& captureOptionView() const { return captureOptionView_; }
    const std::shared_ptr<ui::View>& optionView() const { return optionView_; }
    const std::shared_ptr<ui::TableView>& optionTableView() const { return optionTableView_; }
    const std::shared_ptr<ui::Label>& remainSecondsLabel() const { return remainSecondsLabel_; }
    const std::shared_ptr<ui::ViewController>& lensesViewController() const { return lensesViewController_; }
    // The library picker's popover on tablets; the next load replaces it.
    const std::shared_ptr<ui::PopoverController>& popoverController() const { return popoverController_; }

protected:
    CameraViewController();

private:
    std::shared_ptr<CameraViewController> self();
    std::weak_ptr<CameraViewController> weakSelf();
    void onMain(std::function<void(CameraViewController&)> work);
    void showValueSliderForLens();
    // A point of the preview as the same point of `view`'s superview.
    graphics::Point previewPointInSuperviewOf(const ui::View& view, graphics::Point previewPoint) const;
    // The capture bar's background: the named tile, fitted to the bar's height.
    void setCaptureBarPattern(const char* name);
    // A library photo's preview: the shape of what the lens makes of the photo fitted between the
    // bars, kPictureMargin clear of them and of the sides.
    void layoutDisplayViewForPicture();
    // Sets `lens` (loaded) up for the scaled library photo of `pictureSize`, and shapes the preview
    // after its output: the photo's shape, or the lens's for a lens that keeps its size.
    void setUpLensForPicture(LSLens& lens, graphics::Size pictureSize);
    void setOptionsShown(bool shown, bool animated);
    // The options container over the screen, turned by `transform`, with the table between the bars.
    void layoutOptionView(const graphics::AffineTransform& transform, int32_t interface);
    // Flips a lens switch and stores its state; answers the new state.
    static bool toggleSwitch(ui::Button& button, void (Setting::*store)(bool));
    // `edit` runs as editSelectedLensWithBlock's does, when the lens selected then is a lookup lens.
    void editSelectedLookupLens(std::function<void(LSLookupLens&)> edit);
    // The controls of the camera, or those of a library photo shown through the lens.
    void showControlsForSource(bool picture);
    void reprocessPicture();
    // The selected lens when a gesture may change it (it takes gestures, over a library photo).
    std::shared_ptr<LSLens> lensForGestures() const;
    void redrawAfterGesture(LSLens& lens);
    bool inPictureMode() const;
    // Nothing starts the camera nor a shot while the application is in the background.
    static bool inBackground();
    bool pictureSourcePresent() const;
    void presentNamed(const char* className, const char* event, bool wrapInNavigation);
    // Closes the library picker however it was shown; true when it sat in the popover.
    bool closeImagePicker(const std::shared_ptr<ui::ViewController>& picker, bool modalAnimated);
    // Hands a lens that follows faces those found in `image`, a still picture upright as it lies.
    void showFacesToLens(const graphics::ImagePtr& image, LSLens& lens) const;
    void attachLocked();
    void dettachLocked();
    void setOtherButtonsEnabled(bool enabled);
    // One picture from the press to its end: the overlay it shows and, for a collage (a bordered
    // single shot or a multi-shot), the collage it fills. Main thread only, but for its count in
    // Setting's isSaving: held from the press until the shot ends or is let go, on whatever thread,
    // so that quitting and the background wait for the photo before its write has even begun.
    struct Shot {
        Shot();
        ~Shot() { endSaving(); }
        Shot(const Shot&) = delete;
        Shot& operator=(const Shot&) = delete;
        void endSaving();

        std::shared_ptr<ui::ProgressHud> overlay;
        std::shared_ptr<MultiShotData> collage;
        bool single = true;  // counted in singleShotsInFlight_
        bool ended = false;
        std::atomic<bool> saving{true};
    };
    using ShotPtr = std::shared_ptr<Shot>;
    // What a capture, a collage frame or a rendering reports when nothing came out of the lens.
    static foundation::ErrorPtr unreadablePictureError();
    // The photos the capture options' layout asks of one press: below 2, a single shot.
    static uint32_t numberOfPhotosToTake();
    std::shared_ptr<MultiShotData> newCollage() const;
    std::shared_ptr<ui::ProgressHud> showOverlay();
    // Takes every overlay off the screen at once; the shots they stood for end without one.
    void removeOverlays();
    void hideOverlay(const std::shared_ptr<ui::ProgressHud>& overlay, bool animated);
    // `shot` is none for a multi-shot frame or a capture asked for from outside the take button.
    void captureShot(bool rendered, FinishCallback callback, const ShotPtr& shot);
    // Exactly once per shot, on the main thread, however it ended.
    void endShot(const ShotPtr& shot, bool failed);
    // The end of a shot that produced no photo: nothing may stay on screen, and the camera runs again.
    void failShot(const ShotPtr& shot, const foundation::ErrorPtr& error);
    void storeAndShow(const graphics::ImagePtr& image, const ShotPtr& shot);
    // Composes the shot's own collage on a background queue and stores it.
    void finishCollage(const ShotPtr& shot);
    void stillFinished();

    // Outlets of "ViewControllerNuvel".
    std::shared_ptr<GPUPowerfulImageView> displayView_;
    std::shared_ptr<ui::Button> infoButton_;
    std::shared_ptr<ui::Button> optionButton_;
    std::shared_ptr<ui::View> optionView_;
    std::shared_ptr<ui::TableView> optionTableView_;
    std::shared_ptr<ui::SegmentedControl> optionTimerSegmentedControl_;
    std::shared_ptr<ui::Switch> optionAlsoSaveToCameraRollSwitch_;
    std::shared_ptr<ui::Button> takeButton_;
    std::shared_ptr<ui::ImageView> takeButtonImageView_;
    std::shared_ptr<ui::Button> loadPhotoButton_;
    std::shared_ptr<ui::ImageView> loadPhotoButtonImageView_;
    std::shared_ptr<ui::Button> showLensesButton_;
    std::shared_ptr<ui::Button> showAlbumButton_;
    std::shared_ptr<ui::Button> flipCameraButtonInBottomBar_;
    std::shared_ptr<ui::Button> flipCameraButton_;
    std::shared_ptr<ui::View> captureBar_;
    std::shared_ptr<ui::View> captureBarCentralPanel_;
    std::shared_ptr<ui::Toolbar> loadPhotoToolBar_;
    std::shared_ptr<ui::View> shutterFlickeringView_;
    std::shared_ptr<ui::Slider> valueSlider_;
    std::shared_ptr<ui::View> topToolbar_;
    std::shared_ptr<ui::Button> cropSquareButton_;
    std::shared_ptr<ui::Button> vignetteButton_;
    std::shared_ptr<ui::Button> blurButton_;
    std::shared_ptr<ArcProgressView> arcProgressView_;
    std::shared_ptr<ui::Button> captureOptionButton_;
    std::shared_ptr<ui::ImageView> captureOptionButtonImageView_;
    std::shared_ptr<ui::View> captureOptionAlphaView_;
    std::shared_ptr<CaptureOptionView> captureOptionView_;
    std::shared_ptr<ui::View> remainSecondsView_;
    std::shared_ptr<ui::Label> remainSecondsLabel_;
    std::shared_ptr<FocusView> largeFocusView_;
    std::shared_ptr<FocusView> focusView_;
    std::shared_ptr<BlurGuideView> blurGuideView_;
    std::shared_ptr<ui::Label> cameraFailureLabel_;  // made on the first failure
    foundation::ErrorPtr cameraFailure_;

    std::atomic<bool> useFrontCamera_{false};
    std::atomic<int32_t> interfaceOrientation_{0};
    std::atomic<bool> attachedToSource_{false};
    std::atomic<bool> dontStartOnAppear_{false};
    mutable std::mutex lensMutex_;  // the selected lens and its wiring
    std::shared_ptr<LSLens> selectedLens_;
    std::shared_ptr<ui::ViewController> lensesViewController_;
    std::shared_ptr<ui::PopoverController> popoverController_;
    std::shared_ptr<foundation::ObserverToken> orientationObserver_;
    std::vector<std::shared_ptr<ui::GestureRecognizer>> displayRecognizers_;
    graphics::Size laidOutSize_;       // the screen's size the layout was last made for
    graphics::Size pictureViewShape_;  // the shape the preview of a library photo keeps
    // The capture road's state belongs to the main thread.
    std::shared_ptr<foundation::Timer> selfTimer_;
    int32_t remainSeconds_ = 0;
    uint32_t remainCountToTake_ = 0;
    std::shared_ptr<MultiShotData> multiShotData_;
    std::shared_ptr<ui::ProgressHud> hud_;  // the newest overlay
    // Overlays still showing, oldest first. Shots need not end in the order they were taken, so each
    // hides the one it showed.
    std::deque<std::shared_ptr<ui::ProgressHud>> overlays_;
    // Single shots between the press and their end; the quick view waits for the last, since opening it
    // stops the camera that a shot still in flight needs.
    int singleShotsInFlight_ = 0;
    bool stillInFlight_ = false;
    std::deque<std::pair<FinishCallback, ShotPtr>> queuedStills_;
    std::shared_ptr<AlbumQuickView> quickView_;
};
