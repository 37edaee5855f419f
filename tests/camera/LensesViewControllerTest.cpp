#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "LensesTestSupport.h"
#include "camera/LensesViewController.h"
#include "platform/graphics/DecodeMemoryBudget.h"
#include "platform/graphics/ImageFile.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/ProgressHud.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/core/DeviceProfile.h"
#include "platform/ui/testing/TestDriver.h"

namespace {

using namespace lenses_testing;

class Presenter : public LensesViewControllerDelegate {
public:
    std::shared_ptr<LSLens> lensesViewControllerSelectedLens(LensesViewController&) override { return inUse; }
    void lensesViewController(LensesViewController&, const std::shared_ptr<LSLens>& lens) override {
        chosen.push_back(lens);
    }
    void lensesViewControllerDidCanceled(LensesViewController&) override { ++cancels; }

    std::shared_ptr<LSLens> inUse;
    std::vector<std::shared_ptr<LSLens>> chosen;
    int cancels = 0;
};

std::shared_ptr<LSLens> prototypeTitled(const std::string& title) {
    for (const auto& lens : LSLensCenter::defaultCenter()->allLenses())
        if (lens->title() == title) return lens;
    ADD_FAILURE() << "no lens " << title;
    return nullptr;
}

class LensesViewControllerTest : public camera_test::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        lens_preview_testing::useTestHome();
        ui::DeviceProfile::setCurrent(ui::DeviceProfile::phone());
        clock_ = foundation::testing::useManualClock(100);
        manager()->setSourceModeToCamera();
        window_ = ui::Window::create(graphics::Rect::make(0, 0, 320, 568));
        window_->makeKeyAndVisible();
        driver_ = ui::TestDriver::create(window_);
        root_ = ui::ViewController::create();
        window_->setRootViewController(root_);
        presenter_ = std::make_shared<Presenter>();
        newPicker();
        driver_->pump();
    }
    void TearDown() override {
        close();
        picker_.reset();
        driver_->pump();
        manager()->setSourceModeToCamera();
        foundation::testing::useSystemClock();
        CameraTest::TearDown();
    }

    void newPicker() {
        picker_ = LensesViewController::create();
        picker_->setDelegate(presenter_);
    }
    // Presents the picker and lets the overlay's worker build the grid and the overlay go.
    void open() {
        root_->presentViewController(picker_, false);
        driver_->pump();
        ASSERT_TRUE(picker_->lensesView());
        ASSERT_TRUE(foundation::testing::pumpMainQueueUntil([&] {
            const auto hud = picker_->progressHud();
            return picker_->lensesView()->isLensViewsLoaded() && hud && !hud->isRunningTask();
        }));
        driver_->advance(ui::ProgressHud::kFadeDuration + 0.1);
        EXPECT_FALSE(picker_->progressHud());
    }
    void close() {
        if (root_->presentedViewController()) root_->dismissViewController(false);
        driver_->pump();
    }
    std::shared_ptr<LensesView> grid() const { return picker_->lensesView(); }
    std::vector<std::shared_ptr<GPUPowerfulImageView>> previewsOfPage(unsigned page) const {
        std::vector<std::shared_ptr<GPUPowerfulImageView>> previews;
        for (const auto i : lensesOfPages({page}, grid()->lenses().size()))
            previews.push_back(grid()->lenses()[i]->previewView());
        return previews;
    }
    // Every preview of the page has shown `frames` frames more than it had.
    bool waitForFrames(unsigned page, uint64_t frames) {
        std::vector<uint64_t> start;
        for (const auto& preview : previewsOfPage(page)) start.push_back(preview->frameSerial());
        return foundation::testing::pumpMainQueueUntil([&] {
            const auto previews = previewsOfPage(page);
            for (std::size_t i = 0; i < previews.size(); ++i)
                if (previews[i]->frameSerial() < start[i] + frames) return false;
            return true;
        });
    }

    std::shared_ptr<foundation::ManualClock> clock_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::TestDriver> driver_;
    std::shared_ptr<ui::ViewController> root_;
    std::shared_ptr<Presenter> presenter_;
    std::shared_ptr<LensesViewController> picker_;
};

