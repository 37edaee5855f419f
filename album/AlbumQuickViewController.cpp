/*
 * A screen that shows one album photo in an AlbumQuickView, in one of two modes. In view mode it
 * opens the file named by imageFullPath_, which a script can set through the property registered
 * below. In edit mode it renders a source image through a copy of a lens and shows the result.
 * Each override calls AlbumQuickViewHost first, and once the viewer reports it has hidden, the
 * screen dismisses itself on the main queue.
 */
#include "album/AlbumQuickViewController.h"

#include <filesystem>

#include "album/AlbumQuickView.h"
#include "app/CommonFilePath.h"
#include "app/ImageHelpers.h"
#include "app/MainQueue.h"
#include "imaging/LSLens.h"
#include "imaging/SourceManager.h"
#include "platform/gpu/PictureSource.h"
#include "platform/ui/interface/InterfaceClassRegistry.h"

std::shared_ptr<AlbumQuickViewController> AlbumQuickViewController::create() {
    return std::shared_ptr<AlbumQuickViewController>(new AlbumQuickViewController());
}

AlbumQuickViewController::AlbumQuickViewController()
    : AlbumQuickViewHost("AlbumQuickViewController", kSaveSheetTag, kDeleteSheetTag) {}

void AlbumQuickViewController::bindInterface(ui::InterfaceBinder& binder) {
    AlbumQuickViewHost::bindInterface(binder);
    binder.action("loadButtonTouched", [this](ui::Control&) { loadButtonTouched(); });
}

void AlbumQuickViewController::viewDidLoad() {
    AlbumQuickViewHost::viewDidLoad();
    // Turns off the viewer's image-view animation before any photo is shown.
    if (quickView_) quickView_->setShouldAnimateImageView(false);
    observeApplication();
}

void AlbumQuickViewController::viewWillAppear(bool animated) {
    AlbumQuickViewHost::viewWillAppear(animated);
    // In edit mode the picture comes from loadButtonTouched instead, so no file is opened here.
    if (!editable_) loadImageToShow();
}

bool AlbumQuickViewController::loadImageToShow() {
    // Returns false when there is no path or no viewer. Passing nullptr as the from-view means the
    // photo has no thumbnail to grow out of.
    if (!imageFullPath_ || !quickView_) return false;
    quickView_->showWithImageFullPath(*imageFullPath_, nullptr, true);
    return true;
}

namespace {

// A script opens the screen by its class name and names the photo as a property; a bare file name
// is one of the album's.
const bool kScriptableImageFullPath = [] {
    ui::InterfaceClassRegistry::shared().registerProperties(
        "AlbumQuickViewController",
        [](const ui::InterfaceObject& object, const std::string& key, const ui::InterfaceProperty& value) {
            const auto screen = object.as<AlbumQuickViewController>();
            const auto path = value.string();
            // Rejects other objects, other keys and a missing or empty path by returning false.
            if (!screen || key != "imageFullPath" || !path || path->empty()) return false;
            const std::filesystem::path file(*path);
            // For example, "a.jpg" has no parent path and becomes documentDirectory() + "/a.jpg",
            // while "/tmp/a.jpg" is kept as given.
            screen->setImageFullPath(
                file.has_parent_path() ? file.string() : CommonFilePath::documentDirectory() + "/" + *path);
            return true;
        });
    return true;
}();

}  // namespace

void AlbumQuickViewController::viewDidUnload() {
    releaseQuickViewAndOverlay();
    AlbumQuickViewHost::viewDidUnload();
}

void AlbumQuickViewController::albumQuickViewDidShow(AlbumQuickView&) {}

void AlbumQuickViewController::albumQuickViewDidHide(AlbumQuickView& view) {
    // Detaches so the viewer stops calling back. Dismissal waits for the main queue, and the weak
    // pointer skips it if the screen is already gone.
    view.setDelegate({});
    std::weak_ptr<AlbumQuickViewController> weak =
        std::static_pointer_cast<AlbumQuickViewController>(shared_from_this());
    runAsynchronouslyOnMainQueue([weak] {
        if (auto self = weak.lock()) self->dismissViewController(false);
    });
}

// --- Edit mode ---

void AlbumQuickViewController::editImage(graphics::ImagePtr image, std::shared_ptr<LSLens> lens) {
    // Setting editable_ keeps viewWillAppear from opening imageFullPath_.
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
    // Renders through a duplicate, so the stored lens is only read (its single value is copied
    // below).
    auto lens = lens_->duplicate();
    if (!lens) return;
    sourcePicture_ = gpu::PictureSource::create(scaled);
    if (!sourcePicture_) return;
    // Chains the picture into the lens; the lens output is read back below.
    sourcePicture_->addTarget(lens->sourceTarget());
    lens->setFlipSizeForRatio(true);
    lens->setInputSize(scaled->size(), 0);
    if (lens->singleValueChangable()) lens->singleValueChanged(lens_->singleValue());
    if (lens->faceDetectionEnabled()) {
        const auto faces = SourceManager::defaultManager()->facesInPicture(scaled);
        if (!faces.empty()) lens->facesDetected(faces, 1);
    }
    const auto output = lens->destinationTarget();
    if (!output) return;
    // Capture is prepared before the synchronous pass and released after it, so the rendered image
    // is ready when it is read.
    output->prepareForImageCapture();
    sourcePicture_->synchronizedProcessImage();
    const auto rendered = output->newImageFromCurrentlyProcessedOutput(scaled->orientation());
    output->deprepareForImageCapture();
    quickView_->showWithImage(rendered, nullptr, true);
}
