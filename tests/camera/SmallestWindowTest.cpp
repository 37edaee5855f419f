#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CameraScreenTestSupport.h"
#include "album/AlbumViewCell.h"
#include "app/BuildSettings.h"
#include "camera/CameraViewController.h"
#include "camera/LensesView.h"
#include "camera/LensesViewController.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/services/DialogPresenter.h"
#include "platform/services/ImagePickerController.h"
#include "platform/ui/controllers/ActionSheet.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/ProgressHud.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/core/DeviceProfile.h"

namespace {

using camera_screen_testing::CameraViewControllerTest;
using graphics::Rect;

// What a person reads or touches: controls, texts and pictures.
bool isControl(const ui::View& view) {
    if (dynamic_cast<const ui::Control*>(&view)) return true;
    if (const auto* label = dynamic_cast<const ui::Label*>(&view)) return !label->text().empty();
    if (const auto* image = dynamic_cast<const ui::ImageView*>(&view)) return image->image() != nullptr;
    return false;
}

std::string describe(const ui::View& view, const Rect& frame) {
    std::ostringstream out;
    out << view.className();
    if (!view.accessibilityIdentifier().empty()) out << " " << view.accessibilityIdentifier();
    if (const auto* label = dynamic_cast<const ui::Label*>(&view)) out << " \"" << label->text() << "\"";
    out << " at (" << frame.origin.x << ", " << frame.origin.y << ", " << frame.size.width << ", "
        << frame.size.height << ")";
    return out.str();
}

// Every shown control whose frame leaves the window. What lies in a scroll view is reached by
// scrolling along the directions it scrolls, so only the others count there.
struct Reach {
    bool alongX = true, alongY = true;
};
void collectCut(const ui::View& view, const Rect& window, Reach reach, std::vector<std::string>& cut) {
    if (view.isHidden() || view.alpha() <= 0) return;
    const Rect frame = view.frameInWindow();
    constexpr float kSlack = 0.5f;
    if (isControl(view) && frame.size.width > 0 && frame.size.height > 0) {
        const bool outX = frame.minX() < window.minX() - kSlack || frame.maxX() > window.maxX() + kSlack;
        const bool outY = frame.minY() < window.minY() - kSlack || frame.maxY() > window.maxY() + kSlack;
        if ((reach.alongX && outX) || (reach.alongY && outY)) cut.push_back(describe(view, frame));
    }
    if (const auto* scroll = dynamic_cast<const ui::ScrollView*>(&view);
        scroll && scroll->isScrollEnabled()) {
        const auto bounds = scroll->bounds().size, content = scroll->contentSize();
        if (content.width > bounds.width + kSlack) reach.alongX = false;
        if (content.height > bounds.height + kSlack) reach.alongY = false;
    }
    for (const auto& child : view.subviews()) collectCut(*child, window, reach, cut);
}

// The camera screen and everything it opens, with the real dialogs, over an album of three photos and
// a photo library of one, on a device the parameters name.
class CameraScreenTour : public CameraViewControllerTest {
public:
    void SetUp() override {
        // Three photos in the album and one in the photo library, for the screens that show them.
        for (const char* name :
             {"20260101_120000_000.jpg", "20260102_120000_000.jpg", "20260103_120000_000.jpg"})
            writePhoto(home_.file(std::string("Documents/") + name), 640, 480);
        writePhoto(home_.file("Pictures/20260104_120000_000.jpg"), 480, 640);
        CameraViewControllerTest::SetUp();
        services::DialogPresenter::setCurrent(nullptr);  // the toolkit's sheets and alerts
    }
    void TearDown() override {
        ui::AlertView::reset();
        BuildSettings::setShared(nullptr);
        CameraViewControllerTest::TearDown();
    }

