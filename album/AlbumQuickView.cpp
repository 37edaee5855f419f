/*
 * Shows one album photo full-screen over a patterned backdrop, with a toolbar whose buttons are
 * handed to a delegate. showWithImageFullPath records the path, queues the show and a spinner
 * update on the main queue, and submits the decode to the preview queue, or to the global queue
 * when none is set. loadPicture decodes there and turns an oversized photo into a cached preview
 * in a second job; deliverPicture then brings the result back to pictureLoaded on the main queue.
 * imageFullPath_ and picturePending_ together decide whether an arriving picture is still wanted,
 * so a hide or a newer show makes older results drop. The photo is fitted through the scroll
 * view's zoom, and show, hide and trash animate it between the thumbnail it came from and its
 * fitted place.
 */
#include "album/AlbumQuickView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "album/AlbumQuickViewDelegate.h"
#include "album/CacheManager.h"
#include "album/OpenInHelper.h"
#include "app/ImageHelpers.h"
#include "app/MainQueue.h"
#include "app/MotionOrientation.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/graphics/DecodeMemoryBudget.h"
#include "platform/graphics/DrawableImage.h"
#include "platform/graphics/ImageCoding.h"
#include "platform/graphics/ImageFile.h"
#include "platform/services/DialogPresenter.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/core/ImageNamed.h"
#include "platform/ui/core/Layer.h"
#include "platform/ui/core/TapGestureRecognizer.h"
#include "platform/ui/core/Touch.h"
#include "platform/ui/core/ViewAnimation.h"

using graphics::Rect;
using graphics::Size;

namespace {

// These are function-local statics, made on first use; the mutex guards the one queue slot that
// setPreviewQueue and every submitPreviewJob share.
std::mutex& previewQueueMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<foundation::dispatch::Queue>& previewQueueSlot() {
    static std::shared_ptr<foundation::dispatch::Queue> queue;
    return queue;
}

// The queue is copied out under the lock and used after the lock is released, so a job goes to
// whichever queue was set at the moment of the copy. With no queue set, the job goes to the global
// queue.
void submitPreviewJob(std::function<void()> job) {
    std::shared_ptr<foundation::dispatch::Queue> queue;
    {
        std::lock_guard lock(previewQueueMutex());
        queue = previewQueueSlot();
    }
    if (queue) {
        queue->async(std::move(job));
    } else {
        foundation::dispatch::globalQueue().async(std::move(job));
    }
}

// Runs the changes with view animations off, as the layout must land at once even inside a show
// animation, and leaves the switch as it found it.
void withoutAnimations(const std::function<void()>& changes) {
    // The old setting is put back rather than just turning animations on, so a caller that had
    // already turned them off keeps them off.
    const bool wasEnabled = ui::ViewAnimation::areAnimationsEnabled();
    ui::ViewAnimation::setAnimationsEnabled(false);
    changes();
    ui::ViewAnimation::setAnimationsEnabled(wasEnabled);
}

// The photo and the toolbar stand out from the patterned background on a black shadow, kept as a
// bitmap since neither changes shape while shown.
void castShadow(ui::Layer& layer, Size offset, float radius) {
    layer.setShadowColor(graphics::Color::blackColor());
    layer.setShadowOffset(offset);
    layer.setShadowOpacity(0.9f);
    layer.setShadowRadius(radius);
    layer.setShouldRasterize(true);
}

// %g leaves off trailing zeros: a 1024 by 768 size reads "{1024, 768}".
std::string sizeText(Size size) {
    char text[64];
    std::snprintf(text, sizeof text, "{%g, %g}", double(size.width), double(size.height));
    return text;
}

}  // namespace

// setUp runs after construction because it needs shared_from_this, which cannot be used inside the
// constructor.
std::shared_ptr<AlbumQuickView> AlbumQuickView::create(const Rect& frame) {
    auto view = std::shared_ptr<AlbumQuickView>(new AlbumQuickView(frame));
    view->setUp();
    return view;
}

AlbumQuickView::AlbumQuickView(const Rect& frame) : ui::View(frame) {}

void AlbumQuickView::setUp() {
    // The tap target holds the view only weakly, so the recognizer that the view owns does not
    // keep the view alive. The view is also the recognizer's delegate, which limits taps to those
    // on the scroll view.
    std::weak_ptr<AlbumQuickView> weakSelf = std::static_pointer_cast<AlbumQuickView>(shared_from_this());
    tap_ = ui::TapGestureRecognizer::create();
    tap_->setNumberOfTapsRequired(1);
    tap_->addTarget(weakSelf, [weakSelf](ui::GestureRecognizer& recognizer) {
        if (auto self = weakSelf.lock()) self->alphaViewTouched(recognizer);
    });
    tap_->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(weakSelf.lock()));
    addGestureRecognizer(tap_);
}

