#include "camera/LensesView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/Common.h"
#include "app/CommonInfo.h"
#include "imaging/GPUPowerfulImageVideoCamera.h"
#include "imaging/LSLens.h"
#include "imaging/LSLensCenter.h"
#include "imaging/SourceManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/PictureSource.h"
#include "platform/gpu/Rotation.h"
#include "platform/ui/controls/PageControl.h"

namespace {

constexpr float kPageInset = 5;
constexpr float kRowGap = 5;
constexpr float kColumnGap = 5;
constexpr float kTopMargin = 10;
constexpr float kTallScreenTopMargin = 54;
constexpr float kPageControlHeight = 36;

// Our cameras deliver upright landscape frames where the phone's came turned to portrait: forced
// to the preview's portrait size they would be squeezed. So the lens renders the frame at its own
// shape, as large as fits the preview's pixels, and the preview shows it fitted. Before the first
// frame and before the device knows its size, the preview's size stands.
graphics::Size cameraProcessingSize(const gpu::CameraSource& camera, graphics::Size pixels) {
    auto frame = camera.outputFrameSize();
    if (frame.width <= 0 || frame.height <= 0) {
        // No frame has reached the pipeline yet; the device may know its size already.
        if (const auto device = camera.device())
            frame = {float(device->pixelWidth()), float(device->pixelHeight())};
    }
    if (gpu::rotationSwapsWidthAndHeight(camera.outputRotation())) std::swap(frame.width, frame.height);
    if (frame.width <= 0 || frame.height <= 0) return pixels;
    const float scale = std::min(pixels.width / frame.width, pixels.height / frame.height);
    return {std::round(frame.width * scale), std::round(frame.height * scale)};
}

// The size a lens renders at for a preview of `pixels`: fed by the camera, the frame's own shape
// (above); fed by a picture, the picture's size unless the lens keeps its own. On the GL queue.
graphics::Size lensProcessingSize(const LSLens& lens, const gpu::CameraSource* camera, graphics::Size pixels,
                                  graphics::Size picture) {
    if (camera) return cameraProcessingSize(*camera, pixels);
    return lens.shouldKeepLensSize() ? pixels : picture;
}

graphics::Size pixelSizeOf(const graphics::Image& image) {
    return {float(image.pixelWidth()), float(image.pixelHeight())};
}

}  // namespace

std::shared_ptr<LensesView> LensesView::create(const graphics::Rect& frame) {
    return std::shared_ptr<LensesView>(new LensesView(frame, LSLensCenter::defaultCenter()->allLenses()));
}

std::shared_ptr<LensesView> LensesView::createWithLenses(const graphics::Rect& frame,
                                                         std::vector<std::shared_ptr<LSLens>> lenses) {
    std::shared_ptr<LensesView> view(new LensesView(frame, std::move(lenses)));
    const auto size = frame.size;
    view->scrollView_ =
        ui::ScrollView::create(graphics::Rect::make(0, 0, size.width, size.height - kPageControlHeight));
    view->scrollView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view->scrollView_->setPagingEnabled(true);
    view->scrollView_->setShowsHorizontalScrollIndicator(false);
    view->scrollView_->setDelegate(view);
    view->addSubview(view->scrollView_);
    view->pageControl_ = ui::PageControl::create(
        graphics::Rect::make(0, size.height - kPageControlHeight, size.width, kPageControlHeight));
    view->pageControl_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    std::weak_ptr<LensesView> weak = view;
    view->pageControl_->addAction(
        [weak](ui::Control& sender) {
            if (auto self = weak.lock()) self->pageControlValueChanged(sender);
        },
        ui::ControlEventValueChanged);
    view->addSubview(view->pageControl_);
    return view;
}

LensesView::LensesView(const graphics::Rect& frame, std::vector<std::shared_ptr<LSLens>> lenses)
    : ui::View(frame),
      lenses_(std::move(lenses)),
      generations_(std::make_shared<std::vector<std::atomic<unsigned long>>>(lenses_.size())),
      attached_(lenses_.size(), false) {
    numberOfLenses_ = unsigned(lenses_.size());
    for (const auto& lens : lenses_) lens->setSizeString(sizeString());
    numberOfLensesPerPage_ = numberOfLensesPerColumn_ * numberOfLensesPerRow_;
    numberOfPages_ = unsigned(std::ceil(float(numberOfLenses_) / float(numberOfLensesPerPage_)));
    setContentScaleFactor(CommonInfo::mainScreenScale());
}

LensesView::~LensesView() {
    unloadLensViews();
}

