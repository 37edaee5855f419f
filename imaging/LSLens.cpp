/*
 * Implements the lens base. loadIfNeeded() builds the chain lazily through the subclass's
 * loadLens(), and sourceTarget(), destinationTarget() and singleValue() go through it;
 * unloadLens() and destroyBuffers() take the chain down. The preview is made on the main thread
 * and kept under previewMutex_, and other queues read it through preview(). The preview holds the
 * lens and the lens its preview, so cleanPreview() and releasePreview() are what break that pair.
 * The gesture handlers turn recognizer values into new translation, scale and rotation on
 * gestureTarget(), keeping per-gesture start values in the protected fields.
 */
#include "imaging/LSLens.h"

#include <algorithm>
#include <cmath>

#include "imaging/GPUPowerfulImageView.h"
#include "imaging/LSLensPreview.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/gpu/FilterGroup.h"
#include "platform/gpu/ShaderFilter.h"
#include "platform/ui/core/PanGestureRecognizer.h"
#include "platform/ui/core/PinchGestureRecognizer.h"

std::shared_ptr<LSLens> LSLens::create() {
    return std::shared_ptr<LSLens>(new LSLens());
}

LSLens::~LSLens() {
    cleanPreview();
}

std::shared_ptr<LSLens> LSLens::newInstance() const {
    // Goes by className(), which each subclass states with TN_OBJECT, so the new lens is of this
    // lens's exact class.
    return foundation::ClassRegistry::shared().make<LSLens>(className());
}

// --- loading and the chain ---

void LSLens::loadIfNeeded() {
    // No lock is held across loadLens(): a lookup lens builds on the GL queue, which may itself be
    // the caller, so a lock here could leave two threads waiting for each other. Two first uses at
    // once both build; the later chain replaces the earlier one whole.
    if (lensLoaded_.load()) return;
    loadLens();
    lensLoaded_.store(true);
    // Runs after the flag is set because only a loaded lens has filters for
    // applyFlipSizeForRatio() to change; every lens takes its upright form from its load on.
    applyFlipSizeForRatio(true);
}

void LSLens::forcelyLoadLens() {
    loadIfNeeded();
}

std::shared_ptr<gpu::FilterInput> LSLens::sourceTarget() {
    loadIfNeeded();
    return sourceTarget_;
}

std::shared_ptr<gpu::FilterOutput> LSLens::destinationTarget() {
    loadIfNeeded();
    return destinationTarget_;
}

void LSLens::setSingleFilter(std::shared_ptr<gpu::Filter> filter) {
    singleFilter_ = filter;
    // A one-filter chain is its own first and last filter; singleFilter_ also makes
    // destroyBuffers() and forceProcessingAtSize() address that filter alone and ignore
    // multipleFilters_.
    sourceTarget_ = filter;
    destinationTarget_ = std::move(filter);
}

void LSLens::unloadLens() {
    // An unloaded lens is left alone, so a second unload does nothing.
    if (!lensLoaded_.load()) return;
    destroyBuffers();
    sourceTarget_.reset();
    // Also detaches a preview or display view still fed by the chain.
    if (destinationTarget_) destinationTarget_->removeAllTargets();
    destinationTarget_.reset();
    singleFilter_.reset();
    multipleFilters_.clear();
    // The learnt input size goes with the chain; longSide_, the rotation and the orientation are
    // kept.
    inputSize_.store({});
    // Cleared last, so the next sourceTarget(), destinationTarget() or singleValue() builds a new
    // chain.
    lensLoaded_.store(false);
}

void LSLens::destroyBuffers() {
    // A single filter takes precedence: multipleFilters_ is not walked even if it was also set.
    if (singleFilter_) {
        destroyFilterInstance(singleFilter_);
        return;
    }
    for (const auto& filter : multipleFilters_) destroyFilterInstance(filter);
}

void LSLens::destroyFilterInstance(const std::shared_ptr<gpu::Filter>& filter) {
    // Only shader filters and filter groups have a framebuffer to free here; any other kind of
    // filter is left as it is.
    if (auto shader = std::dynamic_pointer_cast<gpu::ShaderFilter>(filter)) {
        shader->destroyFilterFBO();
    } else if (auto group = std::dynamic_pointer_cast<gpu::FilterGroup>(filter)) {
        group->destroyFilterFBO();
    }
}

void LSLens::forceProcessingAtSize(graphics::Size size) {
    // Uses only the stored filters, so on an unloaded lens nothing is changed.
    if (singleFilter_) {
        singleFilter_->forceProcessingAtSize(size);
        return;
    }
    for (const auto& filter : multipleFilters_) filter->forceProcessingAtSize(size);
}

graphics::Size LSLens::outputSizeForInputSize(graphics::Size size) const {
    // An empty size passes through unchanged, whatever region the lens shows.
    if (size.isEmpty()) return size;
    const auto shown = regionShownOfInput(size).size;
    // A 1920x1080 input whose shown region is 0.5 wide and 1 high gives 960x1080; a third of 1000
    // rounds to 333.
    return {std::round(size.width * shown.width), std::round(size.height * shown.height)};
}