void AlbumQuickView::bindInterface(ui::InterfaceBinder& binder) {
    binder.outlet("alphaView", alphaView_);
    binder.outlet("imageView", imageView_);
    binder.outlet("activityIndicatorView", activityIndicatorView_);
    binder.outlet("toolbar", toolbar_);
    binder.outlet("scrollView", scrollView_);
    binder.outlet("delegate", delegate_);
    // forward turns a member action into a bar-button handler that passes the touched item on as a
    // shared pointer, which is the form the delegate calls take.
    auto forward = [this](void (AlbumQuickView::*action)(const std::shared_ptr<ui::BarButtonItem>&)) {
        return [this, action](ui::BarButtonItem& sender) { (this->*action)(sender.shared_from_this()); };
    };
    binder.barAction("shareButtonTouched", forward(&AlbumQuickView::shareButtonTouched));
    binder.barAction("openInButtonTouched", forward(&AlbumQuickView::openInButtonTouched));
    binder.barAction("openInstagramButtonTouched", forward(&AlbumQuickView::openInstagramButtonTouched));
    binder.barAction("saveToCameraRollButtonTouched",
                     forward(&AlbumQuickView::saveToCameraRollButtonTouched));
    binder.barAction("deleteButtonTouched", forward(&AlbumQuickView::deleteButtonTouched));
    binder.barAction("infoButtonTouched", [this](ui::BarButtonItem&) { infoButtonTouched(); });
}

// The defaults set here hold until a caller changes them: the view does not follow motion
// orientation, it animates the image view out of its thumbnail, and it applies no size flip.
void AlbumQuickView::awakeFromNib() {
    ui::View::awakeFromNib();
    if (imageView_) castShadow(*imageView_->layer(), {0, 3}, 5);
    if (alphaView_) alphaView_->setBackgroundPatternImage(ui::imageNamed("diagonal-noise.png"));
    if (toolbar_) {
        castShadow(*toolbar_->layer(), {0, 0}, 3);
        toolbar_->setBarStyle(ui::BarStyle::BlackTranslucent);
    }
    shouldRotateToMotionOrientation_ = false;
    shouldAnimateImageView_ = true;
    justFlipSizeOnShow_ = false;
    // The larger bottom inset keeps the fitted photo above the bottom edge, which is where
    // setToolbarRect puts the toolbar.
    if (scrollView_) scrollView_->setContentInset({10, 10, 50, 10});
    removeInstagramItemsIfUnavailable();
    isImagePreview_ = false;

    // Said over the background when a photo's file cannot be decoded; both screens that hold the view
    // get it without their interface files knowing.
    messageLabel_ =
        ui::Label::create(Rect::make(20, bounds().size.height / 2 - 30, bounds().size.width - 40, 60));
    messageLabel_->setAccessibilityIdentifier("quickViewMessage");
    messageLabel_->setText(foundation::localizedString("This photo cannot be shown."));
    // Dark on the light pattern the viewer lies on.
    messageLabel_->setTextColor(graphics::Color::gray(0.1f));
    messageLabel_->setTextAlignment(ui::TextAlignment::Center);
    messageLabel_->setNumberOfLines(2);
    // The label is 60 tall, set 20 in from each side and centred vertically. The mask keeps it
    // centred and stretched when the view is resized.
    messageLabel_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
    messageLabel_->setUserInteractionEnabled(false);
    messageLabel_->setHidden(true);
    // Putting the label below the toolbar keeps the toolbar on top wherever the two overlap.
    if (toolbar_) {
        insertSubviewBelow(messageLabel_, toolbar_);
    } else {
        addSubview(messageLabel_);
    }
}

// The Instagram button and the space beside it are found by tag, and both are removed when
// OpenInHelper reports Instagram unavailable.
void AlbumQuickView::removeInstagramItemsIfUnavailable() {
    if (!toolbar_ || OpenInHelper::instagramAvailable()) return;
    std::vector<std::shared_ptr<ui::BarButtonItem>> items;
    for (const auto& item : toolbar_->items()) {
        if (item->tag() != kInstagramItemTag && item->tag() != kInstagramSpaceTag) items.push_back(item);
    }
    toolbar_->setItems(std::move(items), false);
}

// The new queue takes only jobs submitted after this call; a job already handed to a queue stays
// there. A null queue sends later jobs to the global queue again.
void AlbumQuickView::setPreviewQueue(std::shared_ptr<foundation::dispatch::Queue> queue) {
    std::lock_guard lock(previewQueueMutex());
    previewQueueSlot() = std::move(queue);
}

