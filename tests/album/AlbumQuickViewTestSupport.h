#pragma once

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AlbumTestSupport.h"
#include "album/AlbumQuickView.h"
#include "album/AlbumQuickViewController.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/core/DeviceProfile.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/testing/TestDriver.h"

// The quick-view screen's tests share this: a phone window with a screen under the viewer, the
// preview jobs held until a test runs them, and menus and alerts recorded.
namespace album::testing {

// Counts the menus shown (the sharing kit's sheet, open-in menus) besides recording alerts.
class MenuRecorder : public album::testing::AlertRecorder {
public:
    bool presentMenu(const services::Menu& menu, const std::shared_ptr<ui::View>&, bool) override {
        if (refuseMenus) return false;
        menus.push_back(menu);
        return true;
    }
    std::vector<services::Menu> menus;
    bool refuseMenus = false;
};

class AlbumQuickViewTest : public album::testing::AlbumTest {
protected:
    void SetUp() override {
        AlbumTest::SetUp();
        menus_ = std::make_shared<MenuRecorder>();
        services::DialogPresenter::setCurrent(menus_);
        ui::DeviceProfile::setCurrent(ui::DeviceProfile::phone());
        jobs_ = std::make_shared<HeldQueue>();
        AlbumQuickView::setPreviewQueue(jobs_);
        window_ = ui::Window::create(graphics::Rect::make(0, 0, 320, 568));
        window_->makeKeyAndVisible();
        root_ = ui::ViewController::create();
        window_->setRootViewController(root_);
        driver_ = ui::TestDriver::create(window_);
        driver_->pump();
    }
    void TearDown() override {
        while (jobs_->pending()) jobs_->runNext();
        driver_->pump();
        AlbumQuickView::setPreviewQueue(nullptr);
        AlbumTest::TearDown();
    }

    std::string photo(const std::string& name, int width, int height) {
        const std::string path = documents() + "/" + name;
        writeJpeg(path, width, height);
        return path;
    }
    // The quick-view screen presented on the photo, its fade-in finished, the photo's decode (and the
    // making of its preview) still held.
    std::shared_ptr<AlbumQuickViewController> presentWhileDecoding(const std::optional<std::string>& path) {
        auto screen = AlbumQuickViewController::create();
        screen->setImageFullPath(path);
        root_->presentViewController(screen, false);
        driver_->advance(1);
        return screen;
    }
    // The same, with the photo decoded and shown.
    std::shared_ptr<AlbumQuickViewController> present(const std::optional<std::string>& path) {
        auto screen = presentWhileDecoding(path);
        runPreviewJobs();
        return screen;
    }
    void runPreviewJobs() {
        while (jobs_->pending()) jobs_->runNext();
        driver_->pump();
    }
    // How often the event was logged in this test's home.
    static int events(const std::string& name) {
        std::ifstream in(services::UsageAnalytics::shared().logPath());
        int count = 0;
        for (std::string line; std::getline(in, line);)
            count += line.find("\"" + name + "\"") != std::string::npos;
        return count;
    }
    // Lets the overlay's job finish on its worker thread (the photo library's completion needs the main
    // queue meanwhile), then lets the overlay fade out.
    void finishOverlay(const std::shared_ptr<AlbumQuickViewController>& screen) {
        ASSERT_TRUE(screen->hud());
        const auto hud = screen->hud();
        ASSERT_TRUE(foundation::testing::pumpMainQueueUntil([&] { return !hud->isRunningTask(); }));
        driver_->advance(1);
        EXPECT_FALSE(screen->hud());
    }
    static graphics::Size sizeOf(const graphics::ImagePtr& image) {
        return image ? image->size() : graphics::Size{};
    }
    std::string previewEntry(const std::string& name) const { return caches() + "/_preview/" + name; }

    std::shared_ptr<MenuRecorder> menus_;
    std::shared_ptr<HeldQueue> jobs_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::ViewController> root_;
    std::shared_ptr<ui::TestDriver> driver_;
};

}  // namespace album::testing
