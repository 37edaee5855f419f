#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "LensesTestSupport.h"
#include "app/CommonInfo.h"
#include "camera/LensesViewController.h"
#include "platform/gpu/ShaderFilter.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/core/DeviceProfile.h"
#include "platform/ui/testing/TestDriver.h"

namespace {

using namespace lenses_testing;
using graphics::Rect;

// A lens whose chain takes as long to build as the test wants: building waits on the GL queue
// until the test opens the gate.
class Gate {
public:
    void enterAndWait() {
        std::unique_lock lock(mutex_);
        entered_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; });
    }
    bool waitEntered() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return entered_; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false, open_ = false;
};

class SlowLens : public LSLens {
    TN_OBJECT(SlowLens, LSLens);

public:
    static std::shared_ptr<SlowLens> make(std::shared_ptr<Gate> gate) {
        std::shared_ptr<SlowLens> lens(new SlowLens());
        lens->gate_ = std::move(gate);
        return lens;
    }
    void loadLens() override {
        if (gate_) gate_->enterAndWait();
        setSingleFilter(gpu::ShaderFilter::create(gpu::kPassthroughFragmentShader));
    }

protected:
    SlowLens() = default;

private:
    std::shared_ptr<Gate> gate_;
};

class LensesViewTest : public camera_test::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        lens_preview_testing::useTestHome();
        ui::DeviceProfile::setCurrent(ui::DeviceProfile::phone());
        foundation::testing::useManualClock(100);
        manager()->setSourceModeToCamera();
        window_ = ui::Window::create(Rect::make(0, 0, 320, 568));
        window_->makeKeyAndVisible();
        driver_ = ui::TestDriver::create(window_);
    }
    void TearDown() override {
        camera()->resumeCameraCapture();
        if (grid_) grid_->removeFromSuperview();
        grid_.reset();
        driver_->pump();
        ui::DeviceProfile::setCurrent(ui::DeviceProfile::phone());
        foundation::testing::useSystemClock();
        CameraTest::TearDown();
    }

    void makeGrid(std::vector<std::shared_ptr<LSLens>> lenses = LSLensCenter::defaultCenter()->allLenses()) {
        grid_ = LensesView::createWithLenses(Rect::make(0, 0, 320, 528), std::move(lenses));
        window_->addSubview(grid_);
        driver_->pump();
    }
    void readyAt(unsigned page) {
        grid_->setCurrentPage(page);
        grid_->ready();
        driver_->pump();
    }
    std::vector<std::size_t> attached() const { return attachedToCamera(*grid_); }
    std::vector<std::size_t> pages(std::initializer_list<unsigned> p) const {
        return lensesOfPages(p, grid_->lenses().size());
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::TestDriver> driver_;
    std::shared_ptr<LensesView> grid_;
};

TEST_F(LensesViewTest, PagesAndPlacesTheLensesTwoByTwo) {
    makeGrid();
    EXPECT_EQ(grid_->numberOfPages(), 6u);
    EXPECT_EQ(grid_->numberOfLensesPerPage(), 4u);
    const auto& catalogue = LSLensCenter::defaultCenter()->allLenses();
    EXPECT_EQ(grid_->pageOfLens(catalogue[9].get()), 2u);
    EXPECT_EQ(grid_->pageOfLens(catalogue[9]->duplicate().get()), 2u);
    EXPECT_EQ(grid_->pageOfLens(SlowLens::make(nullptr).get()), 5u);
    EXPECT_EQ(grid_->pageOfLens(nullptr), 5u);
    // Lens 6 sits on page 1, column 0, row 1; on a tall phone the grid starts lower.
    const float top = CommonInfo::isIPhone5Screen() ? 54 : 10;
    EXPECT_EQ(grid_->frameAtColumn(0, 1, 1), Rect::make(327.5f, top + 205, 150, 200));
    EXPECT_EQ(grid_->frameAtColumn(1, 0, 0), Rect::make(162.5f, top, 150, 200));

    auto few =
        LensesView::createWithLenses(Rect::make(0, 0, 320, 528), {catalogue.begin(), catalogue.begin() + 5});
    EXPECT_EQ(few->numberOfPages(), 2u);
    EXPECT_EQ(few->pageOfLens(catalogue[4].get()), 1u);
    auto none = LensesView::createWithLenses(Rect::make(0, 0, 320, 528), {});
    EXPECT_EQ(none->numberOfPages(), 0u);
    EXPECT_EQ(none->pageOfLens(catalogue[4].get()), 0u);
}