// --- Showing ---

void AlbumQuickView::showWithImageFullPath(const std::string& fullPath, const std::shared_ptr<ui::View>& from,
                                           bool animated) {
    foundation::assertMainThread();
    imageFullPath_ = fullPath;
    image_ = nullptr;
    isImagePreview_ = false;
    // Decoding a photo takes long for a large one and, for a damaged one, as long as the decoder's bounds
    // allow: it runs on the preview queue, and the view opens at once with its spinner.
    picturePending_ = fullPath;

    // The spinner starts on a later main-queue turn, and only if this path is still pending then.
    // A picture delivered before that turn has already cleared picturePending_.
    std::weak_ptr<AlbumQuickView> weakSelf = std::static_pointer_cast<AlbumQuickView>(shared_from_this());
    runAsynchronouslyOnMainQueue([weakSelf, fullPath] {
        auto self = weakSelf.lock();
        if (self && self->picturePending_ == fullPath) self->updateSpinner();
    });
    // The show is queued before the job is submitted, so that a job answered at once still finds the view
    // shown. A hide or another show before it runs makes it stale.
    runAsynchronouslyOnMainQueue([weakSelf, fullPath, from, animated] {
        auto self = weakSelf.lock();
        if (!self || self->imageFullPath_ != fullPath) return;
        self->showWithImage(self->image_, from, animated);
    });
    submitPreviewJob([weakSelf, fullPath] { loadPicture(weakSelf, fullPath); });
}

// Runs on the preview queue and holds the view only weakly, so that the view is never released
// there; what it made reaches the view through the main queue.
void AlbumQuickView::loadPicture(const std::weak_ptr<AlbumQuickView>& weakSelf, const std::string& fullPath) {
    foundation::ErrorPtr error;
    graphics::ImagePtr picture;
    {
        // The user waits for this photo: it goes before the thumbnails still waiting for decode memory.
        const graphics::DecodeMemoryBudget::Scope memory(graphics::DecodeMemoryBudget::Priority::User);
        // A panorama longer than can be drawn comes shrunk: only its preview is ever shown.
        picture = graphics::readDrawableImage(fullPath, &error);
    }
    // tooLarge depends on the error alone and travels with the picture, so that pictureLoaded can
    // word its message.
    const bool tooLarge = graphics::isTooLargeImageError(error);
    // A photo that exceeds kPreviewSizeLimit on either side is shown as a preview fitted within a
    // square of that limit, never at full size.
    if (picture &&
        (picture->size().width > kPreviewSizeLimit || picture->size().height > kPreviewSizeLimit)) {
        // Its preview is made in a job of its own on the same queue, after whatever was queued meanwhile:
        // the photo may be deleted between the two, which the preview's cache write allows for.
        submitPreviewJob([weakSelf, fullPath, picture = std::move(picture), tooLarge]() mutable {
            deliverPicture(weakSelf, fullPath, makePreview(fullPath, std::move(picture)), true, tooLarge);
        });
        return;
    }
    // false marks the decoded picture itself, not a preview, so imageToShare will hand it out.
    deliverPicture(weakSelf, fullPath, std::move(picture), false, tooLarge);
}

// The picture moves into the main-queue closure. If the view has been released before that closure
// runs, the picture is dropped there.
void AlbumQuickView::deliverPicture(const std::weak_ptr<AlbumQuickView>& weakSelf,
                                    const std::string& fullPath, graphics::ImagePtr picture, bool isPreview,
                                    bool tooLarge) {
    runAsynchronouslyOnMainQueue([weakSelf, fullPath, picture = std::move(picture), isPreview, tooLarge] {
        if (auto self = weakSelf.lock()) self->pictureLoaded(fullPath, picture, isPreview, tooLarge);
    });
}

// A cached preview is reused without resizing. On a miss the full image is fitted into a
// kPreviewSizeLimit square with its aspect ratio kept: a 4000 by 3000 photo becomes the limit wide
// and three quarters of it tall.
graphics::ImagePtr AlbumQuickView::makePreview(const std::string& fullPath, graphics::ImagePtr fullImage) {
    // Keyed by the path the job was submitted for, never by what the view shows now.
    const std::string key = std::filesystem::path(fullPath).filename().string();
    auto cache = CacheManager::defaultManager();
    graphics::ImagePtr preview = cache->cachedImageForKey(key, kPreviewCacheSubpath);
    if (!preview) {
        preview = resizedImageWithContentMode(fullImage, ui::ContentMode::ScaleAspectFit,
                                              {kPreviewSizeLimit, kPreviewSizeLimit},
                                              graphics::InterpolationQuality::Default);
        // Written only while the photo still exists: a photo deleted meanwhile leaves no preview behind.
        if (preview) cache->cacheImageOfFile(*preview, key, kPreviewCacheSubpath, fullPath);
    }
    return preview;
}