TEST_F(LensesViewControllerTest, OpensAtThePageOfTheLensInUseWithEveryPreviewShowingTheCameraThroughItsLens) {
    struct Case {
        const char* title;
        unsigned page;
        std::vector<std::size_t> attached;
    };
    const Case cases[] = {
        {"Sepia", 3, lensesOfPages({2, 3, 4}, 24)},
        {"Black & White", 5, lensesOfPages({4, 5}, 24)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const auto prototype = prototypeTitled(c.title);
        ASSERT_TRUE(prototype);
        // The camera screen works on a duplicate; the picker finds its prototype's page.
        presenter_->inUse = prototype->duplicate();
        // The camera's own frames, as every lens was given them.
        auto raw = gpu::FilterView::create({1280, 960});
        camera()->addTarget(raw, 0);
        open();

        EXPECT_TRUE(picker_->isShown());
        EXPECT_EQ(grid()->currentPage(), c.page);
        EXPECT_EQ(grid()->scrollView()->contentOffset().x, float(c.page) * 320);
        EXPECT_EQ(grid()->pageControl()->currentPage(), int(c.page));
        EXPECT_EQ(grid()->pageControl()->numberOfPages(), 6);
        EXPECT_EQ(attachedToCamera(*grid()), c.attached);
        EXPECT_TRUE(camera()->isRunning());

        ASSERT_TRUE(waitForFrames(c.page, 2));
        camera()->stopCameraCapture();
        drainGl();
        camera()->removeTarget(raw);
        const auto frame = raw->latestFrame();
        ASSERT_TRUE(frame);
        for (const auto i : lensesOfPages({c.page}, 24)) {
            const auto& lens = grid()->lenses()[i];
            SCOPED_TRACE(lens->title());
            const auto shown = lens->previewView()->latestFrame();
            ASSERT_TRUE(shown);
            const auto pixels = grid()->previewPixelSize();
            EXPECT_EQ(shown->pixelWidth(), int(pixels.width));
            // The 4:3 frame keeps its shape: 300x225 pixels, fitted into the preview.
            const auto expected = throughLens(*lens, frame, {300, 225}, pixels);
            ASSERT_TRUE(expected);
            EXPECT_LT(meanDifference(*shown, *expected), 2.0);
            const auto stats = colourStats(*shown);
            if (lens == prototype && c.page == 5) {
                EXPECT_LE(stats.maxSpread, 6) << "Black & White shows greys only";
            } else if (lens == prototype) {
                EXPECT_GT(stats.r, stats.b + 20) << "Sepia is warm";
            }
        }
        // The camera itself is colourful: the greys and the warmth are the lenses'.
        EXPECT_GT(colourStats(*frame).maxSpread, 200);
        close();
        newPicker();
        driver_->pump();
    }
}

TEST_F(LensesViewControllerTest, FirstOpeningBuildsThePreviewsLaterOnesOnlyAttach) {
    presenter_->inUse = prototypeTitled("Polaroid");
    open();
    EXPECT_EQ(grid()->numberOfLoadedLenses(), 24u);
    EXPECT_EQ(attachedToCamera(*grid()), lensesOfPages({0, 1}, 24));
    const auto first = previewsOfPage(0);
    EXPECT_EQ(first[0]->superview(), grid()->scrollView());

    close();
    EXPECT_FALSE(picker_->isShown());
    EXPECT_FALSE(camera()->isRunning());
    EXPECT_TRUE(attachedToCamera(*grid()).empty());

    presenter_->inUse = prototypeTitled("#22");  // index 10, page 2
    open();
    EXPECT_EQ(grid()->currentPage(), 2u);
    EXPECT_EQ(previewsOfPage(0), first);
    EXPECT_EQ(attachedToCamera(*grid()), lensesOfPages({1, 2, 3}, 24));
}

// A large photo decoding in the album holds the whole decode budget, beyond its capacity and ceiling. The
// lookup images are the application's own, read on the GL queue as each lens builds its chain, outside the
// photos' budget: the picker's lenses load and draw at once, and nothing, the main thread waiting on the GL
// queue included, waits for the photo.
TEST_F(LensesViewControllerTest, OpensAtOnceWhileAPhotoDecodeHoldsAllTheDecodeMemory) {
    graphics::DecodeMemoryBudget& budget = graphics::DecodeMemoryBudget::shared();
    std::promise<void> finish;
    std::atomic<bool> holding = false;
    std::thread photo([&, finished = finish.get_future()] {
        graphics::DecodeMemoryBudget::Scope memory(budget);
        memory.reserve(budget.capacity(), 0, budget.ceiling());
        holding = true;
        finished.wait();
    });
    // Let go however the test ends: a GL queue waiting for the budget must be free before the picker goes.
    struct LetGo {
        std::promise<void>& finish;
        std::thread& photo;
        ~LetGo() {
            finish.set_value();
            photo.join();
        }
    } letGo{finish, photo};
    ASSERT_TRUE(foundation::testing::pumpMainQueueUntil([&] { return holding.load(); }));

    presenter_->inUse = prototypeTitled("Sepia");  // page 3: lookup lenses on pages 2 to 4
    const auto shown = lensesOfPages({2, 3, 4}, 24);
    for (const auto i : shown) ASSERT_FALSE(LSLensCenter::defaultCenter()->allLenses()[i]->isLoaded());
    open();
    // Bounded waits that never touch the GL queue from here: a lens stuck in the budget fails them.
    EXPECT_TRUE(foundation::testing::pumpMainQueueUntil([&] {
        for (const auto i : shown)
            if (!grid()->lenses()[i]->isLoaded()) return false;
        return true;
    }));
    EXPECT_TRUE(waitForFrames(3, 1));
    EXPECT_EQ(budget.waitingDecodes(), 0);
}

TEST_F(LensesViewControllerTest, TapReportsItsLensAndCancelReportsCancel) {
    presenter_->inUse = prototypeTitled("Morning");  // page 2
    open();
    const auto& tapped = grid()->lenses()[10];
    driver_->tap(*tapped->previewView());
    driver_->pump();
    ASSERT_EQ(presenter_->chosen.size(), 1u);
    EXPECT_EQ(presenter_->chosen[0], tapped);
    // Choosing neither closes the picker nor detaches anything: the presenter does that.
    EXPECT_EQ(root_->presentedViewController(), picker_);

    ASSERT_TRUE(driver_->tap("cancelButton")) << driver_->describe();
    driver_->pump();
    EXPECT_EQ(presenter_->cancels, 1);
    EXPECT_EQ(presenter_->chosen.size(), 1u);
}

TEST_F(LensesViewControllerTest, WithoutADelegateItOpensAtTheLastPageAndCancelClosesItself) {
    picker_->setDelegate({});
    open();
    EXPECT_EQ(grid()->currentPage(), 5u);
    ASSERT_TRUE(driver_->tap("cancelButton"));
    driver_->advance(1);
    EXPECT_FALSE(root_->presentedViewController());
}

TEST_F(LensesViewControllerTest, PictureModeShowsTheLoadedPictureThroughEachLensWithoutTouchingTheCamera) {
    const auto picture = graphics::ImageFile::read(std::string(TN_TEST_DATA_DIR) + "/astronaut.png");
    ASSERT_TRUE(picture);
    manager()->setSourceModeToPictureWithImage(picture);
    camera()->stopCameraCapture();
    presenter_->inUse = prototypeTitled("Polaroid");
    open();
    EXPECT_FALSE(camera()->isRunning());
    // The picture renders once through each attached page.
    ASSERT_TRUE(foundation::testing::pumpMainQueueUntil([&] {
        for (const auto& preview : previewsOfPage(1))
            if (!preview->latestFrame()) return false;
        return true;
    }));

    const graphics::Size size{float(picture->pixelWidth()), float(picture->pixelHeight())};
    for (const auto i : lensesOfPages({0}, 24)) {
        const auto& lens = grid()->lenses()[i];
        SCOPED_TRACE(lens->title());
        const auto shown = lens->previewView()->latestFrame();
        ASSERT_TRUE(shown);
        const auto expected = throughLens(*lens, picture, size, grid()->previewPixelSize());
        ASSERT_TRUE(expected);
        EXPECT_LT(meanDifference(*shown, *expected), 2.0);
    }
    // Neighbours render too; the page past them does not.
    EXPECT_TRUE(grid()->lenses()[4]->previewView()->latestFrame());
    EXPECT_FALSE(grid()->lenses()[8]->previewView()->latestFrame());

    // Scrolling neither pauses nor resumes the camera in picture mode.
    driver_->drag({300, 200}, {40, 200});
    driver_->advance(1);
    EXPECT_FALSE(camera()->isCapturePaused());
    EXPECT_EQ(grid()->currentPage(), 1u);
}

// A window given a new size while the picker shows (a desktop window dragged larger, a phone's
// compositor handing over its screen): the previews render at their new size from the next frames
// on, without waiting for a scroll; a picture, which renders only when asked, renders again.
TEST_F(LensesViewControllerTest, PreviewsRenderAtTheirNewSizeWhenTheWindowIsResizedWithThePickerOpen) {
    const auto picture = graphics::ImageFile::read(std::string(TN_TEST_DATA_DIR) + "/astronaut.png");
    ASSERT_TRUE(picture);
    for (const bool fromPicture : {false, true}) {
        SCOPED_TRACE(fromPicture ? "picture mode" : "camera mode");
        if (fromPicture) {
            manager()->setSourceModeToPictureWithImage(picture);
            camera()->stopCameraCapture();
        }
        presenter_->inUse = prototypeTitled("Polaroid");  // page 0
        open();
        // What each preview of the page shows: a frame of its pixels, from a lens rendering the
        // camera's 4 : 3 frame as large as fits them, or the picture at its own size.
        const auto drawnAt = [&](graphics::Size pixels) {
            const graphics::Size rendered =
                fromPicture ? graphics::Size{float(picture->pixelWidth()), float(picture->pixelHeight())}
                            : graphics::Size{pixels.width, std::round(pixels.width * 3 / 4)};
            return foundation::testing::pumpMainQueueUntil([&] {
                for (const auto& preview : previewsOfPage(0)) {
                    const auto frame = preview->latestFrame();
                    if (!frame || frame->pixelWidth() != int(pixels.width) ||
                        frame->pixelHeight() != int(pixels.height) || preview->inputSize() != rendered)
                        return false;
                }
                return true;
            });
        };
        const auto before = grid()->previewPixelSize();
        ASSERT_TRUE(drawnAt(before));
        // Every attach asked for has run, with the renders of the picture that follow them.
        drainGl();
        driver_->pump();

        window_->setFrame(graphics::Rect::make(0, 0, 768, 1024));
        window_->layoutTree();
        const auto after = grid()->previewPixelSize();
        EXPECT_GT(after.width, before.width);
        EXPECT_EQ(previewsOfPage(0)[0]->frame().size.width * 2, after.width);
        EXPECT_TRUE(drawnAt(after));

        close();
        window_->setFrame(graphics::Rect::make(0, 0, 320, 568));
        window_->layoutTree();
        newPicker();
        driver_->pump();
    }
}

// Minimising takes the picker down at once, whatever its overlay is doing: before the overlay's work
// has begun, or while it builds the previews. Nothing may be attached after the picker went to sleep.
TEST_F(LensesViewControllerTest, TakenDownBeforeItIsReadyItAttachesNothing) {
    struct Case {
        const char* name;
        unsigned builtBeforeTakenDown;
    };
    const Case cases[] = {{"before the overlay's work begins", 0}, {"while the previews are built", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        newPicker();
        root_->presentViewController(picker_, false);
        if (c.builtBeforeTakenDown > 0) {
            ASSERT_TRUE(foundation::testing::pumpMainQueueUntil(
                [&] { return grid()->numberOfLoadedLenses() >= c.builtBeforeTakenDown; }));
        }
        close();
        ASSERT_TRUE(foundation::testing::pumpMainQueueUntil([&] {
            const auto hud = picker_->progressHud();
            return !hud || !hud->isRunningTask();
        }));
        driver_->pump();
        EXPECT_TRUE(attachedToCamera(*grid()).empty());
    }
}

TEST_F(LensesViewControllerTest, AMemoryWarningReleasesThePreviewsOnlyWhileThePickerIsHidden) {
    presenter_->inUse = prototypeTitled("Polaroid");
    open();
    const auto prototype = grid()->lenses()[0];
    ui::Application::sharedApplication().receiveMemoryWarning();
    driver_->pump();
    EXPECT_TRUE(grid());
    EXPECT_TRUE(prototype->previewView());

    close();
    std::weak_ptr<GPUPowerfulImageView> preview = prototype->previewView();
    ui::Application::sharedApplication().receiveMemoryWarning();
    driver_->pump();
    EXPECT_FALSE(picker_->lensesView());
    EXPECT_FALSE(prototype->previewView());
    EXPECT_TRUE(preview.expired());
    for (const auto& lens : LSLensCenter::defaultCenter()->allLenses()) EXPECT_FALSE(lens->isLoaded());

    // The next opening builds everything again.
    open();
    EXPECT_EQ(grid()->numberOfLoadedLenses(), 24u);
    EXPECT_TRUE(prototype->previewView());
}

}  // namespace