void LSLens::prepareForImageCapture() {
    // If loadLens() sets no last filter, destinationTarget_ stays null after loading and nothing
    // is prepared.
    if (!destinationTarget_) loadIfNeeded();
    if (destinationTarget_) destinationTarget_->prepareForImageCapture();
}

void LSLens::cleanupOutputImage() {
    // Walks only the list of a longer chain; a filter given through setSingleFilter() is not in it
    // unless the subclass also put it there.
    for (const auto& filter : multipleFilters_) filter->cleanupOutputImage();
}

graphics::ImagePtr LSLens::newCGImageByFilteringCGImage(const graphics::ImagePtr& image,
                                                        graphics::ImageOrientation orientation) {
    // destinationTarget() loads the lens first, so a still can be filtered by a lens that was
    // never shown.
    auto last = destinationTarget();
    return last ? last->newImageByFilteringImage(image, orientation) : nullptr;
}

// --- value, identity, duplication ---

float LSLens::singleValue() {
    loadIfNeeded();
    return _singleValue();
}

std::string LSLens::title() const {
    return foundation::localizedString(className());
}

bool LSLens::isEqualToLens(const LSLens& other) const {
    const auto mine = identifyString(), theirs = other.identifyString();
    // Identifiers decide only when both lenses have one; an empty identifier on either side falls
    // back to the class test.
    if (!mine.empty() && !theirs.empty()) return mine == theirs;
    return isKindOfClass(other.className());
}

std::shared_ptr<LSLens> LSLens::duplicateWithInitialBlock(const DuplicationBlock& block) {
    auto lens = newInstance();
    if (!lens) return nullptr;
    // Having no block counts as not handled, so a plain duplicate() copies the rotation and the
    // value.
    const bool handled = block ? block(lens) : false;
    if (!handled) {
        // Setting the rotation builds the new lens's chain, so a duplicate comes back loaded.
        lens->setInputRotation(inputRotation());
        if (lens->singleValueChangable()) {
            // Only lenses that take a value get one; the others keep their defaults.
            lens->singleValueChanged(singleValue());
        }
    }
    return lens;
}

void LSLens::setInputRotation(gpu::Rotation rotation) {
    inputRotation_.store(rotation);
    // sourceTarget() loads the lens if needed, so this call builds the chain; the rotation goes to
    // the first filter's texture index 0.
    if (auto first = sourceTarget()) first->setInputRotation(rotation, 0);
}

// --- faces ---

void LSLens::facesDetected(const std::vector<media::FaceFeature>& faces, int exifOrientation) {
    // The faces are dropped unless both switches allow them, and the orientation is then not
    // stored either.
    if (!faceDetectionEnabled_.load() || !isFaceDetectionSupported()) return;
    // Stored before the hook runs, so a subclass's facesDetected(faces) reads the orientation of
    // these very faces through inputOrientation().
    inputOrientation_.store(exifOrientation);
    facesDetected(faces);
}

void LSLens::setFaceDetectionEnabled(bool enabled) {
    faceDetectionEnabled_.store(enabled);
    // Only turning detection off resets the face parameters; turning it on changes none.
    if (!enabled) resetDefault();
}

// --- listener role ---

void LSLens::setInputSize(graphics::Size size, int /*textureIndex*/) {
    inputSize_.store(size);
    // The long side is kept alongside the size, so 1080x1920 gives 1920. The texture index is
    // ignored because the lens takes only index 0.
    longSide_.store(std::max(size.width, size.height));
}

void LSLens::setInputRotation(gpu::Rotation rotation, int /*textureIndex*/) {
    // Only stores the rotation: unlike the one-argument hook, it neither loads the lens nor passes
    // the rotation to the chain.
    inputRotation_.store(rotation);
}

// --- preview ---

std::shared_ptr<LSLensPreview> LSLens::preview() const {
    std::lock_guard lock(previewMutex_);
    return preview_;
}

std::shared_ptr<GPUPowerfulImageView> LSLens::previewWithFrame(const graphics::Rect& frame) {
    foundation::assertMainThread();
    // A second request returns the existing view and ignores the new frame.
    if (auto existing = preview()) return existing->view();
    // shared_from_this() needs the lens to be owned by a shared pointer already; the preview's
    // hold on the lens and preview_ form the pair that releasePreview() breaks.
    auto made = LSLensPreview::create(shared_from_this(), frame);
    {
        std::lock_guard lock(previewMutex_);
        // Set under the lock because preview() may read it from the GL queue or the orientation
        // service's queue.
        preview_ = made;
    }
    // addMotionOrientationObserver() works through preview(), so it must come after the field is
    // set.
    addMotionOrientationObserver();
    setPreviewImageDefault();
    return made->view();
}