void AlbumQuickView::pictureLoaded(const std::string& fullPath, const graphics::ImagePtr& picture,
                                   bool isPreview, bool tooLarge) {
    foundation::assertMainThread();
    // The user may have moved on to another photo or closed the viewer while the job ran.
    if (imageFullPath_ != fullPath || picturePending_ != fullPath || isHidden()) return;
    // Clearing the pending path stops the spinner, and it lets updateMessage show the message when
    // the picture is null.
    picturePending_.reset();
    // A photo beyond the size limit is whole: it is not called damaged.
    if (messageLabel_) {
        messageLabel_->setText(tooLarge ? foundation::localizedString("This photo is too large to open.")
                                        : foundation::localizedString("This photo cannot be shown."));
    }
    image_ = picture;
    // A preview is marked as such only when there is one, and imageToShare then refuses it, so a
    // shrunk copy is never shared as the photo.
    isImagePreview_ = picture && isPreview;
    updateSpinner();
    if (imageView_) imageView_->setImage(image_);
    if (growWhenPictureArrives_ && image_ && imageView_) {
        growImageViewFromThumbnail();
    } else {
        refreshImage();
    }
    growWhenPictureArrives_ = false;
}

void AlbumQuickView::growImageViewFromThumbnail() {
    // Laid out at once where it ends, then drawn back over the thumbnail, and from there to the fitted
    // place.
    ui::ViewAnimation::performWithoutAnimation([this] { refreshImage(); });
    // The fitted transform and centre are recorded here as the end point of the animation below.
    const graphics::AffineTransform fitted = imageView_->transform();
    const graphics::Point centre = imageView_->center();
    // Taken once the layout has settled the scroll view's offset.
    const Rect from = fromRectForImageView();
    // The image view jumps over the thumbnail without animation; the animation then carries it
    // back to the recorded place.
    ui::ViewAnimation::performWithoutAnimation([&] { placeImageViewOver(from); });
    ui::ViewAnimation::animate(kAnimationDuration, 0, ui::AnimationOptionNone, [&] {
        imageView_->setTransform(fitted);
        imageView_->setCenter(centre);
    });
}

// For an image view of 800 by 600 bounds and a 80 by 60 rect, the scale is 0.1 on both axes and
// the centre moves to the rect's middle. A view with no size cannot be scaled, so its frame is set
// directly.
void AlbumQuickView::placeImageViewOver(const Rect& rect) {
    // By the transform alone: the photo keeps its pixel size, so between two placements it changes size
    // steadily and never past either end, as it would with its size and its zoom both on the way.
    const Size size = imageView_->bounds().size;
    if (size.width <= 0 || size.height <= 0) {
        imageView_->setTransform(graphics::AffineTransform::identity());
        imageView_->setFrame(rect);
        return;
    }
    imageView_->setTransform(
        graphics::AffineTransform::makeScale(rect.size.width / size.width, rect.size.height / size.height));
    imageView_->setCenter({rect.midX(), rect.midY()});
}

// The spinner runs while a decode is pending or while any info read is outstanding;
// backgroundReads_ counts those reads.
void AlbumQuickView::updateSpinner() {
    if (!activityIndicatorView_) return;
    if (picturePending_ || backgroundReads_ > 0) {
        activityIndicatorView_->startAnimating();
    } else {
        activityIndicatorView_->stopAnimating();
    }
}

// With the flip on, a 320 by 480 frame is laid out as 480 by 320.
Rect AlbumQuickView::layoutRect() const {
    Rect rect = frame();
    if (justFlipSizeOnShow_) std::swap(rect.size.width, rect.size.height);
    return rect;
}

// Everything but the photo fades: the backdrop, the toolbar and the message label.
void AlbumQuickView::setSideViewsAlpha(float alpha) {
    for (const auto& subview : subviews()) {
        if (subview != imageView_) subview->setAlpha(alpha);
    }
}

void AlbumQuickView::refreshImage() {
    foundation::assertMainThread();
    const Rect rect = layoutRect();
    setSideViewsAlpha(1);
    resetLayoutToRect(rect);
    updateMessage();
}

// The message shows, for example, once a path is set, its decode has finished and no picture came
// of it. It stays hidden while the decode is pending, when a picture is there, and after a hide
// has cleared the path.
void AlbumQuickView::updateMessage() {
    if (!messageLabel_) return;
    // A file that is set but gave no picture, and no preview on its way: the photo cannot be shown.
    messageLabel_->setHidden(!(imageFullPath_ && !image_ && !picturePending_));
}