std::shared_ptr<LensesViewDelegate> LensesView::delegate() const {
    std::lock_guard lock(delegateMutex_);
    return delegate_.lock();
}

void LensesView::setDelegate(std::weak_ptr<LensesViewDelegate> delegate) {
    std::lock_guard lock(delegateMutex_);
    delegate_ = std::move(delegate);
}

void LensesView::bindInterface(ui::InterfaceBinder& binder) {
    binder.outlet("scrollView", scrollView_);
    binder.outlet("pageControl", pageControl_);
    std::weak_ptr<LensesView> weak = std::static_pointer_cast<LensesView>(shared_from_this());
    binder.action("pageControlValueChanged", [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->pageControlValueChanged(sender);
    });
}

unsigned LensesView::pageOfLens(const LSLens* lens) const {
    if (lenses_.empty()) return 0;
    std::size_t index = lenses_.size() - 1;
    if (lens) {
        const auto found = std::find_if(lenses_.begin(), lenses_.end(), [lens](const auto& candidate) {
            return lens->isEqualToLens(*candidate);
        });
        if (found != lenses_.end()) index = std::size_t(found - lenses_.begin());
    }
    return unsigned(index / numberOfLensesPerPage_);
}

std::pair<std::size_t, std::size_t> LensesView::lensesOfPage(unsigned page) const {
    const std::size_t first = std::min(lenses_.size(), std::size_t(page) * numberOfLensesPerPage_);
    return {first, std::min(lenses_.size(), first + numberOfLensesPerPage_)};
}

// --- geometry ---

graphics::Size LensesView::shownPreviewSize() const {
    // A page holds two cells a row; a preview keeps the gap the phone leaves between two and the
    // phone's 3 : 4 shape, no higher than two rows and their gaps allow. On a 320-point phone that is
    // the 150 x 200 points of the lens's size string; larger screens get larger previews.
    const auto size = bounds().size;
    const float pageHeight = scrollView_ ? scrollView_->frame().size.height : size.height;
    const float cellWidth = (size.width - 2 * kPageInset) / 2;
    const float rowsHeight = pageHeight - topMargin() - kRowGap - kPageInset;
    const float aspect = kPreviewHeight / kPreviewWidth;
    const float width = std::floor(std::min(cellWidth - kPageInset, rowsHeight / 2 / aspect));
    if (width <= 0) return previewSize();
    return {width, std::round(width * aspect)};
}

float LensesView::topMargin() {
    return CommonInfo::isIPhone5Screen() ? kTallScreenTopMargin : kTopMargin;
}

graphics::Size LensesView::previewPixelSize() const {
    const float scale = contentScaleFactor();
    const auto shown = shownPreviewSize();
    if (Common::canPerformMaxium() && scale > 0) return {shown.width * scale, shown.height * scale};
    return shown;
}

graphics::Size LensesView::contentViewSize() const {
    const auto size = frame().size;
    return {float(numberOfPages_) * size.width, size.height};
}

graphics::Rect LensesView::frameAtColumn(unsigned column, unsigned row, unsigned page) const {
    const float width = frame().size.width;
    const float cellWidth = (width - 2 * kPageInset) / 2;
    const auto preview = shownPreviewSize();
    // Each preview centred in its half of the page, the two columns as far apart as a cell leaves
    // beside its preview: 5 points on the phone, a fraction more where whole-point previews leave
    // one. Previews that the page's height keeps narrower (a landscape window) stay that close
    // together, the pair centred on the page, rather than each alone in the middle of a wide half.
    const float room = cellWidth - preview.width;
    const float gap = room < kColumnGap + 1 ? room : kColumnGap;
    const float columns = float(numberOfLensesPerColumn_);
    const float gridWidth = columns * preview.width + (columns - 1) * gap;
    const float x = float(page) * width + (width - gridWidth) * 0.5f + float(column) * (preview.width + gap);
    const float y = topMargin() + float(row) * (preview.height + kRowGap);
    return graphics::Rect::make(x, y, preview.width, preview.height);
}

void LensesView::layoutSubviews() {
    if (bounds().size != laidOutSize_) layoutPages();
}