    void tap(const std::string& name) {
        ASSERT_TRUE(driver_->tap(name)) << name << " is not on screen:\n" << driver_->describe();
        driver_->advance(1);
    }
    void tapFirst(std::string_view className) {
        const auto views = driver_->findAll([&](const ui::View& v) { return v.isKindOfClass(className); });
        ASSERT_FALSE(views.empty()) << "no " << className << ":\n" << driver_->describe();
        driver_->tap(*views.front());
        driver_->advance(1);
    }
    void waitUntil(const std::function<bool()>& done) { ASSERT_TRUE(pumpUntil(done)) << driver_->describe(); }
    // The value label shows while a finger rests on a slider.
    void holdTimerSlider() {
        tap("captureOptionButton");
        const auto slider = driver_->frameOf("timerBarSlider");
        driver_->touchDown({slider.midX(), slider.midY()});
        driver_->pump();
    }
    void openPanelOnTallWindowThenShrink() {
        window_->setFrame(Rect::make(0, 0, 320, 568));
        driver_->pump();
        tap("captureOptionButton");
        window_->setFrame(Rect{{0, 0}, profile().minimumScreenSize()});
        driver_->advance(1);
    }
    // A build that names the maker's page of applications: a page kept with the tests.
    void openMoreAppsPage() {
        BuildSettings::setShared(BuildSettings::load(
            std::string(TN_SOURCE_DIR) + "/resources/build-settings.json",
            [](const std::string&) { return std::optional<std::string>(); },
            {{"moreAppsURL", std::string("file://") + TN_TEST_DATA_DIR + "/more_apps.html"}}));
        tap("infoButton");
        tap("More Applications");
        waitUntil([&] {
            return !driver_->findAll([](const ui::View& v) { return v.isKindOfClass("WebView"); }).empty();
        });
    }
    void openLensPicker() {
        tap("showLensesButton");
        const auto picker =
            std::dynamic_pointer_cast<LensesViewController>(screen_->presentedViewController());
        ASSERT_TRUE(picker);
        // Its overlay may have come and gone within the tap's step of the clock: gone counts as done.
        waitUntil([&] {
            const auto hud = picker->progressHud();
            return picker->lensesView() && picker->lensesView()->isLensViewsLoaded() &&
                   (!hud || !hud->isRunningTask());
        });
        driver_->advance(1);
    }
    // The album lists its photos off the main thread.
    void openAlbum() {
        tap("showAlbumButton");
        waitUntil([&] {
            return !driver_
                        ->findAll([](const ui::View& v) {
                            return v.isKindOfClass(AlbumViewCell::staticClassName());
                        })
                        .empty();
        });
        driver_->advance(1);
    }
    void openAlbumSelection() {
        openAlbum();
        tap("Edit");
        tapFirst(AlbumViewCell::staticClassName());
    }
    void openPhotoFromTheAlbum() {
        openAlbum();
        tapFirst(AlbumViewCell::staticClassName());
        waitUntil([&] { return driver_->isVisible("deleteButton"); });
    }
    // The quick view the camera opens on a photo it has just stored.
    void openShotInQuickView() {
        screen_->storeImageCompleteWithPath(home_.file("Documents/20260103_120000_000.jpg"));
        driver_->advance(1);
        waitUntil([&] { return driver_->isVisible("deleteButton"); });
    }
    void openLibraryPhotos() {
        tap("loadPhotoButton");
        tap("Saved Photos");
    }
    void pickLibraryPhoto() {
        openLibraryPhotos();
        tap("20260104_120000_000.jpg");
        waitUntil(
            [&] { return !screen_->presentedViewController() && driver_->isVisible("loadPhotoToolBar"); });
        driver_->advance(1);
    }
    void showStoreFailure() {
        screen_->storeImageFailedWithError(foundation::makeError(
            "NSCocoaErrorDomain", 513,
            "The photo could not be written to " + home_.file("Documents/20260105_120000_000.jpg") +
                ": the folder of the album is not a folder but a file, and nothing can be stored in it"));
        waitUntil([] { return !ui::AlertView::visibleAlerts().empty(); });
        driver_->advance(1);
    }

private:
    static void writePhoto(const std::string& path, int width, int height) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        auto image = graphics::Image::create(width, height, graphics::PixelFormat::RGBA);
        std::fill_n(image->mutablePixels(), size_t(width) * height * 4, uint8_t{150});
        const auto bytes = graphics::JpegCodec::encode(*image, 0.8f);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
};

class SmallestWindowTest;

struct ScreenCase {
    const char* name;
    std::function<void(SmallestWindowTest&)> open;
};

struct Param {
    const char* device;
    ui::DeviceProfile profile;
    ScreenCase screen;
};

void PrintTo(const Param& param, std::ostream* out) {
    *out << param.device << " " << param.screen.name;
}

// In a window at its minimum: the tall phone the application starts as, made as small as it goes, the
// short phone at its own size, and a tablet made as small as it goes.
class SmallestWindowTest : public CameraScreenTour, public ::testing::WithParamInterface<Param> {
public:
    void SetUp() override {
        CameraScreenTour::SetUp();
        window_->setFrame(Rect{{0, 0}, profile().minimumScreenSize()});
        driver_->pump();
    }
    ui::DeviceProfile profile() const override { return GetParam().profile; }
};

using T = SmallestWindowTest;
const ScreenCase kScreens[] = {
    {"CameraScreen", [](T&) {}},
    {"OptionsTable", [](T& t) { t.tap("optionButton"); }},
    {"CaptureOptionsPanel", [](T& t) { t.tap("captureOptionButton"); }},
    {"CaptureOptionsPanelWithItsTimerHeld", [](T& t) { t.holdTimerSlider(); }},
    {"CaptureOptionsPanelOpenedOnATallerWindow", [](T& t) { t.openPanelOnTallWindowThenShrink(); }},
    {"LensPicker", [](T& t) { t.openLensPicker(); }},
    {"AlbumGrid", [](T& t) { t.openAlbum(); }},
    {"AlbumSelection", [](T& t) { t.openAlbumSelection(); }},
    {"AlbumSaveSheet",
     [](T& t) {
         t.openAlbumSelection();
         t.tap("selectionModeBarSaveItem");
     }},
    {"AlbumQuickView", [](T& t) { t.openPhotoFromTheAlbum(); }},
    {"QuickViewAfterAShot", [](T& t) { t.openShotInQuickView(); }},
    {"QuickViewDeleteSheet",
     [](T& t) {
         t.openShotInQuickView();
         t.tap("deleteButton");
     }},
    {"QuickViewShareSheet",
     [](T& t) {
         t.openShotInQuickView();
         t.tap("Share");
     }},
    {"InfoScreen", [](T& t) { t.tap("infoButton"); }},
    {"MoreAppsPage", [](T& t) { t.openMoreAppsPage(); }},
    {"LibraryAlbums", [](T& t) { t.tap("loadPhotoButton"); }},
    {"LibraryPhotos", [](T& t) { t.openLibraryPhotos(); }},
    {"LibraryPhotoThroughTheLens", [](T& t) { t.pickLibraryPhoto(); }},
    {"AlertOfAPhotoThatCannotBeStored", [](T& t) { t.showStoreFailure(); }},
};

std::vector<Param> params() {
    std::vector<Param> all;
    for (const auto& [device, profile] : {std::pair{"TallPhone", ui::DeviceProfile::phone()},
                                          std::pair{"ShortPhone", ui::DeviceProfile::shortPhone()},
                                          std::pair{"Tablet", ui::DeviceProfile::tablet()}})
        for (const auto& screen : kScreens) all.push_back({device, profile, screen});
    return all;
}

// At the window's minimum every screen, panel and dialog shows whole: no control is cut by the
// window's edge, so every one can be read and touched.
TEST_P(SmallestWindowTest, EveryControlLiesInsideTheWindow) {
    ASSERT_EQ(window_->bounds().size, profile().minimumScreenSize());
    ASSERT_NO_FATAL_FAILURE(GetParam().screen.open(*this));
    std::vector<std::string> cut;
    collectCut(*window_, window_->bounds(), {}, cut);
    std::ostringstream list;
    for (const auto& line : cut) list << "  " << line << "\n";
    EXPECT_TRUE(cut.empty()) << "cut by the window's edge:\n" << list.str();
}

INSTANTIATE_TEST_SUITE_P(AtTheMinimum, SmallestWindowTest, ::testing::ValuesIn(params()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             return std::string(info.param.device) + "_" + info.param.screen.name;
                         });

class OpenOverlayTest;

// Something presented over the screens: made ready once (the screen it is opened from), then opened
// and closed as often as the test needs.
struct OverlayCase {
    const char* name;
    std::function<void(OpenOverlayTest&)> prepare, open, close;
};

struct OverlayParam {
    const char* device;
    ui::DeviceProfile profile;
    OverlayCase overlay;
};

void PrintTo(const OverlayParam& param, std::ostream* out) {
    *out << param.device << " " << param.overlay.name;
}

// What lies over the screen at the bottom of the window, each view that shows as its class, its text
// and its frame in the window: where a person sees the overlay's dimming, panel and buttons.
std::vector<std::string> overlayLayout(const ui::Window& window) {
    std::vector<std::string> out;
    const std::function<void(const ui::View&)> visit = [&](const ui::View& view) {
        if (view.isHidden() || view.alpha() <= 0) return;
        out.push_back(describe(view, view.frameInWindow()));
        for (const auto& child : view.subviews()) visit(*child);
    };
    const auto& layers = window.subviews();
    for (size_t i = 1; i < layers.size(); ++i) visit(*layers[i]);
    return out;
}

class OpenOverlayTest : public CameraScreenTour, public ::testing::WithParamInterface<OverlayParam> {
public:
    ui::DeviceProfile profile() const override { return GetParam().profile; }
    void resize(graphics::Size size) {
        window_->setFrame(Rect{{0, 0}, size});
        driver_->advance(1);
    }
    // The photo to share is read off the main thread first.
    void openShareSheet(const std::string& button) {
        tap(button);
        waitUntil([] { return !ui::ActionSheet::visibleSheets().empty(); });
        driver_->advance(1);
    }
    // A touch on the backdrop, away from the panel that lies over it.
    void touchOutsideThePanel() {
        const auto panel = window_->subviews().back()->frameInWindow();
        const auto bounds = window_->bounds();
        driver_->tapAt({panel.minX() > 10 ? 2.0f : bounds.maxX() - 2, 2});
        driver_->advance(1);
    }
};

using O = OpenOverlayTest;
const OverlayCase kOverlays[] = {
    {"AlbumSaveSheet", [](O& t) { t.openAlbumSelection(); }, [](O& t) { t.tap("selectionModeBarSaveItem"); },
     [](O& t) { t.tap("Cancel"); }},
    {"AlbumDeleteSheet", [](O& t) { t.openAlbumSelection(); },
     [](O& t) { t.tap("selectionModeBarDeleteItem"); }, [](O& t) { t.tap("Cancel"); }},
    {"AlbumShareSheet", [](O& t) { t.openAlbumSelection(); },
     [](O& t) { t.openShareSheet("selectionModeBarShareItem"); }, [](O& t) { t.tap("Cancel"); }},
    {"QuickViewShareSheet", [](O& t) { t.openShotInQuickView(); }, [](O& t) { t.openShareSheet("Share"); },
     [](O& t) { t.tap("Cancel"); }},
    {"QuickViewDeleteSheet", [](O& t) { t.openShotInQuickView(); }, [](O& t) { t.tap("deleteButton"); },
     [](O& t) { t.tap("Cancel"); }},
    {"AlertOfAPhotoThatCannotBeStored", [](O&) {}, [](O& t) { t.showStoreFailure(); },
     [](O& t) { t.tap("OK"); }},
};
const OverlayCase kTabletOnlyOverlays[] = {
    {"LibraryPopover", [](O&) {}, [](O& t) { t.tap("loadPhotoButton"); },
     [](O& t) { t.touchOutsideThePanel(); }},
    {"InfoFormSheet", [](O&) {}, [](O& t) { t.tap("infoButton"); }, [](O& t) { t.tap("Done"); }},
};

std::vector<OverlayParam> overlayParams() {
    std::vector<OverlayParam> all;
    for (const auto& [device, profile] : {std::pair{"TallPhone", ui::DeviceProfile::phone()},
                                          std::pair{"Tablet", ui::DeviceProfile::tablet()}}) {
        for (const auto& overlay : kOverlays) all.push_back({device, profile, overlay});
        if (profile.isPad())
            for (const auto& overlay : kTabletOnlyOverlays) all.push_back({device, profile, overlay});
    }
    return all;
}

// Opened in the largest window, an overlay follows the window down to its minimum, through the other
// shapes a window takes and back: at each size it lies, dimming and all, where opening it at that size
// puts it, whole inside the window.
TEST_P(OpenOverlayTest, LiesWhereOpeningItAtEachSizePutsIt) {
    const auto& overlay = GetParam().overlay;
    const graphics::Size largest{1280, 800};
    std::vector<graphics::Size> sizes;
    for (const auto size : {profile().minimumScreenSize(), graphics::Size{854, 480}, graphics::Size{480, 854},
                            graphics::Size{768, 1024}, largest}) {
        const auto minimum = profile().minimumScreenSize();
        if (size.width >= minimum.width && size.height >= minimum.height) sizes.push_back(size);
    }
    ASSERT_NO_FATAL_FAILURE(overlay.prepare(*this));
    std::vector<std::vector<std::string>> opened;
    for (const auto size : sizes) {
        resize(size);
        ASSERT_NO_FATAL_FAILURE(overlay.open(*this));
        opened.push_back(overlayLayout(*window_));
        ASSERT_FALSE(opened.back().empty()) << "nothing over the screen:\n" << driver_->describe();
        ASSERT_NO_FATAL_FAILURE(overlay.close(*this));
        ASSERT_TRUE(overlayLayout(*window_).empty()) << "still open:\n" << driver_->describe();
    }

    resize(largest);
    ASSERT_NO_FATAL_FAILURE(overlay.open(*this));
    for (size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(std::to_string(int(sizes[i].width)) + "x" + std::to_string(int(sizes[i].height)));
        resize(sizes[i]);
        EXPECT_EQ(overlayLayout(*window_), opened[i]);
        std::vector<std::string> cut;
        collectCut(*window_, window_->bounds(), {}, cut);
        EXPECT_TRUE(cut.empty()) << "cut by the window's edge: " << ::testing::PrintToString(cut);
    }
}

INSTANTIATE_TEST_SUITE_P(WhileTheWindowChangesSize, OpenOverlayTest, ::testing::ValuesIn(overlayParams()),
                         [](const ::testing::TestParamInfo<OverlayParam>& info) {
                             return std::string(info.param.device) + "_" + info.param.overlay.name;
                         });

}  // namespace