void AlbumQuickView::showWithImage(const graphics::ImagePtr& image, const std::shared_ptr<ui::View>& from,
                                   bool animated) {
    foundation::assertMainThread();
    setAlpha(1);
    setHidden(false);
    closing_ = false;
    fromView_ = from;
    // Opened out of a thumbnail while the photo is still being decoded: the thumbnail, in memory already,
    // stands in where it lies until the photo arrives and grows out of it.
    graphics::ImagePtr standIn;
    if (!image && picturePending_ && animated && shouldAnimateImageView_) {
        if (const auto thumbnail = std::dynamic_pointer_cast<ui::ImageView>(from))
            standIn = thumbnail->image();
    }
    growWhenPictureArrives_ = standIn != nullptr;
    Rect rect = layoutRect();
    Rect toolbarRect = frame();
    // A view that follows motion orientation reframes itself, so its new frame is used and the
    // size flip in layoutRect is not applied.
    if (shouldRotateToMotionOrientation_) {
        rotateToMotionOrientation();
        rect = frame();
        toolbarRect = frame();
    }
    if (imageView_) {
        imageView_->setImage(image ? image : standIn);
        // When animating, the image view starts over the from rect at identity transform, and the
        // animation below fits it; otherwise it is fitted at once.
        if (image || standIn) {
            if (shouldAnimateImageView_) {
                imageView_->setTransform(graphics::AffineTransform::identity());
                imageView_->setFrame(fromRectForImageView());
            } else {
                resetLayoutToRect(rect);
            }
        }
    }
    updateMessage();

    if (animated) {
        setSideViewsAlpha(0);
        setToolbarRect(toolbarRect, false);
        std::weak_ptr<AlbumQuickView> weakSelf = std::static_pointer_cast<AlbumQuickView>(shared_from_this());
        const bool keepStandIn = standIn != nullptr;
        ui::ViewAnimation::animate(
            kAnimationDuration, 0, ui::AnimationOptionNone,
            [this, rect, keepStandIn] {
                setSideViewsAlpha(1);
                if (!keepStandIn) resetLayoutToRect(rect);
            },
            [weakSelf](bool) {
                auto self = weakSelf.lock();
                if (!self) return;
                // The view's size when the toolbar slides in: the window may have changed meanwhile.
                Rect toolbarRect = self->frame();
                ui::ViewAnimation::animate(
                    kAnimationDuration, [&self, toolbarRect] { self->setToolbarRect(toolbarRect, true); },
                    [weakSelf](bool) {
                        auto self = weakSelf.lock();
                        if (!self) return;
                        if (auto delegate = self->delegate()) delegate->albumQuickViewDidShow(*self);
                    });
            });
    } else {
        // Without animation the toolbar is placed shown at once, and albumQuickViewDidShow is not
        // called on this path.
        setSideViewsAlpha(1);
        resetLayoutToRect(rect);
        setToolbarRect(toolbarRect, true);
    }
}

void AlbumQuickView::resetLayout() {
    foundation::assertMainThread();
    // A closing viewer keeps flying its photo out; shown again it would stay open.
    if (closing_) return;
    // The same image and from view are laid out again without animation, for example after the
    // window's size changes.
    showWithImage(image_, fromView_, false);
}

// --- Hiding ---

void AlbumQuickView::hideWithAnimated(bool animated) {
    foundation::assertMainThread();
    // The path and the pending state are cleared first, so that pictureLoaded drops a decode still
    // running for this photo.
    image_ = nullptr;
    imageFullPath_.reset();
    picturePending_.reset();
    growWhenPictureArrives_ = false;
    updateSpinner();
    if (shouldRotateToMotionOrientation_) removeObserveMotionOrientation();
    if (!animated) {
        // A hide without animation does not tell the delegate.
        setAlpha(0);
        setHidden(true);
        return;
    }
    // closing_ makes resetLayout do nothing until the completion clears it.
    closing_ = true;
    std::weak_ptr<AlbumQuickView> weakSelf = std::static_pointer_cast<AlbumQuickView>(shared_from_this());
    // The photo shrinks, by its transform alone, onto the thumbnail it came from. With no from
    // view it shrinks to a zero-sized rect at the centre of the parent's frame.
    const Rect to = fromRectForImageView();
    const Rect toolbarRect = frame();
    ui::ViewAnimation::animate(
        kAnimationDuration, 0, ui::AnimationOptionNone,
        [this, to, toolbarRect] {
            setSideViewsAlpha(0);
            setToolbarRect(toolbarRect, false);
            if (shouldAnimateImageView_ && imageView_) placeImageViewOver(to);
        },
        [weakSelf](bool) {
            auto self = weakSelf.lock();
            if (!self) return;
            self->closing_ = false;
            self->setAlpha(0);
            self->setHidden(true);
            if (auto delegate = self->delegate()) delegate->albumQuickViewDidHide(*self);
        });
}