void LensesView::layoutPages() {
    foundation::assertMainThread();
    const float width = bounds().size.width;
    laidOutSize_ = bounds().size;
    if (!scrollView_) return;
    // Paging moves by the scroll view's own width while the previews are placed by this view's:
    // the two must be one width whatever screen or orientation the view is laid out for.
    auto scrollFrame = scrollView_->frame();
    if (scrollFrame.origin.x != 0 || scrollFrame.size.width != width) {
        scrollFrame.origin.x = 0;
        scrollFrame.size.width = width;
        scrollView_->setFrame(scrollFrame);
    }
    if (!isLensViewsLoaded()) return;
    bool resizedAny = false;
    for (std::size_t i = 0; i < lenses_.size(); ++i) {
        const auto perPage = numberOfLensesPerPage_;
        const unsigned j = unsigned(i % perPage);
        const auto preview = lenses_[i]->previewView();
        if (!preview) continue;
        const auto frame =
            frameAtColumn(j % numberOfLensesPerColumn_, j / numberOfLensesPerColumn_, unsigned(i / perPage));
        const bool resized = frame.size != preview->frame().size;
        preview->setFrame(frame);
        // The title and its turn cover the whole preview.
        if (resized) lenses_[i]->updatePreviewImageOverlayViewWithAnimated(false);
        resizedAny = resizedAny || resized;
    }
    scrollView_->setContentSize(contentViewSize());
    scrollView_->setContentOffset({float(currentPage()) * width, scrollView_->contentOffset().y});
    if (resizedAny) fitAttachedLensesToPreviews();
}

void LensesView::fitAttachedLensesToPreviews() {
    foundation::assertMainThread();
    const auto manager = SourceManager::defaultManager();
    const int mode = manager->mode();
    const auto pixelSize = previewPixelSize();
    const auto camera = mode == 0 ? manager->videoCamera() : nullptr;
    const auto picture = mode == 1 ? manager->pictureSource() : nullptr;
    const auto pictureImage = mode == 1 ? manager->pictureSourceImage() : nullptr;
    if (!camera && !(picture && pictureImage)) return;
    const graphics::Size pictureSize = pictureImage ? pixelSizeOf(*pictureImage) : graphics::Size{};
    bool any = false;
    for (std::size_t i = 0; i < lenses_.size(); ++i) {
        if (!attached_[i]) continue;
        any = true;
        const auto lens = lenses_[i];
        const auto generations = generations_;
        const unsigned long generation = (*generations)[i].load();
        // Queued behind the lens's attach, which used the old size; a detach since wins.
        gpu::GlQueue::shared().runAsync([=] {
            if ((*generations)[i].load() != generation || !lens->isLoaded()) return;
            lens->forceProcessingAtSize(lensProcessingSize(*lens, camera.get(), pixelSize, pictureSize));
        });
    }
    // A picture renders only when asked: once more through every lens, at the previews' new size.
    if (any && picture) gpu::GlQueue::shared().runAsync([picture] { picture->processImage(); });
}

// --- building ---

void LensesView::readyUnlessSleptSince(unsigned sleeps) {
    if (!isLensViewsLoaded() && !loadLensViews()) return;
    const auto self = std::static_pointer_cast<LensesView>(shared_from_this());
    foundation::dispatch::mainQueue().sync([self, sleeps] {
        self->layoutPages();
        if (self->pageControl_) {
            self->pageControl_->setNumberOfPages(int(self->numberOfPages_));
            self->pageControl_->setCurrentPage(int(self->currentPage()));
        }
        self->moveScrollViewAtPage(self->currentPage(), false);
        // Decided on the main thread, where sleep() runs: lenses attached after it would render every
        // camera frame into hidden previews until the picker is opened and closed again.
        if (self->sleeps_.load() == sleeps) self->attachCurrentPageAndLeftAndRightPages();
    });
}

bool LensesView::loadLensViews() {
    if (isLensViewsLoaded()) return true;
    const unsigned unloads = unloads_.load();
    numberOfLoadedLenses_.store(0);
    const auto self = std::static_pointer_cast<LensesView>(shared_from_this());
    foundation::dispatch::mainQueue().sync([self] {
        self->laidOutSize_ = {-1, -1};
        self->layoutPages();
        if (self->scrollView_) self->scrollView_->setContentSize(self->contentViewSize());
    });
    for (unsigned page = 0; page < numberOfPages_ && unloads_.load() == unloads; ++page)
        loadLensPreviewsOfPage(int(page));
    bool kept = true;
    foundation::dispatch::mainQueue().sync([&] {
        // Decided on the main thread, where unloading happens.
        kept = unloads_.load() == unloads;
        if (kept) {
            self->lensViewsLoaded_.store(true);
        } else {
            for (const auto& lens : self->lenses_) lens->releasePreview();
        }
    });
    return kept;
}

