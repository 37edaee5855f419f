/*
 * Tests the sharing kit's action sheet, its favourites, the mail hand-off, the unavailable-service
 * alerts and the cleanup at start-up. A RecordingPresenter stands in for on-screen menus and
 * alerts. Each fixture test gets a manual clock, fresh user defaults in a temporary home and a
 * configuration with four default image favourites. TearDown clears these and leaves mail
 * uninstalled, so no test inherits another's state. Asynchronous results are awaited by pumping
 * the main queue until a condition holds or an alert appears, up to a bound.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "ServicesTestSupport.h"
#include "platform/foundation/Directories.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TemporaryHome.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/services/MailComposer.h"
#include "platform/services/ShareActionSheet.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/Sharer.h"
#include "platform/services/SharingKit.h"

namespace fs = std::filesystem;
using namespace services;
using services::testing::RecordingPresenter;
using services::testing::TestDesktop;

namespace {

// Four defaults against the default limit of three (maxFavCount) let the tests see the sheet show
// three favourites followed by "More...".
class FourFavouritesConfiguration : public SharingKitConfiguration {
public:
    std::vector<std::string> defaultFavoriteImageSharers() const override {
        return {kServicePhotoAlbum, kServiceMail, kServiceFacebook, kServiceTwitter};
    }
};

class SharingKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        foundation::testing::useManualClock();
        // The defaults file lives under home_, which is made fresh for each test, so recorded uses
        // do not carry over between tests.
        SharingKit::setUserDefaults(foundation::UserDefaults::create(home_.file("defaults.json")));
        SharingKit::setConfiguration(std::make_shared<FourFavouritesConfiguration>());
        presenter_ = std::make_shared<RecordingPresenter>();
        DialogPresenter::setCurrent(presenter_);
    }
    // This undoes SetUp's global settings. installMailHelper(false) also leaves PATH pointing at a
    // folder with no programs.
    void TearDown() override {
        DialogPresenter::setCurrent(nullptr);
        SharingKit::setConfiguration(nullptr);
        SharingKit::setUserDefaults(nullptr);
        desktop_.installMailHelper(false);
    }

    // The sheet holds a 16×12 test image titled "A title". showInView(nullptr) presents through
    // the current DialogPresenter, which records the menu.
    std::shared_ptr<ShareActionSheet> showSheet() {
        auto sheet = ShareActionSheet::actionSheetForItem(
            ShareItem::itemWithImage(services::testing::makeTestImage(16, 12), "A title"));
        EXPECT_TRUE(sheet->showInView(nullptr));
        return sheet;
    }
    // Stopping at the first alert lets failing paths end early, and the caller then checks how
    // many alerts there are.
    void pumpUntilAlertOr(const std::function<bool()>& done) {
        foundation::testing::pumpMainQueueUntil([&] { return !presenter_->alerts.empty() || done(); }, 20);
    }

    const TestDesktop& desktop_ = TestDesktop::instance();
    const foundation::testing::TemporaryHome home_{"tn-sharing"};
    std::shared_ptr<RecordingPresenter> presenter_;
};

TEST_F(SharingKitTest, SheetListsFavouritesUpToTheLimitThenMore) {
    showSheet();
    ASSERT_EQ(presenter_->menus.size(), 1u);
    EXPECT_EQ(presenter_->menus[0].buttonTitles,
              (std::vector<std::string>{"Save to Photo Album", "Email", "Facebook", "More..."}));
    EXPECT_EQ(presenter_->menus[0].cancelButtonTitle, "Cancel");

    // Index 3 is "More...", the fourth title, and choosing it presents a second menu.
    presenter_->menus[0].chosen(3);
    ASSERT_EQ(presenter_->menus.size(), 2u) << "More... lists every service that takes images";
    const auto& more = presenter_->menus[1].buttonTitles;
    EXPECT_EQ(more.front(), "Save to Photo Album");
    EXPECT_NE(std::find(more.begin(), more.end(), "Flickr"), more.end());
    EXPECT_EQ(std::find(more.begin(), more.end(), "Readability"), more.end()) << "links only";
}

TEST_F(SharingKitTest, UsedServiceMovesToTheFrontAndIsRemembered) {
    // Worked through: the defaults [PhotoAlbum, Mail, third, fourth] become [fourth, PhotoAlbum,
    // Mail, third] after the fourth is used, and the list is cut to three.
    SharingKit::recordUse(ShareItem::Kind::Image, kServiceTwitter);
    EXPECT_EQ(SharingKit::favoriteServices(ShareItem::Kind::Image),
              (std::vector<std::string>{kServiceTwitter, kServicePhotoAlbum, kServiceMail}));
    SharingKit::recordUse(ShareItem::Kind::Image, kServiceReadability);  // cannot take images: ignored
    // A new defaults object over the same file shows that the order was written out, not only held
    // in memory.
    SharingKit::setUserDefaults(foundation::UserDefaults::create(home_.file("defaults.json")));
    EXPECT_EQ(SharingKit::favoriteServices(ShareItem::Kind::Image).front(), kServiceTwitter);
}

TEST_F(SharingKitTest, OnlyAServiceThatWorkedMovesToTheFront) {
    const std::vector<std::string> initial{kServicePhotoAlbum, kServiceMail, kServiceFacebook};
    ASSERT_EQ(SharingKit::favoriteServices(ShareItem::Kind::Image), initial);
    // Facebook needs an account, and mail without a mail client cannot be sent: both only say so.
    desktop_.installMailHelper(false);
    // Button 2 is the third favourite, which needs an account, and button 1 is mail, which has no
    // helper here. Each must raise exactly one alert and leave the order as it was.
    for (int button : {2, 1}) {
        SCOPED_TRACE(button);
        presenter_->alerts.clear();
        showSheet()->chooseButton(button);
        // The predicate is always false, so only an alert or the bound ends the pump.
        pumpUntilAlertOr([] { return false; });
        ASSERT_EQ(presenter_->alerts.size(), 1u);
        EXPECT_EQ(SharingKit::favoriteServices(ShareItem::Kind::Image), initial);
    }

    desktop_.installMailHelper(true);
    presenter_->alerts.clear();
    showSheet()->chooseButton(1);
    // This waits on the favourites rather than on an alert, because a send that works shows none.
    // Mail then moves ahead: [Mail, PhotoAlbum, third].
    EXPECT_TRUE(foundation::testing::pumpMainQueueUntil(
        [] { return SharingKit::favoriteServices(ShareItem::Kind::Image).front() == kServiceMail; }, 20));
    EXPECT_TRUE(presenter_->alerts.empty());
    EXPECT_EQ(SharingKit::favoriteServices(ShareItem::Kind::Image),
              (std::vector<std::string>{kServiceMail, kServicePhotoAlbum, kServiceFacebook}));
}

TEST_F(SharingKitTest, PhotoAlbumServiceSavesIntoThePicturesFolder) {
    auto sheet = showSheet();
    sheet->chooseButton(0);
    const std::string pictures = home_.file("Pictures");
    // Any .jpg counts, since the test does not fix the saved file's name.
    auto saved = [&] {
        if (!fs::exists(pictures)) return false;
        for (const auto& entry : fs::directory_iterator(pictures))
            if (entry.path().extension() == ".jpg") return true;
        return false;
    };
    pumpUntilAlertOr(saved);
    EXPECT_TRUE(saved());
    EXPECT_TRUE(presenter_->alerts.empty());
}

TEST_F(SharingKitTest, MailAttachesThePhotoThroughXdgEmail) {
    desktop_.installMailHelper(true);
    // An old record is removed so that it cannot satisfy the wait below.
    fs::remove(desktop_.mailRecord);
    EXPECT_TRUE(MailComposer::canSendMail());
    auto sheet = showSheet();
    sheet->chooseButton(1);
    pumpUntilAlertOr([&] { return fs::exists(desktop_.mailRecord); });
    // A second pump runs whatever was still queued after the record appeared.
    foundation::testing::pumpMainQueue();
    ASSERT_TRUE(fs::exists(desktop_.mailRecord));
    std::ifstream record(desktop_.mailRecord);
    std::vector<std::string> args;
    // The fake helper prints one argument per line, so each line is one argument.
    for (std::string line; std::getline(record, line);) args.push_back(line);
    const auto attach = std::find(args.begin(), args.end(), "--attach");
    ASSERT_NE(attach, args.end());
    // This check guards the attach[1] read below.
    ASSERT_NE(attach + 1, args.end());
    EXPECT_EQ(fs::path(attach[1]).extension(), ".jpg");
    // The attachment must still exist when the mail program reads it.
    EXPECT_TRUE(fs::exists(attach[1]));
    const auto subject = std::find(args.begin(), args.end(), "--subject");
    ASSERT_NE(subject, args.end());
    EXPECT_EQ(subject[1], "A title");
}

TEST_F(SharingKitTest, UnavailableServicesSaySoPlainly) {
    struct Case {
        int button;
        const char* expected;
    };
    // Mail without xdg-email, and Facebook, which needs an account this system cannot hold.
    desktop_.installMailHelper(false);
    for (const Case& c :
         {Case{1, "Cannot find available email account."}, Case{2, "Facebook is not available here"}}) {
        SCOPED_TRACE(c.expected);
        presenter_->alerts.clear();
        showSheet()->chooseButton(c.button);
        pumpUntilAlertOr([] { return false; });
        ASSERT_EQ(presenter_->alerts.size(), 1u);
        EXPECT_EQ(presenter_->alerts[0].title, "Error");
        EXPECT_NE(presenter_->alerts[0].message.find(c.expected), std::string::npos)
            << presenter_->alerts[0].message;
    }
}

TEST_F(SharingKitTest, NoShareSheetAndNoFacebookLogin) {
    EXPECT_FALSE(ShareSheet::isAvailable());
    EXPECT_FALSE(SharingKit::handleFacebookOpenURL("fb123456789012345://authorize#access_token=x"));
}

TEST_F(SharingKitTest, ConfigurationAnswersByName) {
    const auto defaults = SharingKitConfiguration::create();
    // valueForKey returns a variant. std::monostate means no value, and that holds both for an
    // unset colour key and for an unknown key.
    EXPECT_EQ(std::get<bool>(defaults->valueForKey("showActionSheetMoreButton")), true);
    EXPECT_EQ(std::get<std::int64_t>(defaults->valueForKey("maxFavCount")), 3);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(defaults->valueForKey("barTintForView")));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(defaults->valueForKey("noSuchSetting")));
    for (const auto& key : SharingKitConfiguration::keys()) {
        SCOPED_TRACE(key);
        // Apart from the three colour keys, every listed key must have a default value.
        if (key != "barTintForView" && key != "formFontColor" && key != "formBackgroundColor") {
            EXPECT_FALSE(std::holds_alternative<std::monostate>(defaults->valueForKey(key)));
        }
    }
}

}  // namespace

namespace {

// Attachments of a run that ended before its exit are removed at the next start-up once an hour old;
// a fresh one may belong to a mail another instance just handed over, and other files are not ours.
TEST(SharingKitStartUp, RemovesOnlyOldMailAttachmentsLeftInTheTemporaryFolder) {
    // The test writes four files whose modification time is set back by their age. Only the one
    // matching the photo_ name, with .jpg and more than an hour old, should go. The fresh match,
    // the old .jpg with another name and the old photo_ .txt file must stay.
    const foundation::testing::TemporaryHome home("tn-sharing-start");
    const fs::path folder = foundation::Directories::temporary();
    const auto write = [&](const std::string& name, std::chrono::hours age) {
        std::ofstream(folder / name) << "x";
        fs::last_write_time(folder / name, fs::file_time_type::clock::now() - age);
    };
    write("photo_20260101_120000.jpg", std::chrono::hours(2));
    write("photo_20261214_120000.jpg", std::chrono::hours(0));
    write("holiday.jpg", std::chrono::hours(2));
    write("photo_notes.txt", std::chrono::hours(2));
    // initialize() runs after the files exist, so its cleanup at start-up sees them.
    SharingKit::initialize();
    EXPECT_FALSE(fs::exists(folder / "photo_20260101_120000.jpg"));
    for (const char* kept : {"photo_20261214_120000.jpg", "holiday.jpg", "photo_notes.txt"})
        EXPECT_TRUE(fs::exists(folder / kept)) << kept;
}

}  // namespace