// Unlike a hide, this keeps image_ and imageFullPath_. First the photo squeezes into a thin strip
// with ease-out, then it drops with ease-in while the view fades, and then the view is hidden and
// the delegate is told.
void AlbumQuickView::trashWithAnimated(bool animated) {
    foundation::assertMainThread();
    picturePending_.reset();
    growWhenPictureArrives_ = false;
    updateSpinner();
    if (shouldRotateToMotionOrientation_) removeObserveMotionOrientation();
    if (!animated || !imageView_) {
        setAlpha(0);
        setHidden(true);
        // With no image view but an animated trash asked for, the delegate still hears of the
        // hide, just as it would after the animation.
        if (animated)
            if (auto delegate = this->delegate()) delegate->albumQuickViewDidHide(*this);
        return;
    }
    closing_ = true;
    std::weak_ptr<AlbumQuickView> weakSelf = std::static_pointer_cast<AlbumQuickView>(shared_from_this());
    const Size size = frame().size;
    // The strip is centred on the screen, whatever the scroll view's offset and zoom.
    const Rect strip = Rect::make(size.width * 0.5f - 2, 0, 4, size.height);
    ui::ViewAnimation::animate(
        kAnimationDuration, 0, ui::AnimationOptionCurveEaseOut,
        [this, strip] {
            const auto parent = imageView_->superview();
            imageView_->setTransform(graphics::AffineTransform::identity());
            // The strip is converted into the image view's parent, the scroll view's content,
            // whose offset and zoom differ from this view's.
            imageView_->setFrame(parent ? parent->convertRectFromView(strip, this) : strip);
        },
        [weakSelf, size](bool) {
            auto self = weakSelf.lock();
            if (!self) return;
            ui::ViewAnimation::animate(
                kAnimationDuration, 0, ui::AnimationOptionCurveEaseIn,
                [&self, size] {
                    Rect dropped = self->imageView_->frame();
                    // The drop is the whole height of the view, so the strip falls past the bottom
                    // edge.
                    dropped.origin.y += size.height;
                    self->imageView_->setFrame(dropped);
                    self->setAlpha(0);
                },
                [weakSelf](bool) {
                    auto self = weakSelf.lock();
                    if (!self) return;
                    self->closing_ = false;
                    self->setAlpha(0);
                    self->setHidden(true);
                    if (auto delegate = self->delegate()) delegate->albumQuickViewDidHide(*self);
                });
        });
}

// --- Layout ---

void AlbumQuickView::resetLayoutToRect(const Rect&) {
    foundation::assertMainThread();
    if (!scrollView_ || !imageView_) return;
    withoutAnimations([this] {
        // The zoom is reset to 1 first, so that the content size and the frame are set in the
        // image's own pixels.
        scrollView_->setZoomScale(1.0f, false);
        const auto& image = imageView_->image();
        const Size size = image ? image->size() : Size{};
        imageView_->setTransform(graphics::AffineTransform::identity());
        scrollView_->setContentSize(size);
        imageView_->setFrame(Rect::make(0, 0, size.width, size.height));
        // With no image the content and the frame stay zero-sized, and the zoom limits are left as
        // they were.
        if (!image) return;
        updateZoomLimits();
        // The zoom is set to fit but never above 1, so a photo smaller than the area shows at its
        // natural size. For a 300 by 420 area and a 3000 by 2000 photo, the fit is 0.1, so the
        // photo shows 300 by 200 and is centred 110 down.
        scrollView_->setZoomScale(std::min(zoomScaleThatFits(), 1.0f), false);
        imageView_->setFrame(centeredFrameForSize(imageView_->frame().size, *scrollView_));
    });
}

// The fit is the smaller of the two ratios of the inset area to the image. With no scroll view, no
// image or a degenerate size, it is 1.
float AlbumQuickView::zoomScaleThatFits() const {
    const auto& image = imageView_ ? imageView_->image() : nullptr;
    if (!scrollView_ || !image) return 1;
    const Size view = scrollView_->frame().size;
    const auto& inset = scrollView_->contentInset();
    const Size size = image->size();
    if (size.width <= 0 || size.height <= 0) return 1;
    return std::min((view.width - inset.left - inset.right) / size.width,
                    (view.height - inset.top - inset.bottom) / size.height);
}