void LensesView::loadLensPreviewsOfPage(int page) {
    if (page < 0) return;
    const auto self = std::static_pointer_cast<LensesView>(shared_from_this());
    unsigned column = 0, row = 0;
    const auto [first, end] = lensesOfPage(unsigned(page));
    for (std::size_t i = first; i < end; ++i) {
        const auto& lens = lenses_[i];
        // One preview a turn of the main queue, so the overlay draws its progress in between.
        foundation::dispatch::mainQueue().sync([&] {
            const auto frame = self->frameAtColumn(column, row, unsigned(page));
            auto preview = lens->previewWithFrame(frame);
            // Drawn at the pixel size its lens renders at.
            preview->setContentScaleFactor(self->contentScaleFactor());
            preview->setFrame(frame);
            preview->setDelegate(std::weak_ptr<GPUPowerfulImageViewDelegate>(self));
            if (self->scrollView_) self->scrollView_->addSubview(preview);
        });
        const unsigned loaded = numberOfLoadedLenses_.fetch_add(1) + 1;
        if (auto target = delegate()) target->lensesView(*this, loaded, numberOfLenses_);
        if (++column >= numberOfLensesPerColumn_) {
            column = 0;
            ++row;
        }
    }
}

void LensesView::unloadLensViews() {
    foundation::assertMainThread();
    ++unloads_;
    if (!isLensViewsLoaded()) return;
    lensViewsLoaded_.store(false);
    detachAllLenses();
    // An attach the GL queue is running now passed its check before the generations moved; let it
    // finish before its preview is let go. Later ones find their generation gone and do nothing.
    gpu::GlQueue::shared().runSync([] {});
    for (const auto& lens : lenses_) lens->releasePreview();
}

// --- attaching and detaching ---

void LensesView::sleep() {
    foundation::assertMainThread();
    ++sleeps_;
    detachAllLenses();
}

void LensesView::attachCurrentPageAndLeftAndRightPages() {
    const unsigned current = currentPage();
    if (current > 0) attachLensesOfPage(current - 1);
    attachLensesOfPage(current);
    if (current + 1 < numberOfPages_) attachLensesOfPage(current + 1);
}

void LensesView::attachLensesOfPage(unsigned page) {
    foundation::assertMainThread();
    const auto manager = SourceManager::defaultManager();
    const int mode = manager->mode();
    if (mode != 0 && mode != 1) return;
    const auto pixelSize = previewPixelSize();
    const bool front = manager->useFrontCamera();
    const auto camera = mode == 0 ? manager->videoCamera() : nullptr;
    const auto picture = mode == 1 ? manager->pictureSource() : nullptr;
    const auto pictureImage = mode == 1 ? manager->pictureSourceImage() : nullptr;
    if (mode == 1 && (!picture || !pictureImage)) return;

    const auto [first, end] = lensesOfPage(page);
    for (std::size_t i = first; i < end; ++i) {
        const auto lens = lenses_[i];
        attached_[i] = true;
        lens->updatePreviewImageOverlayViewWithAnimated(false);
        const auto generations = generations_;
        const unsigned long generation = (*generations)[i].load();
        gpu::GlQueue::shared().runAsync([=] {
            gpu::GlQueue::assertCurrent();
            const auto current = [&] { return (*generations)[i].load() == generation; };
            if (!current()) return;
            // Building the chain may take a while; the lens may be detached or let go meanwhile.
            lens->forcelyLoadLens();
            if (!current()) return;
            lens->attachDestinationTargetToPreview();
            if (mode == 0) {
                lens->forceProcessingAtSize(lensProcessingSize(*lens, camera.get(), pixelSize, {}));
                lens->setFlipSizeForRatio(false);
                lens->setPreviewCameraPositionBack(!front);
                lens->setOrientation(camera->exifOrientation());
                camera->addTarget(lens);
                camera->addTarget(lens->sourceTarget(), 0);
                return;
            }
            lens->setOrientation(1);
            lens->setFlipSizeForRatio(true);
            const auto pictureSize = pixelSizeOf(*pictureImage);
            lens->forceProcessingAtSize(lensProcessingSize(*lens, nullptr, pixelSize, pictureSize));
            lens->setInputSize(pictureSize, 0);
            lens->setInputRotation(gpu::Rotation::None);
            picture->addTarget(lens->sourceTarget(), 0);
            if (lens->faceDetectionEnabled() && lens->isFaceDetectionSupported()) {
                const auto faces = manager->facesInPicture(pictureImage);
                if (!faces.empty()) lens->facesDetected(faces, 1);
            }
            lens->processImage();
        });
    }
    // One rendering of the picture through every lens of the page.
    if (mode == 1) gpu::GlQueue::shared().runAsync([picture] { picture->processImage(); });
}

