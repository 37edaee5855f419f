/*
 * Tests the document interaction controller against a shared test desktop, with a recording
 * presenter in place of real dialogs. The tests check which applications each type is offered to,
 * how a choice from the menu launches an application on the file, and that a type nobody takes
 * gets no menu. They also check that an application not registered for the type is not sent the
 * file, which URL schemes count as openable, and how the file URL is escaped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ServicesTestSupport.h"
#include "platform/services/DocumentInteractionController.h"
#include "platform/services/URLHandler.h"

namespace fs = std::filesystem;
using services::DocumentInteractionController;
using services::testing::RecordingPresenter;
using services::testing::TestDesktop;

namespace {

// Turns each delegate callback into one string, so a test can check both which callbacks came and
// their order with a single vector comparison.
class RecordingDelegate : public services::DocumentInteractionControllerDelegate {
public:
    void documentInteractionControllerWillBeginSendingToApplication(DocumentInteractionController&,
                                                                    const std::string& app) override {
        events.push_back("will:" + app);
    }
    void documentInteractionControllerDidEndSendingToApplication(DocumentInteractionController&,
                                                                 const std::string& app) override {
        events.push_back("did:" + app);
    }
    void documentInteractionControllerDidDismissOpenInMenu(DocumentInteractionController&) override {
        events.push_back("dismissed");
    }
    std::vector<std::string> events;
};

class DocumentInteractionTest : public ::testing::Test {
protected:
    // Installing the presenter sends menus to presenter_->menus instead of the screen; the space
    // in the photo's name checks that the path is not split when it is passed on.
    void SetUp() override {
        presenter_ = std::make_shared<RecordingPresenter>();
        services::DialogPresenter::setCurrent(presenter_);
        photo_ = desktop_.root + "/photo with space.jpg";
        std::ofstream(photo_) << "jpeg";
    }
    // Clears the presenter so that a later test does not record into this test's presenter.
    void TearDown() override { services::DialogPresenter::setCurrent(nullptr); }

    // A reference to one shared desktop: every test sees the same registry and launch record.
    const TestDesktop& desktop_ = TestDesktop::instance();
    std::shared_ptr<RecordingPresenter> presenter_;
    std::string photo_;
};

TEST_F(DocumentInteractionTest, RegistryDecidesWhichApplicationsAreOffered) {
    struct Case {
        const char* uti;
        std::vector<std::string> identifiers;
    };
    // An empty list is a valid outcome: plain text is offered to no application at all.
    for (const Case& c :
         {Case{"public.jpeg", {"org.example.Viewer"}},
          Case{"com.instagram.exclusivegram", {"com.example.instagram"}}, Case{"public.plain-text", {}}}) {
        SCOPED_TRACE(c.uti);
        auto controller = DocumentInteractionController::create(photo_);
        controller->setUTI(c.uti);
        std::vector<std::string> found;
        for (const auto& app : controller->applications()) found.push_back(app.identifier);
        EXPECT_EQ(found, c.identifiers);
    }
}

TEST_F(DocumentInteractionTest, ChoosingFromTheMenuLaunchesTheApplicationOnTheFile) {
    auto controller = DocumentInteractionController::create(photo_);
    controller->setUTI("public.jpeg");
    auto delegate = std::make_shared<RecordingDelegate>();
    controller->setDelegate(delegate);

    ASSERT_TRUE(controller->presentOpenInMenu(nullptr, true));
    ASSERT_EQ(presenter_->menus.size(), 1u);
    EXPECT_EQ(presenter_->menus[0].buttonTitles, std::vector<std::string>{"Example Viewer"});
    EXPECT_TRUE(controller->isMenuVisible());

    // The choice is made inside waitForLaunch, so the launch it sets off is the one that is waited
    // for.
    ASSERT_TRUE(desktop_.waitForLaunch([&] { presenter_->menus[0].chosen(0); }));
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"will:org.example.Viewer", "did:org.example.Viewer", "dismissed"}));
    // The launch record's first line holds the argument the application received.
    std::ifstream record(desktop_.launchRecord);
    std::string argument;
    std::getline(record, argument);
    EXPECT_EQ(argument, photo_) << "the path reaches the application as one argument";
}

TEST_F(DocumentInteractionTest, NoMenuForATypeNobodyTakesAndNoLaunchOfStrangers) {
    auto controller = DocumentInteractionController::create(photo_);
    controller->setUTI("public.plain-text");
    EXPECT_FALSE(controller->presentOpenInMenu(nullptr, true));
    EXPECT_TRUE(presenter_->menus.empty());

    controller->setUTI("public.jpeg");
    auto delegate = std::make_shared<RecordingDelegate>();
    controller->setDelegate(delegate);
    // An application registered for other types is refused: the call answers with something
    // non-null and the delegate hears nothing.
    EXPECT_NE(controller->sendToApplication("org.example.Mail"), nullptr) << "registered, but not for JPEG";
    EXPECT_TRUE(delegate->events.empty());
}

TEST_F(DocumentInteractionTest, UrlProbeAsksForASchemeHandler) {
    EXPECT_TRUE(services::URLHandler::canOpenURL("instagram://"));
    EXPECT_TRUE(services::URLHandler::canOpenURL("mailto:someone@example.com"));
    // Both a scheme with no handler and a string with no scheme answer false.
    EXPECT_FALSE(services::URLHandler::canOpenURL("nosuchscheme://x"));
    EXPECT_FALSE(services::URLHandler::canOpenURL("not a url"));
}

TEST_F(DocumentInteractionTest, FileUrlIsEscaped) {
    // Escaping turns "/tmp/a b#c.jpg" into "/tmp/a%20b%23c.jpg": the space becomes %20 and "#"
    // becomes %23.
    auto controller = DocumentInteractionController::create("/tmp/a b#c.jpg");
    EXPECT_EQ(controller->url(), "file:///tmp/a%20b%23c.jpg");
}

}  // namespace
