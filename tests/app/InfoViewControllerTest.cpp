/*
 * Drives the settings screen inside a test window: each test presents it the way its openers do,
 * taps rows, switches and Done through the test driver, then checks the table, the alerts, the
 * addresses handed out and the arguments a mail client received. The fixture swaps the URL opener
 * for a recorder whose answer `opens_` chooses. It can install a shell script as the mail program
 * that writes its arguments to `record_`. It gathers alert texts from both visible and pending
 * alerts. TearDown undoes each of these, so every test starts with no handler, no mail program, no
 * alerts and the system clock.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <tuple>

#include "ConfiguredBuild.h"
#include "app/BuildSettings.h"
#include "app/CommonInfo.h"
#include "app/InfoViewController.h"
#include "app/MoreAppsViewController.h"
#include "app/Setting.h"
#include "platform/foundation/URLOpener.h"
#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/media/IioAccelerometer.h"
#include "platform/media/MotionSensor.h"
#include "platform/media/testing/FakeIio.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Presentation.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/core/DeviceProfile.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/host/DeviceOrientationFeed.h"
#include "platform/ui/host/Renderer.h"
#include "platform/ui/testing/TestDriver.h"

namespace {

namespace fs = std::filesystem;
using ui::IndexPath;

// Records the Done touches instead of closing the screen.
class DoneRecorder : public InfoViewControllerDelegate {
public:
    // Only counts. With a delegate set, the screen is expected to stay presented after Done, as
    // the Done test checks.
    void infoViewControllerDidDoneButtonTouched(InfoViewController&, ui::BarButtonItem&) override {
        ++touches;
    }
    int touches = 0;
};

// The screen of a build whose mail template is missing.
class WithoutTemplate : public InfoViewController {
public:
    // The constructor is private, so the shared_ptr is built from `new` directly; make_shared
    // could not reach it.
    static std::shared_ptr<WithoutTemplate> create() {
        return std::shared_ptr<WithoutTemplate>(new WithoutTemplate());
    }
    // A path that cannot be read makes Tell a Friend fail while loading its template, before any
    // mail client is started.
    std::string tellAFriendTemplatePath() const override { return "/nonexistent/tell_a_friend.html"; }

private:
    WithoutTemplate() : InfoViewController("InfoViewController") {}
};

class InfoViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Time is put under the test's control; the `advance(n)` calls below are what move it
        // forward.
        foundation::testing::useManualClock();
        // Every address the screen opens is recorded, and the handler's answer is `opens_`.
        // Setting it to false before `open()` makes it look as if nothing on the system takes the
        // address.
        foundation::setOpenURLHandler([this](const std::string& url) {
            opened_.push_back(url);
            return opens_;
        });
        // Assigns the three existing members at once through std::tie.
        std::tie(window_, root_, driver_) = ui::showWindowWithEmptyRootScreen();
    }
    void TearDown() override {
        // Undoes SetUp and the tests' own changes. Clearing the root controller drops anything
        // still presented before the clock goes back to the system one.
        foundation::setOpenURLHandler(nullptr);
        services::MailComposer::setMailProgram(std::nullopt);
        ui::AlertView::reset();
        window_->setRootViewController(nullptr);
        foundation::testing::useSystemClock();
    }

    // The screen as its openers show it: in a navigation controller, a form sheet that flips in.
    void open() {
        // Each call builds a fresh screen, so a reopen reads the settings anew rather than reusing
        // the earlier switch state.
        info_ = InfoViewController::create();
        navigation_ = ui::NavigationController::create(info_);
        navigation_->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
        navigation_->setModalTransitionStyle(ui::ModalTransitionStyle::FlipHorizontal);
        root_->presentViewController(navigation_, true);
        // Two seconds of test time let the flip-in presentation finish before any cell is looked
        // at.
        driver_->advance(2);
    }
    // Can be null for a row that is not on screen; `select` scrolls the row in and pumps before
    // asking.
    std::shared_ptr<ui::TableViewCell> cell(IndexPath path) {
        return info_->tableView()->cellForRowAtIndexPath(path);
    }
    void select(IndexPath path) {
        auto table = info_->tableView();
        table->scrollRectToVisible(table->rectForRowAtIndexPath(path), false);
        driver_->pump();
        // A failed ASSERT here only returns from this helper; the calling test carries on.
        ASSERT_TRUE(cell(path));
        driver_->tap(*cell(path));
        // One second lets whatever the row starts (a push, a form, an alert) get under way before
        // the test checks.
        driver_->advance(1);
    }
    // A mail client that writes its arguments, one a line, and exits with `status`.
    void installMailClient(int status) {
        // The script writes to `record_.part` and only then moves it to `record_`. A test polling
        // `fs::exists(record_)` therefore never reads a half-written file. The exit status is the
        // one given: 0 for success, 3 in the failure test.
        const std::string path = folder_.file("mail-client");
        std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record_ << ".part' && /bin/mv '"
                            << record_ << ".part' '" << record_ << "'\nexit " << status << "\n";
        // owner_all includes execute, so MailComposer can run the script.
        fs::permissions(path, fs::perms::owner_all);
        services::MailComposer::setMailProgram(path);
        // Removes any record from an earlier run, so its existence proves this test's mail went
        // out.
        fs::remove(record_);
    }
    // Returns an empty list when the client never ran, because the stream then fails at once.
    std::vector<std::string> mailArguments() const {
        std::ifstream in(record_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Whether the row draws a chevron: grey strokes in its accessory area, right of anything else.
    static bool drawsChevron(ui::TableViewCell& cell) {
        // Layout first, so the accessory sits at its final place before the render is scanned.
        cell.layoutIfNeeded();
        const auto shot = ui::Renderer::create()->render(cell, 1);
        const int w = int(cell.bounds().width());
        int grey = 0;
        for (int y = 0; y < int(cell.bounds().height()); ++y)
            for (int x = w - 30; x < w - 10; ++x) {
                // Assumes four bytes per pixel; rows are stepped by bytesPerRow because rows may
                // be padded.
                const uint8_t* p = shot->pixels() + y * shot->bytesPerRow() + x * 4;
                grey += std::abs(p[0] - p[1]) < 10 && std::abs(p[1] - p[2]) < 10 && p[1] > 90 && p[1] < 170;
            }
        return grey > 8;
    }
    // Each alert becomes "title|message", visible ones first. Pending alerts are included, so one
    // queued behind another is still seen.
    std::vector<std::string> alertTexts() const {
        std::vector<std::string> texts;
        for (const auto& alert : ui::AlertView::visibleAlerts())
            texts.push_back(alert->title() + "|" + alert->message());
        for (const auto& alert : ui::AlertView::pendingAlerts())
            texts.push_back(alert->title() + "|" + alert->message());
        return texts;
    }

    // A build that names all its addresses; the shipped build is tried on its own below.
    std::optional<app_testing::BuildSettingsStandIn> build_{std::in_place, true};
    foundation::testing::TemporaryFolder folder_{"tn-info"};
    // Declared after `folder_` so the folder already exists when this path is made from it.
    std::string record_ = folder_.file("mail-args.txt");
    std::vector<std::string> opened_;
    // Whether something on the system takes the addresses.
    bool opens_ = true;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::ViewController> root_;
    std::shared_ptr<ui::TestDriver> driver_;
    std::shared_ptr<InfoViewController> info_;
    std::shared_ptr<ui::NavigationController> navigation_;
};

TEST_F(InfoViewControllerTest, ShowsItsSectionsRowsAndFooter) {
    auto& application = ui::Application::sharedApplication();
    // Hidden beforehand so the test can see the first appearance bring the status bar back.
    application.setStatusBarHidden(true);
    open();
    // The first appearance brings the status bar back, sliding in.
    EXPECT_FALSE(application.isStatusBarHidden());
    EXPECT_EQ(application.lastStatusBarAnimation(), ui::StatusBarAnimation::Slide);
    EXPECT_EQ(application.statusBarStyle(), ui::StatusBarStyle::Default);
    EXPECT_FALSE(navigation_->isNavigationBarHidden());
    auto table = info_->tableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(info_->title(), "Settings");
    EXPECT_FALSE(info_->firstViewWill());
    // Three sections; the expected row titles follow, one inner list per section.
    ASSERT_EQ(table->numberOfSections(), 3);
    const std::vector<std::vector<std::string>> titles = {
        {"Also Save to PhotoAlbum"},
        {"Rate it \u2605\u2605\u2605\u2605\u2605", "Tell a Friend", "Twinkle Nook on Facebook"},
        {"More Applications", "Email to Developer", "Version"}};
    for (int section = 0; section < 3; ++section) {
        ASSERT_EQ(table->numberOfRowsInSection(section), int(titles[section].size()));
        for (int row = 0; row < int(titles[section].size()); ++row) {
            SCOPED_TRACE(titles[section][row]);
            const IndexPath path{section, row};
            // Rows lower in the table may have no cell until scrolled into view.
            table->scrollRectToVisible(table->rectForRowAtIndexPath(path), false);
            driver_->pump();
            auto c = cell(path);
            ASSERT_TRUE(c);
            EXPECT_EQ(c->reuseIdentifier(), "InfoViewCell");
            EXPECT_EQ(c->textLabel()->text(), titles[section][row]);
            // Only the switch row {0,0} and the Version row {2,2} lead nowhere: they have no
            // chevron and no selection, and the checks below expect the opposite for every other
            // row.
            const bool plain = path == IndexPath{0, 0} || path == IndexPath{2, 2};
            EXPECT_EQ(c->accessoryType(), plain ? ui::TableViewCellAccessoryType::None
                                                : ui::TableViewCellAccessoryType::DisclosureIndicator);
            EXPECT_EQ(c->selectionStyle() == ui::TableViewCellSelectionStyle::None, plain);
            // What the rows show: the chevron of a row that leads further, and the blue under a finger.
            EXPECT_EQ(drawsChevron(*c), !plain);
            c->setHighlighted(true);
            const auto touched = ui::Renderer::create()->render(*c, 1);
            c->setHighlighted(false);
            // Reads the pixel at (4,4) of the highlighted render. It expects the first channel
            // above 200 and the third below 60 for the blue fill. Plain rows, whose selection
            // style is None, must not show it.
            const uint8_t* fill = touched->pixels() + 4 * touched->bytesPerRow() + 4 * 4;
            EXPECT_EQ(fill[0] > 200 && fill[2] < 60, !plain)
                << "blue: " << int(fill[2]) << " " << int(fill[0]);
            // Only More Applications {2,0} carries an image.
            EXPECT_EQ(bool(c->imageView()->image()), path == (IndexPath{2, 0}));
            // The photo album switch is the accessory of the first row only.
            EXPECT_EQ(c->accessoryView() == info_->saveIntoPhotoAlbumSwitch(), path == (IndexPath{0, 0}));
        }
    }
    EXPECT_EQ(cell({2, 2})->detailTextLabel()->text(), CommonInfo::version());
    EXPECT_EQ(info_->tableViewTitleForHeaderInSection(*table, 0), "Options");
    EXPECT_EQ(info_->tableViewTitleForHeaderInSection(*table, 1), "Love Twinkle Nook?");
    EXPECT_EQ(info_->tableViewTitleForHeaderInSection(*table, 2), "About");
    EXPECT_EQ(info_->tableViewTitleForFooterInSection(*table, 1), std::nullopt);
    // Only the About section has a footer, and its text comes from the build settings.
    EXPECT_EQ(info_->tableViewTitleForFooterInSection(*table, 2), BuildSettings::shared()->infoFooterText());
    EXPECT_EQ(info_->supportedInterfaceOrientations(),
              uint32_t(ui::InterfaceOrientationMaskAllButUpsideDown));
}

// An accelerometer turns the screen as the simulated device does: here a sysfs-like tree that the
// test writes, read by the sensor's own thread.
TEST_F(InfoViewControllerTest, TurnsWithTheDeviceReadFromAnAccelerometer) {
    // The fake tree lives for the whole test, since the sensor keeps reading from it on its own
    // thread.
    const media::testing::FakeIio iio;
    const auto device = iio.device("iio:device0");
    // The force that holds the device up, in g along the screen's axes.
    auto hold = [&](int x, int y) {
        media::testing::FakeIio::hold(device, std::to_string(x), std::to_string(y));
    };
    // A scale of standard gravity makes a held value of 1 read as one g.
    media::testing::FakeIio::write(device / "in_accel_scale", "9.80665");
    // Upright before the accelerometer is found and the feed starts, so the screen begins in
    // portrait.
    hold(0, 1);
    const auto accelerometer = media::IioAccelerometer::find(iio.root().string());
    ASSERT_TRUE(accelerometer);
    open();
    const auto feed =
        ui::DeviceOrientationFeed::start(media::MotionSensor::createWithAccelerometer(*accelerometer));

    // A landscape hold is expected to swap the width and height of the upright window.
    const graphics::Size upright = window_->bounds().size, turned{upright.height, upright.width};
    struct Hold {
        int x, y;
        ui::InterfaceOrientation orientation;
        graphics::Size size;
    };
    // The device's top to the left, then upright again.
    for (const Hold& h : {Hold{1, 0, ui::InterfaceOrientation::LandscapeRight, turned},
                          Hold{0, 1, ui::InterfaceOrientation::Portrait, upright}}) {
        hold(h.x, h.y);
        // The sensor reports from another thread, so the main queue is pumped until the status bar
        // turns, for at most 20.
        ASSERT_TRUE(foundation::testing::pumpMainQueueUntil(
            [&] { return ui::Application::sharedApplication().statusBarOrientation() == h.orientation; },
            20));
        // The turn is only seen by the status bar so far; pumping lets the controllers and views
        // lay out to it.
        driver_->pump();
        EXPECT_EQ(navigation_->interfaceOrientation(), h.orientation);
        EXPECT_EQ(info_->view()->bounds().size.width, h.size.width);
        EXPECT_EQ(info_->tableView()->bounds().size.width, h.size.width);
    }
}

TEST_F(InfoViewControllerTest, TheSwitchWritesTheSettingAndShowsItOnReopen) {
    // Starts from a known value, since Setting is shared by every test.
    Setting::sharedInstance()->setAlsoSaveToPhotoAlbum(false);
    open();
    ASSERT_FALSE(info_->saveIntoPhotoAlbumSwitch()->isOn());
    // Tapping the switch is expected to write the setting right away, with no separate save step.
    driver_->tap(*info_->saveIntoPhotoAlbumSwitch());
    driver_->pump();
    EXPECT_TRUE(Setting::sharedInstance()->alsoSaveToPhotoAlbum());
    navigation_->dismissViewController(false);
    driver_->advance(1);
    // A new controller shows the switch on, so the value is read back from Setting, not kept in
    // the old screen.
    open();
    EXPECT_TRUE(info_->saveIntoPhotoAlbumSwitch()->isOn());
    // Puts the shared setting back. This line is not reached if an assertion above stops the test.
    Setting::sharedInstance()->setAlsoSaveToPhotoAlbum(false);
}

TEST_F(InfoViewControllerTest, DoneClosesTheScreenUnlessADelegateDoes) {
    open();
    auto recorder = std::make_shared<DoneRecorder>();
    info_->setDelegate(recorder);
    // With a delegate set, Done only notifies: one touch is counted and the sheet stays up.
    ASSERT_TRUE(driver_->tap("Done"));
    driver_->advance(2);
    EXPECT_EQ(recorder->touches, 1);
    EXPECT_EQ(root_->presentedViewController(), navigation_);
    // An empty delegate brings back the default, where Done dismisses the navigation controller
    // itself.
    info_->setDelegate({});
    ASSERT_TRUE(driver_->tap("Done"));
    driver_->advance(2);
    EXPECT_EQ(root_->presentedViewController(), nullptr);
}

// Where nothing opens the address (no browser), the row says so instead of doing nothing.
TEST_F(InfoViewControllerTest, RateAndSocialRowsOpenTheBuildsAddresses) {
    // Runs everything twice: once with a browser that takes addresses and once without.
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens);
        opens_ = opens;
        opened_.clear();
        open();
        std::vector<std::string> alerts;
        // The switch row and the Version row are tapped too, to show they open nothing and raise
        // no alert.
        for (const IndexPath row : {IndexPath{1, 0}, IndexPath{1, 2}, IndexPath{0, 0}, IndexPath{2, 2}}) {
            select(row);
            for (const auto& alert : alertTexts()) alerts.push_back(alert);
            ui::AlertView::reset();
        }
        const auto settings = BuildSettings::shared();
        // Exactly two addresses, in tap order: the review page for the store identifier, then the
        // social page. The other two rows add none.
        EXPECT_EQ(opened_,
                  (std::vector<std::string>{CommonInfo::reviewURLForAppID(settings->storeIdentifier()),
                                            settings->socialPageURL()}));
        EXPECT_EQ(opened_[0].rfind("https://", 0), 0u);
        // Without a browser, each of the two address rows raises one alert, so two in all; with
        // one, there are none.
        EXPECT_EQ(alerts, opens ? std::vector<std::string>{}
                                : std::vector<std::string>(2, "Error|The page cannot be opened."));
        // Each tapped row is deselected again and nothing is pushed.
        EXPECT_FALSE(info_->tableView()->indexPathForSelectedRow());
        EXPECT_EQ(navigation_->viewControllers().size(), 1u);
        // Dismisses before the second pass opens a new screen over the same root.
        root_->dismissViewController(false);
        driver_->advance(1);
    }
}

TEST_F(InfoViewControllerTest, ARowWhoseAddressTheBuildDoesNotNameSaysSo) {
    // Destroys the full build first; the one built with false names no addresses.
    build_.reset();
    build_.emplace(false);
    // A working client is installed, so the missing record at the end shows that no mail was even
    // attempted.
    installMailClient(0);
    open();
    for (const IndexPath row :
         {IndexPath{1, 0}, IndexPath{1, 1}, IndexPath{1, 2}, IndexPath{2, 0}, IndexPath{2, 1}}) {
        // Traces row plus ten times section, so {2,1} shows as 21.
        SCOPED_TRACE(row.row + 10 * row.section);
        const std::string title = cell(row)->textLabel()->text();
        select(row);
        EXPECT_EQ(alertTexts(),
                  (std::vector<std::string>{"Error|" + title + " is not available in this build."}));
        ui::AlertView::reset();
        EXPECT_FALSE(navigation_->presentedViewController());
        EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    }
    EXPECT_TRUE(opened_.empty());
    EXPECT_FALSE(fs::exists(record_));
}

TEST_F(InfoViewControllerTest, TellAFriendMailsTheFilledTemplate) {
    installMailClient(0);
    open();
    // The form as it slides in: once shown it hands the mail over and goes.
    ASSERT_TRUE(cell({1, 1}));
    driver_->tap(*cell({1, 1}));
    driver_->pump();
    auto form = std::dynamic_pointer_cast<services::MailComposeViewController>(
        navigation_->presentedViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->subject(), "Check out Twinkle Nook Camera");
    EXPECT_TRUE(form->isHTML());
    EXPECT_TRUE(form->toRecipients().empty());
    // The template's "%@" placeholders must all have been filled in, and the promotion image
    // address put in.
    EXPECT_EQ(form->messageBody().find("%@"), std::string::npos);
    EXPECT_NE(form->messageBody().find(BuildSettings::shared()->promotionImageURL()), std::string::npos);
    // Once shown, the form hands the mail to the client; the record file appears when the script
    // is done.
    driver_->advance(1);
    ASSERT_TRUE(foundation::testing::pumpMainQueueUntil([&] { return fs::exists(record_); }, 20));
    // The client has it: the form goes, no alert.
    ASSERT_TRUE(foundation::testing::pumpMainQueueUntil(
        [&] {
            // Time is advanced inside the wait so the form's dismissal can run.
            driver_->advance(0.5);
            return navigation_->presentedViewController() == nullptr;
        },
        20));
    EXPECT_TRUE(alertTexts().empty());
    const auto args = mailArguments();
    // At least "--utf8", "--subject", the subject, "--body" and the first body line.
    ASSERT_GE(args.size(), 5u);
    EXPECT_EQ(args[1], "--subject");
    EXPECT_EQ(args[2], "Check out Twinkle Nook Camera");
    EXPECT_EQ(args[3], "--body");
    // Plain text with the links kept; with no recipient the body is the last argument, its lines
    // recorded one a line.
    std::string body;
    // The script prints each argument on its own line, so a multi-line body arrives split over
    // several lines; they are joined back here from index 4.
    for (size_t i = 4; i < args.size(); ++i) body += args[i] + "\n";
    // The HTML is turned into plain text for the client, while link addresses such as the app's
    // web page are kept.
    EXPECT_EQ(body.find("<p>"), std::string::npos) << body;
    EXPECT_NE(body.find("Hi,"), std::string::npos) << body;
    EXPECT_NE(body.find(BuildSettings::shared()->appWebPageURL()), std::string::npos) << body;
}

// The mail form covers the whole screen it comes from, the navigation bar and its Done included, on a
// phone and on a tablet, where both are sheets.
TEST_F(InfoViewControllerTest, TheMailFormCoversTheScreenItComesFrom) {
    installMailClient(0);
    for (const auto& profile : {ui::DeviceProfile::phone(), ui::DeviceProfile::tablet()}) {
        SCOPED_TRACE(profile.isPad() ? "tablet" : "phone");
        // The profile is set before the window is resized and the root reattached, so layout uses
        // the new screen.
        ui::DeviceProfile::setCurrent(profile);
        window_->setRootViewController(nullptr);
        window_->setFrame(profile.screenBounds());
        window_->setRootViewController(root_);
        driver_->pump();
        open();
        ASSERT_TRUE(cell({2, 1}));
        driver_->tap(*cell({2, 1}));
        driver_->pump();
        // On its way in (once in, it hands the mail over and goes).
        driver_->advance(ui::Presentation::kCoverDuration / 2);
        auto form = navigation_->presentedViewController();
        ASSERT_TRUE(form);
        const auto done = driver_->frameOf("Done");
        const auto formFrame = form->view()->convertRectToView(form->view()->bounds(), nullptr);
        const auto screen = navigation_->view()->convertRectToView(navigation_->view()->bounds(), nullptr);
        // Points one unit inside the top-left and bottom-right corners of the navigation view must
        // both lie in the form's frame.
        EXPECT_TRUE(formFrame.contains({screen.minX() + 1, screen.minY() + 1})) << "over the bar";
        EXPECT_TRUE(formFrame.contains({screen.maxX() - 1, screen.maxY() - 1}));
        // Climbs from the view hit at Done's centre up the superviews; reaching the form's view
        // means the form, not Done, takes the touch.
        auto hit = window_->hitTest({done.midX(), done.midY()}, nullptr);
        while (hit && hit != form->view()) hit = hit->superview();
        EXPECT_EQ(hit, form->view()) << "a touch on Done lands on the form";
        ASSERT_TRUE(foundation::testing::pumpMainQueueUntil(
            [&] {
                driver_->advance(0.5);
                return navigation_->presentedViewController() == nullptr;
            },
            20));
        // Dismissed before the next profile, which resets the window and presents again.
        navigation_->dismissViewController(false);
        driver_->advance(1);
    }
    // Puts the phone profile back for later tests, which assume it.
    ui::DeviceProfile::setCurrent(ui::DeviceProfile::phone());
}

TEST_F(InfoViewControllerTest, MailToTheDeveloperGoesToTheSupportAddress) {
    installMailClient(0);
    open();
    select({2, 1});
    ASSERT_TRUE(foundation::testing::pumpMainQueueUntil([&] { return fs::exists(record_); }, 20));
    const auto args = mailArguments();
    // No body is passed. The support address is the last argument, after the subject.
    EXPECT_EQ(args, (std::vector<std::string>{"--utf8", "--subject", "Twinkle Nook Camera Feedback",
                                              BuildSettings::shared()->supportEmail()}));
}

TEST_F(InfoViewControllerTest, AMailClientThatFailsShowsTheErrorAlert) {
    // Exit status 3 makes the client report failure.
    installMailClient(3);
    open();
    select({2, 1});
    ASSERT_TRUE(foundation::testing::pumpMainQueueUntil([&] { return !alertTexts().empty(); }, 20));
    EXPECT_EQ(alertTexts()[0], std::string("Error|") + services::MailComposer::kClientFailedText);
    // After the alert, the form is gone as well.
    driver_->advance(2);
    EXPECT_EQ(navigation_->presentedViewController(), nullptr);
}

TEST_F(InfoViewControllerTest, WithoutAMailClientTheNoAccountAlertShows) {
    // A path with no program behind it reads as having no mail account: an alert, and no form is
    // shown.
    services::MailComposer::setMailProgram(folder_.file("no-such-client"));
    open();
    select({1, 1});
    EXPECT_EQ(navigation_->presentedViewController(), nullptr);
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"Error|Cannot find available email account."}));
}

TEST_F(InfoViewControllerTest, AMissingTemplateShowsTheErrorAlert) {
    installMailClient(0);
    // Presented without `open()`, without animation and without the sheet styles; only the row's
    // behaviour matters here.
    info_ = WithoutTemplate::create();
    navigation_ = ui::NavigationController::create(info_);
    root_->presentViewController(navigation_, false);
    driver_->advance(1);
    select({1, 1});
    EXPECT_EQ(navigation_->presentedViewController(), nullptr);
    ASSERT_EQ(alertTexts().size(), 1u);
    // Only the "Error|" prefix is checked. The record file must not exist, so the client never
    // ran.
    EXPECT_EQ(alertTexts()[0].rfind("Error|", 0), 0u);
    EXPECT_FALSE(fs::exists(record_));
}

TEST_F(InfoViewControllerTest, MoreApplicationsPushesTheMakersPageForThisApplication) {
    open();
    select({2, 0});
    auto page = std::dynamic_pointer_cast<MoreAppsViewController>(navigation_->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "More Applications");
    // The pushed page is set up with this app's id, and its address is the default address plus
    // "/" and that id.
    EXPECT_EQ(page->appID(), "glimora");
    EXPECT_EQ(page->moreAppsURL(), MoreAppsViewController::defaultMoreAppsURL() + "/glimora");
    // Pushed, it has the back button and no Done.
    EXPECT_FALSE(page->navigationItem()->leftBarButtonItem());
    EXPECT_FALSE(page->navigationItem()->rightBarButtonItem());
}

}  // namespace