void LensesView::detachAllLenses() {
    for (std::size_t i = 0; i < lenses_.size(); ++i) detachLens(i, false);
}

void LensesView::detachLensesOfPage(unsigned page) {
    const auto [first, end] = lensesOfPage(page);
    for (std::size_t i = first; i < end; ++i) detachLens(i, true);
}

void LensesView::detachLens(std::size_t index, bool unlinkPreview) {
    foundation::assertMainThread();
    ++(*generations_)[index];
    attached_[index] = false;
    const auto lens = lenses_[index];
    const auto manager = SourceManager::defaultManager();
    // Whatever source fed the lens is unlinked: the mode may have changed since it was attached.
    const auto camera = manager->sourceOutput();
    const auto picture = manager->pictureSource();
    const std::weak_ptr<GPUPowerfulImageView> preview = lens->previewView();
    gpu::GlQueue::shared().runAsync([lens, camera, picture, preview, unlinkPreview] {
        gpu::GlQueue::assertCurrent();
        if (unlinkPreview) lens->dettachDestinationTargetFromPreview();
        if (camera) {
            camera->removeTarget(lens);
            if (lens->isLoaded()) camera->removeTarget(lens->sourceTarget());
        }
        if (picture && lens->isLoaded()) picture->removeTarget(lens->sourceTarget());
        lens->destroyBuffers();
        if (const auto view = preview.lock()) view->destroyDFB();
    });
}

// --- scrolling and touch ---

void LensesView::moveScrollViewAtPage(unsigned page, bool animated) {
    if (!scrollView_) return;
    const auto size = scrollView_->frame().size;
    scrollView_->scrollRectToVisible(
        graphics::Rect::make(float(page) * size.width, 0, size.width, size.height), animated);
}

void LensesView::loadScrollViewWithPage(int page) {
    if (page < 0 || unsigned(page) >= numberOfPages_ || unsigned(page) == currentPage()) return;
    setCurrentPage(unsigned(page));
}

void LensesView::pageControlValueChanged(ui::Control& /*sender*/) {
    if (!pageControl_) return;
    const int page = pageControl_->currentPage();
    std::weak_ptr<LensesView> weak = std::static_pointer_cast<LensesView>(shared_from_this());
    foundation::dispatch::mainQueue().async([weak, page] {
        const auto self = weak.lock();
        if (!self) return;
        self->detachAllLenses();
        self->loadScrollViewWithPage(page);
        self->attachCurrentPageAndLeftAndRightPages();
        self->moveScrollViewAtPage(unsigned(std::max(page, 0)), true);
        self->pageControlUsed_ = true;
    });
}

void LensesView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (pageControlUsed_) return;
    const float width = scrollView.frame().size.width;
    if (width <= 0) return;
    const int page = int(std::floor((scrollView.contentOffset().x - width * 0.5f) / width) + 1);
    if (pageControl_) pageControl_->setCurrentPage(page);
    loadScrollViewWithPage(page);
}

void LensesView::scrollViewWillBeginDragging(ui::ScrollView& /*scrollView*/) {
    pageControlUsed_ = false;
    detachAllLenses();
    pauseCamera(true);
}

void LensesView::scrollViewDidEndDragging(ui::ScrollView& /*scrollView*/, bool willDecelerate) {
    // A drag let go at rest never decelerates, so nothing else would bring the previews back.
    if (!willDecelerate) scrollSettled();
}

void LensesView::scrollViewDidEndDecelerating(ui::ScrollView& /*scrollView*/) {
    scrollSettled();
}

void LensesView::scrollSettled() {
    pageControlUsed_ = false;
    attachCurrentPageAndLeftAndRightPages();
    pauseCamera(false);
}

void LensesView::pauseCamera(bool paused) const {
    const auto manager = SourceManager::defaultManager();
    if (manager->mode() != 0) return;
    const auto camera = manager->videoCamera();
    paused ? camera->pauseCameraCapture() : camera->resumeCameraCapture();
}

void LensesView::imageViewTouched(const std::shared_ptr<GPUPowerfulImageView>& view) {
    const auto target = delegate();
    if (!target || !view) return;
    const auto info = view->userInfo();
    const auto found = info.find("_lens");
    if (found == info.end() || !found->second) return;
    target->lensesView(*this, std::static_pointer_cast<LSLens>(found->second));
}
