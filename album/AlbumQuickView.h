#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/core/GestureRecognizer.h"
#include "platform/ui/core/View.h"
#include "platform/ui/interface/InterfaceBinder.h"

namespace foundation::dispatch {
class Queue;
}
namespace ui {
class ActivityIndicatorView;
class BarButtonItem;
class ImageView;
class Label;
class TapGestureRecognizer;
class Toolbar;
}  // namespace ui
class AlbumQuickViewDelegate;

// The full-screen viewer of one album photo: a patterned background, the photo in a zooming scroll
// view, a toolbar of the photo's actions and a spinner. It comes from the interface file of the screen
// that holds it and passes every button and a tap on the background to its delegate. A photo's file is
// decoded on a background queue while the spinner turns (opened out of a thumbnail, the thumbnail stands
// in meanwhile and the photo grows out of it when it arrives); photos larger than 1024 points a side are
// shown as a preview made there too and kept in the preview cache; sharing gets the full photo. A view,
// so main thread only; the background jobs touch only the file and the path they were submitted for, the
// pictures they make and the cache.
class AlbumQuickView : public ui::View,
                       public ui::InterfaceConnectable,
                       public ui::ScrollViewDelegate,
                       public ui::GestureRecognizerDelegate {
    TN_OBJECT(AlbumQuickView, ui::View);

public:
    static std::shared_ptr<AlbumQuickView> create(const graphics::Rect& frame = {});

    void bindInterface(ui::InterfaceBinder& binder) override;
    void awakeFromNib() override;

    void showWithImageFullPath(const std::string& fullPath, const std::shared_ptr<ui::View>& from,
                               bool animated);
    void showWithImage(const graphics::ImagePtr& image, const std::shared_ptr<ui::View>& from, bool animated);
    void hideWithAnimated(bool animated);
    // Closes with the deletion animation: the photo shrinks to a strip and drops out.
    void trashWithAnimated(bool animated);
    // Shows the current picture again without animation (after a rotation or a change of size); nothing
    // while the viewer closes.
    void resetLayout();
    void refreshImage();
    // The full-resolution picture of what is shown, when it is in memory; nullptr when only the file has it
    // (a preview is shown, the picture is on its way or could not be read), which the caller then reads
    // off the main thread (readImageInBackground).
    graphics::ImagePtr imageToShare() const;
    // Decodes the file on the queue of the photo decodes, as a decode the user waits for, and hands the
    // picture (nullptr and the reason when the file cannot be read) to `completion` on the main queue.
    static void readImageInBackground(
        const std::string& fullPath,
        std::function<void(const graphics::ImagePtr&, const foundation::ErrorPtr&)> completion);

    // Fits and centres the image; the rectangle is not read (the scroll view's own size decides).
    void resetLayoutToRect(const graphics::Rect& rect);
    void updateZoomLimits();
    float zoomScaleThatFits() const;
    graphics::Rect centeredFrameForSize(graphics::Size size, const ui::ScrollView& scrollView) const;
    graphics::Rect fromRect() const;
    void setToolbarRect(const graphics::Rect& rect, bool show);

    // Toolbar actions, forwarded to the delegate with the touched item.
    void shareButtonTouched(const std::shared_ptr<ui::BarButtonItem>& sender);
    void openInButtonTouched(const std::shared_ptr<ui::BarButtonItem>& sender);
    void openInstagramButtonTouched(const std::shared_ptr<ui::BarButtonItem>& sender);
    void saveToCameraRollButtonTouched(const std::shared_ptr<ui::BarButtonItem>& sender);
    void deleteButtonTouched(const std::shared_ptr<ui::BarButtonItem>& sender);
    void alphaViewTouched(ui::GestureRecognizer& recognizer);
    // A diagnostic alert with the sizes of the full photo and of what is shown; the photo is decoded
    // off the main thread while the spinner turns.
    void infoButtonTouched();

    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                             const ui::Touch& touch) override;

    void observeMotionOrientation();
    void removeObserveMotionOrientation();
    void motionOrientationChanged(const foundation::Notification& notification);

    std::shared_ptr<AlbumQuickViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AlbumQuickViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const graphics::ImagePtr& image() const { return image_; }
    const std::optional<std::string>& imageFullPath() const { return imageFullPath_; }
    bool isImagePreview() const { return isImagePreview_; }
    bool shouldRotateToMotionOrientation() const { return shouldRotateToMotionOrientation_; }
    void setShouldRotateToMotionOrientation(bool v) { shouldRotateToMotionOrientation_ = v; }
    bool shouldAnimateImageView() const { return shouldAnimateImageView_; }
    void setShouldAnimateImageView(bool v) { shouldAnimateImageView_ = v; }
    bool justFlipSizeOnShow() const { return justFlipSizeOnShow_; }
    void setJustFlipSizeOnShow(bool v) { justFlipSizeOnShow_ = v; }
    const std::shared_ptr<ui::View>& fromView() const { return fromView_; }
    const std::shared_ptr<ui::View>& alphaView() const { return alphaView_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicatorView() const {
        return activityIndicatorView_;
    }
    const std::shared_ptr<ui::Toolbar>& toolbar() const { return toolbar_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    // Says that the photo cannot be shown (an unreadable file); hidden otherwise.
    const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }

    // Where the jobs that decode a photo, and then make its preview, run: the global queue unless set
    // (nullptr puts it back).
    static void setPreviewQueue(std::shared_ptr<foundation::dispatch::Queue> queue);

    static constexpr float kPreviewSizeLimit = 1024;
    static constexpr int kInstagramItemTag = 4401;
    static constexpr int kInstagramSpaceTag = 4402;
    static constexpr double kAnimationDuration = 0.2;

protected:
    explicit AlbumQuickView(const graphics::Rect& frame);

private:
    void setUp();
    static void loadPicture(const std::weak_ptr<AlbumQuickView>& weakSelf, const std::string& fullPath);
    // Hands what a job made to the view on the main queue, if the view is still there.
    static void deliverPicture(const std::weak_ptr<AlbumQuickView>& weakSelf, const std::string& fullPath,
                               graphics::ImagePtr picture, bool isPreview, bool tooLarge);
    // The preview of a large photo: from the cache, or else made and cached. Nothing when it cannot be made.
    static graphics::ImagePtr makePreview(const std::string& fullPath, graphics::ImagePtr fullImage);
    void pictureLoaded(const std::string& fullPath, const graphics::ImagePtr& picture, bool isPreview,
                       bool tooLarge);
    graphics::Rect layoutRect() const;
    // fromRect() in the coordinates of the image view's superview, where its frame is set.
    graphics::Rect fromRectForImageView() const;
    void growImageViewFromThumbnail();
    // Puts the image view exactly over the rectangle of its superview.
    void placeImageViewOver(const graphics::Rect& rect);
    void updateSpinner();
    void setSideViewsAlpha(float alpha);
    void rotateToMotionOrientation();
    void updateMessage();
    void removeInstagramItemsIfUnavailable();

    bool isImagePreview_ = false;
    std::weak_ptr<AlbumQuickViewDelegate> delegate_;
    std::shared_ptr<ui::View> alphaView_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::ActivityIndicatorView> activityIndicatorView_;
    graphics::ImagePtr image_;
    std::optional<std::string> imageFullPath_;
    bool shouldRotateToMotionOrientation_ = false;
    bool shouldAnimateImageView_ = true;
    bool justFlipSizeOnShow_ = false;
    std::shared_ptr<ui::View> fromView_;
    std::shared_ptr<ui::Toolbar> toolbar_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::Label> messageLabel_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
    std::shared_ptr<foundation::ObserverToken> orientationObserver_;
    // The path whose picture is being decoded (and, for a large photo, reduced to a preview); a show of
    // another photo or a hide leaves it behind.
    std::optional<std::string> picturePending_;
    // An animated show out of a thumbnail while the picture was still on its way: the thumbnail stands in
    // at the from-rectangle, and the picture grows from there when it arrives.
    bool growWhenPictureArrives_ = false;
    // An animated hide or trash is under way: a relayout would bring the photo back.
    bool closing_ = false;
    // Decodes for the diagnostic alert still running; the spinner turns while there are any.
    int backgroundReads_ = 0;
};