TEST_F(LensesViewTest, OnlyTheCurrentPageAndItsNeighboursAreAttached) {
    makeGrid();
    struct Case {
        unsigned page;
        std::vector<std::size_t> attached;
    };
    const Case cases[] = {
        {0, pages({0, 1})},
        {5, pages({4, 5})},
        {2, pages({1, 2, 3})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        readyAt(c.page);
        EXPECT_EQ(attached(), c.attached);
        EXPECT_EQ(grid_->scrollView()->contentOffset().x, float(c.page) * 320);
        grid_->sleep();
        EXPECT_TRUE(attached().empty());
    }

    // The page control moves one page on, detaching first and attaching the new neighbours.
    readyAt(2);
    const auto dots = grid_->pageControl();
    driver_->tapAt(dots->convertPointToView({dots->bounds().size.width - 20, 8}, nullptr));
    driver_->advance(0.5);
    EXPECT_EQ(grid_->currentPage(), 3u);
    EXPECT_EQ(grid_->scrollView()->contentOffset().x, 3 * 320.0f);
    EXPECT_EQ(attached(), pages({2, 3, 4}));
    EXPECT_FALSE(camera()->isCapturePaused());
}

TEST_F(LensesViewTest, ADragDetachesEverythingAndPausesTheCameraUntilTheScrollSettles) {
    makeGrid();
    readyAt(1);
    ASSERT_EQ(attached(), pages({0, 1, 2}));
    const auto preview = grid_->lenses()[5]->previewView();
    preview->createDFB();

    driver_->dragWithoutLifting({300, 200}, {120, 200});
    EXPECT_TRUE(camera()->isCapturePaused());
    EXPECT_TRUE(attached().empty());
    EXPECT_FALSE(preview->hasDisplayFramebuffer());
    EXPECT_EQ(grid_->currentPage(), 2u) << "past half a page the page changes";

    // A flick on: the scroll glides to page 2 and settles there.
    driver_->touchMove({60, 200});
    driver_->touchUp({60, 200});
    EXPECT_TRUE(camera()->isCapturePaused()) << "still gliding";
    driver_->advance(1);
    EXPECT_EQ(grid_->scrollView()->contentOffset().x, 640);
    EXPECT_EQ(attached(), pages({1, 2, 3}));
    EXPECT_FALSE(camera()->isCapturePaused());
}

TEST_F(LensesViewTest, ADragLetGoAtRestBringsThePreviewsAndTheCameraBack) {
    makeGrid();
    readyAt(1);
    // Out and back to where it started, then held still: the scroll has nowhere to glide to.
    driver_->dragWithoutLifting({300, 200}, {200, 200});
    EXPECT_TRUE(attached().empty());
    driver_->dragWithoutLifting({200, 200}, {300, 200});
    for (int i = 0; i < 10; ++i) {
        driver_->advance(0.05);
        driver_->touchMove({300, 200});
    }
    EXPECT_FALSE(grid_->scrollView()->isDecelerating());
    driver_->touchUp({300, 200});
    driver_->pump();
    EXPECT_FALSE(grid_->scrollView()->isDecelerating());
    EXPECT_EQ(grid_->scrollView()->contentOffset().x, 320);
    EXPECT_EQ(attached(), pages({0, 1, 2}));
    EXPECT_FALSE(camera()->isCapturePaused());
}

// A lens whose chain is still being built on the GL queue when it is detached, while a camera
// frame waits behind the build: the frame must not reach the preview that the detach frees.
TEST_F(LensesViewTest, ALensDetachedWhileItsChainIsBuiltNeverRendersIntoItsPreview) {
    auto gate = std::make_shared<Gate>();
    auto lens = SlowLens::make(gate);
    makeGrid({lens});
    readyAt(0);
    ASSERT_TRUE(gate->waitEntered());
    const auto preview = lens->previewView();
    const auto published = preview->frameSerial();

    auto frame = graphics::Image::create(64, 48, graphics::PixelFormat::BGRX);
    camera()->captureOutput(camera()->getVideoOutput(), {frame, 1});
    grid_->sleep();
    gate->open();
    drainGl();
    drainGl();

    EXPECT_EQ(preview->frameSerial(), published);
    EXPECT_FALSE(preview->hasDisplayFramebuffer());
    EXPECT_TRUE(attached().empty());
    // Attached again, it renders as any lens does.
    readyAt(0);
    camera()->captureOutput(camera()->getVideoOutput(), {frame, 2});
    drainGl();
    drainGl();
    EXPECT_GT(preview->frameSerial(), published);
}

TEST_F(LensesViewTest, ALensLetGoWhileItsChainIsBuiltIsLeftUnlinked) {
    auto gate = std::make_shared<Gate>();
    auto lens = SlowLens::make(gate);
    makeGrid({lens});
    readyAt(0);
    ASSERT_TRUE(gate->waitEntered());
    const auto preview = lens->previewView();
    const auto published = preview->frameSerial();
    auto frame = graphics::Image::create(64, 48, graphics::PixelFormat::BGRX);
    camera()->captureOutput(camera()->getVideoOutput(), {frame, 1});

    // Letting go waits for the GL queue; the build goes on once letting go has begun.
    std::thread opener([grid = grid_.get(), gate] {
        while (grid->isLensViewsLoaded()) std::this_thread::yield();
        gate->open();
    });
    grid_->unloadLensViews();
    opener.join();
    drainGl();

    EXPECT_EQ(preview->frameSerial(), published);
    EXPECT_FALSE(lens->previewView());
    EXPECT_FALSE(preview->superview());
    EXPECT_FALSE(lens->isLoaded());
    EXPECT_FALSE(contains(camera()->targets(), lens));
}

// Paging moves by the scroll view's width and the previews are placed by the grid's; on every
// screen the device profiles offer, upright or on its side, the two agree.
TEST_F(LensesViewTest, PagesAreTheViewsOwnWidthOnEveryScreen) {
    const ui::DeviceProfile profiles[] = {ui::DeviceProfile::phone(), ui::DeviceProfile::shortPhone(),
                                          ui::DeviceProfile::tablet(),
                                          *ui::DeviceProfile::named("360x640@3")};
    for (const auto& profile : profiles) {
        ui::DeviceProfile::setCurrent(profile);
        auto picker = LensesViewController::create();
        const auto root = picker->view();
        const auto grid = picker->lensesView();
        ASSERT_TRUE(grid);
        bool ready = false;
        const float top = CommonInfo::isIPhone5Screen() ? 54 : 10;
        // Upright, then turned with the grid built: the pages follow the new size.
        for (const bool sideways : {false, true}) {
            const auto size = sideways ? graphics::Size{profile.screenSize.height, profile.screenSize.width}
                                       : profile.screenSize;
            SCOPED_TRACE(std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
            root->setFrame(Rect{{0, 0}, size});
            root->layoutIfNeeded();
            if (!std::exchange(ready, true)) {
                grid->setCurrentPage(2);
                grid->ready();
                root->layoutIfNeeded();
            }
            const float width = grid->frame().size.width;
            EXPECT_EQ(width, size.width);
            EXPECT_EQ(grid->scrollView()->frame().origin.x, 0);
            EXPECT_EQ(grid->scrollView()->frame().size.width, width);
            EXPECT_EQ(grid->scrollView()->contentSize().width, 6 * width);
            EXPECT_EQ(grid->scrollView()->contentOffset().x, 2 * width);
            EXPECT_EQ(grid->currentPage(), 2u);
            // A preview is as large as the page lets it be at 3 : 4: a point more would leave its cell
            // (less the phone's gap) or push the rows off the page. The two columns keep the phone's
            // gap (a fraction more where whole points leave one) and are centred on the page.
            const auto preview = grid->lenses()[8]->previewView()->frame();
            const auto right = grid->lenses()[9]->previewView()->frame();
            const float cell = (width - 10) / 2;
            const float rows = grid->scrollView()->frame().size.height - top - 5 - 5;
            EXPECT_EQ(preview.origin.x - 2 * width, 3 * width - right.maxX());
            EXPECT_GE(right.origin.x - preview.maxX(), 5);
            EXPECT_LT(right.origin.x - preview.maxX(), 6);
            EXPECT_EQ(right.origin.y, top);
            EXPECT_EQ(preview.origin.y, top);
            EXPECT_EQ(preview.size.height, std::round(preview.size.width * 4 / 3));
            EXPECT_LE(preview.size.width, cell - 5);
            EXPECT_LE(2 * preview.size.height, rows + 1);
            EXPECT_TRUE(preview.size.width + 1 > cell - 5 || 2 * (preview.size.width + 1) * 4 / 3 > rows);
        }
        grid->sleep();
        picker.reset();
        driver_->pump();
    }
}

}  // namespace