void AlbumQuickView::updateZoomLimits() {
    if (!scrollView_) return;
    const float fits = zoomScaleThatFits();
    if (fits <= 1) {
        scrollView_->setMinimumZoomScale(fits);
        scrollView_->setMaximumZoomScale(2.0f);
    } else {
        scrollView_->setMinimumZoomScale(1.0f);
        scrollView_->setMaximumZoomScale(std::min(fits, 2.0f));
    }
}

// Centring happens only on an axis where the image is smaller than the inset area; on a larger
// axis the origin is 0, so scrolling reaches both edges. A 200-wide image in a 300-wide area
// starts at x 50.
Rect AlbumQuickView::centeredFrameForSize(Size size, const ui::ScrollView& scrollView) const {
    const Size bounds = scrollView.bounds().size;
    const auto& inset = scrollView.contentInset();
    const float width = bounds.width - inset.left - inset.right;
    const float height = bounds.height - inset.top - inset.bottom;
    const float x = size.width < width ? (width - size.width) * 0.5f : 0;
    const float y = size.height < height ? (height - size.height) * 0.5f : 0;
    return Rect::make(x, y, size.width, size.height);
}

Rect AlbumQuickView::fromRectForImageView() const {
    const Rect rect = fromRect();
    const auto parent = imageView_ ? imageView_->superview() : nullptr;
    return parent ? parent->convertRectFromView(rect, this) : rect;
}

// The result is in this view's coordinates: the from view's bounds, converted into them.
Rect AlbumQuickView::fromRect() const {
    if (!fromView_) {
        const auto parent = superview();
        const Rect area = parent ? parent->frame() : frame();
        return Rect::make(area.origin.x + area.size.width / 2, area.origin.y + area.size.height / 2, 0, 0);
    }
    const Size size = fromView_->frame().size;
    return convertRectFromView(Rect::make(0, 0, size.width, size.height), fromView_.get());
}

// Shown, the toolbar's bottom edge lies on the rect's bottom; hidden, its top lies there, just
// below. The y comes from the rect's height alone, not from its origin.
void AlbumQuickView::setToolbarRect(const Rect& rect, bool show) {
    if (!toolbar_) return;
    const float height = toolbar_->frame().size.height;
    toolbar_->setFrame(Rect::make(rect.origin.x, show ? rect.size.height - height : rect.size.height,
                                  rect.size.width, height));
}

// --- Actions ---

void AlbumQuickView::shareButtonTouched(const std::shared_ptr<ui::BarButtonItem>& sender) {
    if (auto d = delegate()) d->albumQuickViewShareButtonTouched(*this, sender);
}

void AlbumQuickView::openInButtonTouched(const std::shared_ptr<ui::BarButtonItem>& sender) {
    if (auto d = delegate()) d->albumQuickViewOpenInButtonTouched(*this, sender);
}

void AlbumQuickView::openInstagramButtonTouched(const std::shared_ptr<ui::BarButtonItem>& sender) {
    if (auto d = delegate()) d->albumQuickViewOpenInstagramButtonTouched(*this, sender);
}

void AlbumQuickView::saveToCameraRollButtonTouched(const std::shared_ptr<ui::BarButtonItem>& sender) {
    if (auto d = delegate()) d->albumQuickViewSaveToCameraRollButtonTouched(*this, sender);
}

void AlbumQuickView::deleteButtonTouched(const std::shared_ptr<ui::BarButtonItem>& sender) {
    if (auto d = delegate()) d->albumQuickViewDeleteButtonTouched(*this, sender);
}

void AlbumQuickView::alphaViewTouched(ui::GestureRecognizer& recognizer) {
    if (!scrollView_) return;
    // Only taps whose hit test ends on the scroll view itself reach the delegate, that is taps
    // around the photo, not on it or on the toolbar.
    const auto hit = hitTest(recognizer.locationInView(this), nullptr);
    if (hit != scrollView_) return;
    if (auto d = delegate()) d->albumQuickViewDidAlphaViewTouched(*this);
}

bool AlbumQuickView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
    return scrollView_ && touch.view() == scrollView_;
}

// Nothing is returned while a preview is shown, so callers have no in-memory photo to share then.
graphics::ImagePtr AlbumQuickView::imageToShare() const {
    return isImagePreview_ ? nullptr : image_;
}