std::shared_ptr<GPUPowerfulImageView> LSLens::previewForThisLens() {
    return previewWithFrame(graphics::Rect::make(0, 0, 160, 240));
}

std::shared_ptr<GPUPowerfulImageView> LSLens::previewView() const {
    const auto current = preview();
    return current ? current->view() : nullptr;
}

std::shared_ptr<ui::View> LSLens::previewOverlayView() const {
    const auto current = preview();
    return current ? current->overlayView() : nullptr;
}

void LSLens::attachDestinationTargetToPreview() {
    const auto current = preview();
    if (!current) return;
    // destinationTarget() loads the lens if needed; with no last filter nothing is attached.
    if (auto last = destinationTarget()) last->addTarget(current->view());
}

void LSLens::dettachDestinationTargetFromPreview() {
    const auto current = preview();
    // Never loads: an unloaded lens, or one without a last filter, has nothing attached to detach.
    if (!current || !lensLoaded_.load() || !destinationTarget_) return;
    destinationTarget_->removeTarget(current->view());
}

void LSLens::updatePreviewImageOverlayViewWithAnimated(bool animated) {
    if (const auto current = preview()) current->updateOverlayAnimated(animated);
}

void LSLens::addMotionOrientationObserver() {
    if (const auto current = preview()) current->addMotionOrientationObserver();
}

void LSLens::removeMotionOrientationObserver() {
    if (const auto current = preview()) current->removeMotionOrientationObserver();
}

void LSLens::cleanPreview() {
    // A lens without a preview returns before the main-thread check, so the destructor may run on
    // any thread when no preview was made.
    if (!preview()) return;
    foundation::assertMainThread();
    // Both steps find the preview through preview(), so they run before the field is emptied.
    removeMotionOrientationObserver();
    dettachDestinationTargetFromPreview();
    // Taken out of the field first: dropping the view may drop the last other hold on this lens.
    std::shared_ptr<LSLensPreview> released;
    {
        std::lock_guard lock(previewMutex_);
        released.swap(preview_);
    }
    // Called after the lock is released: if this drops the lens, the destructor's cleanPreview()
    // locks previewMutex_ again.
    if (released) released->clean();
}

void LSLens::releasePreview() {
    // The view may hold the last reference to this lens.
    const auto self = shared_from_this();
    cleanPreview();
    unloadLens();
}

// --- gestures ---

void LSLens::panReceived(const ui::PanGestureRecognizer& recognizer, const ui::View& view) {
    foundation::assertMainThread();
    const auto target = gestureTarget();
    if (!target) return;
    if (recognizer.state() == ui::GestureRecognizerState::Began) {
        // The target's translation at the start of the gesture; each later event sets an absolute
        // position from it and the total finger travel, rather than adding deltas.
        const auto start = target->translation();
        firstX_ = start.x;
        firstY_ = start.y;
    }
    // Camera frames stand upright and unmirrored like a library picture (gpu::CameraSource), and
    // the preview shows them so: the finger's own direction is the face's, whatever the source.
    const auto d = recognizer.translationInView(&view);
    const auto size = view.frame().size;
    // Starting from (0.1, 0) in a 200-point-wide view, a drag of 50 points to the right sets x to
    // 0.1 - 0.25 = -0.15.
    target->setTranslation({firstX_ - d.x / size.width, firstY_ - d.y / size.height});
}

void LSLens::pinchReceived(const ui::PinchGestureRecognizer& recognizer) {
    foundation::assertMainThread();
    const auto target = gestureTarget();
    if (!target) return;
    // The recognizer's scale counts from 1 at Began, so only the change since the last event is
    // applied.
    if (recognizer.state() == ui::GestureRecognizerState::Began) lastScale_ = 1;
    // With a last scale of 1.0 and a new one of 1.2, the target gains 0.2; a next value of 1.5
    // adds 0.3 more.
    target->setScale(target->scale() - (lastScale_ - recognizer.scale()));
    lastScale_ = recognizer.scale();
}

void LSLens::rotationReceived(const ui::RotationGestureRecognizer& recognizer) {
    foundation::assertMainThread();
    const auto target = gestureTarget();
    if (!target) return;
    const auto state = recognizer.state();
    // A gesture that ends in any way leaves nothing behind for the next one, which would
    // otherwise jump the target by the old gesture's last angle on its first event.
    if (state == ui::GestureRecognizerState::Ended || state == ui::GestureRecognizerState::Cancelled ||
        state == ui::GestureRecognizerState::Failed) {
        lastRotation_ = 0;
        return;
    }
    if (state == ui::GestureRecognizerState::Began) lastRotation_ = 0;
    // The target turns opposite to the recognizer's change: going from 0.1 to 0.3 radians takes
    // 0.2 off the target's rotation.
    target->setRotation(target->rotation() + (lastRotation_ - recognizer.rotation()));
    lastRotation_ = recognizer.rotation();
}
