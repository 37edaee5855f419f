#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "camera/LensesViewDelegate.h"
#include "imaging/GPUPowerfulImageView.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/core/View.h"
#include "platform/ui/interface/InterfaceBinder.h"

namespace ui {
class PageControl;
}
class LSLens;

// The lens picker's grid: every catalogue lens's own live preview, two columns by two rows a
// page, in a horizontally paging scroll view with a page control. Only the current page and its
// neighbours are fed by the source; a drag feeds none and pauses the camera until the scroll
// settles. A tap on a preview reports its lens to the delegate.
//
// Threads: the view side (layout, scrolling, touches, the page control, sleep) is the main
// thread's. ready() may run on a worker thread: it does every piece of view work on the main
// thread, one preview at a time, and reports progress from its own thread. Attaching and
// detaching the lenses runs on the GL queue in the order asked for; each lens has a generation,
// raised on the main thread by every detach, so an attach that the GL queue reaches (or finishes
// building) after its lens was detached or released links nothing.
class LensesView : public ui::View,
                   public ui::ScrollViewDelegate,
                   public GPUPowerfulImageViewDelegate,
                   public ui::InterfaceConnectable {
    TN_OBJECT(LensesView, ui::View);

public:
    static constexpr float kPreviewWidth = 150;
    static constexpr float kPreviewHeight = 200;

    // Over the catalogue's prototypes.
    static std::shared_ptr<LensesView> create(const graphics::Rect& frame = {});
    // Over the given lenses, made with their own scroll view and page control.
    static std::shared_ptr<LensesView> createWithLenses(const graphics::Rect& frame,
                                                        std::vector<std::shared_ptr<LSLens>> lenses);
    ~LensesView() override;

    // Read from the thread that builds the previews too.
    std::shared_ptr<LensesViewDelegate> delegate() const;
    void setDelegate(std::weak_ptr<LensesViewDelegate> delegate);
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
    const std::vector<std::shared_ptr<LSLens>>& lenses() const { return lenses_; }

    unsigned numberOfPages() const { return numberOfPages_; }
    unsigned numberOfLenses() const { return numberOfLenses_; }
    unsigned numberOfLensesPerColumn() const { return numberOfLensesPerColumn_; }
    unsigned numberOfLensesPerRow() const { return numberOfLensesPerRow_; }
    unsigned numberOfLensesPerPage() const { return numberOfLensesPerPage_; }
    unsigned currentPage() const { return currentPage_.load(); }
    void setCurrentPage(unsigned page) { currentPage_.store(page); }
    bool isLensViewsLoaded() const { return lensViewsLoaded_.load(); }
    unsigned numberOfLoadedLenses() const { return numberOfLoadedLenses_.load(); }
    bool pageControlUsed() const { return pageControlUsed_; }

    // The page of the first lens `lens` counts as equal to; the last page when none, 0 when empty.
    unsigned pageOfLens(const LSLens* lens) const;

    // Builds the previews when they are not built, then shows and attaches the current page and
    // its neighbours. Any thread. A sleep() that comes while it runs wins: nothing is attached after it.
    void ready() { readyUnlessSleptSince(sleepCount()); }
    // ready() as asked for when sleepCount() answered `sleeps`: one that reaches its worker thread
    // after the view was put to sleep attaches nothing either.
    void readyUnlessSleptSince(unsigned sleeps);
    // Detaches every lens; main thread.
    void sleep();
    unsigned sleepCount() const { return sleeps_.load(); }
    // Unloads every lens's chain and drops its preview; main thread. Waits for the GL queue, so
    // that no attach still running there links a preview being let go.
    void unloadLensViews();

    // --- geometry ---
    static std::string sizeString() { return "150x200"; }
    static graphics::Size previewSize() { return {kPreviewWidth, kPreviewHeight}; }
    // The size the previews show at on this view's page: the phone's 150 x 200 points, larger on
    // larger pages.
    graphics::Size shownPreviewSize() const;
    graphics::Size previewPixelSize() const;
    graphics::Size contentViewSize() const;
    graphics::Rect frameAtColumn(unsigned column, unsigned row, unsigned page) const;

    // --- loading, attaching, detaching ---
    // Answers false when unloadLensViews() came while building; what was built is let go again.
    bool loadLensViews();
    void loadLensPreviewsOfPage(int page);
    void attachCurrentPageAndLeftAndRightPages();
    void attachLensesOfPage(unsigned page);
    void detachAllLenses();
    void detachLensesOfPage(unsigned page);

    // --- scrolling and touch ---
    void moveScrollViewAtPage(unsigned page, bool animated);
    void loadScrollViewWithPage(int page);
    void pageControlValueChanged(ui::Control& sender);
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void imageViewTouched(const std::shared_ptr<GPUPowerfulImageView>& view) override;

    void layoutSubviews() override;
    void bindInterface(ui::InterfaceBinder& binder) override;

protected:
    explicit LensesView(const graphics::Rect& frame, std::vector<std::shared_ptr<LSLens>> lenses);

private:
    // The catalogue indices [first, end) shown on `page`; empty past the last page.
    std::pair<std::size_t, std::size_t> lensesOfPage(unsigned page) const;
    void detachLens(std::size_t index, bool unlinkPreview);
    // The settle work after a scroll comes to rest.
    void scrollSettled();
    // Main thread: the preview frames, content size and offset for the view's width.
    void layoutPages();
    // Main thread: the attached lenses render at their previews' new size from their next frame on.
    void fitAttachedLensesToPreviews();
    static float topMargin();
    void pauseCamera(bool paused) const;

    bool pageControlUsed_ = false;
    mutable std::mutex delegateMutex_;
    std::weak_ptr<LensesViewDelegate> delegate_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::PageControl> pageControl_;
    std::vector<std::shared_ptr<LSLens>> lenses_;
    unsigned numberOfPages_ = 0;
    unsigned numberOfLenses_ = 0;
    unsigned numberOfLensesPerColumn_ = 2;
    unsigned numberOfLensesPerRow_ = 2;
    unsigned numberOfLensesPerPage_ = 4;
    std::atomic<unsigned> currentPage_{0};
    std::atomic<bool> lensViewsLoaded_{false};
    std::atomic<unsigned> numberOfLoadedLenses_{0};
    // Raised by every unloadLensViews(), so a build running on a worker thread meanwhile stops.
    std::atomic<unsigned> unloads_{0};
    // Raised by every sleep(), so a ready() asked for before it attaches nothing.
    std::atomic<unsigned> sleeps_{0};
    // One per lens, raised on the main thread by each detach and read by the attaches on the GL queue.
    std::shared_ptr<std::vector<std::atomic<unsigned long>>> generations_;
    // Main thread: the lenses asked to attach since their last detach.
    std::vector<bool> attached_;
    graphics::Size laidOutSize_{-1, -1};
};