void AlbumQuickView::readImageInBackground(
    const std::string& fullPath,
    std::function<void(const graphics::ImagePtr&, const foundation::ErrorPtr&)> completion) {
    // This decodes with default options and gives the image or the error to the completion on the
    // main queue. The job holds no reference to the view.
    submitPreviewJob([fullPath, completion = std::move(completion)]() mutable {
        foundation::ErrorPtr error;
        graphics::ImagePtr image;
        {
            // A tap waits for it under a spinner: it goes before the thumbnails still waiting.
            const graphics::DecodeMemoryBudget::Scope memory(graphics::DecodeMemoryBudget::Priority::User);
            image = graphics::ImageFile::read(fullPath, {}, &error);
        }
        runAsynchronouslyOnMainQueue([image = std::move(image), error = std::move(error),
                                      completion = std::move(completion)] { completion(image, error); });
    });
}

void AlbumQuickView::infoButtonTouched() {
    std::weak_ptr<AlbumQuickView> weakSelf = std::static_pointer_cast<AlbumQuickView>(shared_from_this());
    // The report gives the full decode's size and scale beside those of what the view shows. With
    // no file set, both lines describe image_, reported on a later main-queue turn.
    const auto report = [weakSelf](const graphics::ImagePtr& full) {
        auto self = weakSelf.lock();
        if (!self) return;
        auto describe = [](const graphics::ImagePtr& image) {
            char scale[32];
            std::snprintf(scale, sizeof scale, " (x%f)", image ? double(image->scale()) : 0.0);
            return sizeText(image ? image->size() : Size{}) + scale;
        };
        const std::string message = "original: " + describe(full) + "\npreview: " + describe(self->image_);
        if (auto presenter = services::DialogPresenter::current())
            presenter->showAlert("info", message, "OK");
    };
    if (!imageFullPath_) {
        runAsynchronouslyOnMainQueue([weakSelf, report] {
            if (auto self = weakSelf.lock()) report(self->image_);
        });
        return;
    }
    // The count keeps the spinner running during the read. It is decremented only while the view
    // still exists.
    ++backgroundReads_;
    updateSpinner();
    readImageInBackground(*imageFullPath_,
                          [weakSelf, report](const graphics::ImagePtr& full, const foundation::ErrorPtr&) {
                              auto self = weakSelf.lock();
                              if (!self) return;
                              --self->backgroundReads_;
                              self->updateSpinner();
                              report(full);
                          });
}

// --- Scroll view ---

std::shared_ptr<ui::View> AlbumQuickView::viewForZoomingInScrollView(ui::ScrollView&) {
    return imageView_;
}

void AlbumQuickView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (!imageView_) return;
    // Each scroll or zoom centres the image view again wherever it is smaller than the inset area.
    imageView_->setFrame(centeredFrameForSize(imageView_->frame().size, scrollView));
}

// --- Following the device's orientation (nothing turns it on) ---

void AlbumQuickView::observeMotionOrientation() {
    std::weak_ptr<AlbumQuickView> weakSelf = std::static_pointer_cast<AlbumQuickView>(shared_from_this());
    // The observer token is kept in orientationObserver_ until removeObserveMotionOrientation
    // resets it, and the handler holds the view only weakly.
    orientationObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        MotionOrientationInterfaceOrientationChangedNotification,
        [weakSelf](const foundation::Notification& notification) {
            if (auto self = weakSelf.lock()) self->motionOrientationChanged(notification);
        });
}

void AlbumQuickView::removeObserveMotionOrientation() {
    orientationObserver_.reset();
}

void AlbumQuickView::motionOrientationChanged(const foundation::Notification&) {}

void AlbumQuickView::rotateToMotionOrientation() {
    observeMotionOrientation();
    // Autoresizing is turned off, so the parent does not stretch the view, and the frame is set
    // while the transform is identity.
    if (toolbar_) toolbar_->setAutoresizingMask(ui::AutoresizingNone);
    setAutoresizingMask(ui::AutoresizingNone);
    layer()->setAnchorPoint({0.5f, 0.5f});
    setTransform(graphics::AffineTransform::identity());
    const auto parent = superview();
    if (!parent) return;
    const Rect area = parent->frame();
    const auto motion = MotionOrientation::sharedInstance();
    // Without a MotionOrientation instance the orientation is taken as 1, and no rotating
    // transform is applied at the end.
    const int orientation = motion ? motion->interfaceOrientation() : 1;
    Rect rect = area;
    // For orientation values 3 and 4 the parent's width and height are swapped before they become
    // this view's size.
    if (orientation == 3 || orientation == 4) std::swap(rect.size.width, rect.size.height);
    setFrame(Rect::make(0, 0, rect.size.width, rect.size.height));
    // The centre is rounded to whole points, and it always lies at the middle of the parent's
    // frame.
    setCenter(
        {std::round(area.origin.x + area.size.width / 2), std::round(area.origin.y + area.size.height / 2)});
    if (motion) setTransform(motion->affineTransform());
}
