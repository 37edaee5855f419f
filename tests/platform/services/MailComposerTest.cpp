/*
 * Tests the conversion of HTML mail bodies to plain text, and the hand-over of a message to an
 * outside mail program, both through MailComposer directly and through the on-screen compose form.
 * The fixture writes a shell script as the mail program. The script records its arguments into a
 * file and exits with a chosen status; a held script also waits on a named pipe until release()
 * writes a line into it. composeAndWait() starts a hand-over and pumps the main queue until the
 * completion arrives. MailFormTest adds a window with an empty root screen for presenting forms.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "ServicesTestSupport.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/services/HtmlPlainText.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/testing/TestDriver.h"

namespace {

namespace fs = std::filesystem;
using services::MailComposer;
using services::MailMessage;

// Each case pairs HTML with the exact text expected. Paragraphs and list items become blocks split
// by a blank line, and br becomes a newline. A link keeps its text followed by its entity-decoded
// address in angle brackets, but gives only the address when the text already is the address or is
// an image. Head, style and script content are dropped.
TEST(HtmlPlainTextTest, KeepsWordsLinesAndLinks) {
    struct Case {
        const char* html;
        const char* text;
    };
    const Case cases[] = {
        {"<p>Hello <b>there</b></p><p>Second</p>", "Hello there\n\nSecond"},
        {"one<br>two", "one\ntwo"},
        {"See <a href=\"https://x.example/a?b=1&amp;c=2\">the page</a>.",
         "See the page <https://x.example/a?b=1&c=2>."},
        {"<a href=\"https://x.example\">https://x.example</a>", "https://x.example"},
        {"<a href=\"https://x.example\"><img src=\"i.png\"></a>", "https://x.example"},
        {"<head><style>p{color:red}</style></head><body><script>alert(1)</script>A &amp; B</body>", "A & B"},
        {"<ul><li>a</li><li>b</li></ul>", "- a\n\n- b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // The trace names the input, since every case fails on the same expectation line.
        SCOPED_TRACE(c.html);
        EXPECT_EQ(services::plainTextFromHtml(c.html), c.text);
    }
}

class MailComposerTest : public ::testing::Test {
protected:
    void SetUp() override { foundation::testing::useManualClock(); }
    // TearDown releases a held client whenever the gate exists, then undoes installClient's
    // program override and any helper, so no test sees another's client.
    void TearDown() override {
        // A client a failed test left waiting must not outlive it.
        if (fs::exists(gate_)) release();
        MailComposer::setMailProgram(std::nullopt);
        desktop_.installMailHelper(false);
    }
    // A mail client that records its arguments, one a line, and exits with `status`; with `held`,
    // it stays, as xdg-email does while the client it started runs, until release() is called.
    std::string installClient(int status, bool held = false) {
        // The exit status is part of the name, so clients with different statuses are separate
        // scripts; status 4 gives mail-client-4 under the desktop root.
        const std::string path = desktop_.root + "/mail-client-" + std::to_string(status);
        // An old gate is removed first, because mkfifo fails on an existing path and because a
        // client that is not held must leave no gate for TearDown to act on.
        fs::remove(gate_);
        if (held) ::mkfifo(gate_.c_str(), 0600);
        // A held client takes hold of its gate before it records, so the gate is open by the time the
        // record shows and a release cannot be lost.
        std::ofstream(path) << "#!/bin/sh\n"
                            << (held ? "exec 3<> '" + gate_ + "'\n" : std::string())
                            << "printf '%s\\n' \"$@\" > '" << record_ << ".part' && /bin/mv '" << record_
                            << ".part' '" << record_ << "'\n"
                            << (held ? std::string("read line <&3\n") : std::string()) << "exit " << status
                            << "\n";
        // Without the owner's execute bit the script could not be run as the mail program.
        fs::permissions(path, fs::perms::owner_all);
        MailComposer::setMailProgram(path);
        return path;
    }
    // Lets a held client end. The gate is opened for reading and writing, so this never blocks.
    void release() {
        // Opening a FIFO for reading and writing returns at once even with no other end open, and
        // the one byte written is the line the held client's read waits for.
        const int fd = ::open(gate_.c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "\n", 1), 1);
        ::close(fd);
    }
    // Gives one entry per recorded argument, in order; with no record file the list is empty.
    std::vector<std::string> recorded() const {
        std::ifstream in(record_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Returns the error handOver gives at once when the hand-over cannot start; otherwise it
    // returns the error later passed to the completion, which is null for a client that exited
    // with 0.
    foundation::ErrorPtr composeAndWait(MailMessage message) {
        bool done = false;
        foundation::ErrorPtr result;
        auto started = MailComposer::handOver(std::move(message), [&](foundation::ErrorPtr error) {
            result = error;
            done = true;
        });
        if (started) return started;
        // The client's end comes back later, on the main thread.
        EXPECT_FALSE(done);
        // The limit of 20 goes to pumpMainQueueUntil; if it runs out, the test fails and result is
        // returned still null.
        EXPECT_TRUE(foundation::testing::pumpMainQueueUntil([&] { return done; }, 20));
        return result;
    }

    // The record and the gate both live under the shared test desktop's root, so every client
    // script in a run uses the same two files.
    const services::testing::TestDesktop& desktop_ = services::testing::TestDesktop::instance();
    std::string record_ = desktop_.root + "/mail-args.txt";
    std::string gate_ = desktop_.root + "/mail-gate";
};

TEST_F(MailComposerTest, AnHtmlBodyReachesTheClientAsReadableText) {
    // The recipient "-x" never reaches the client, and the HTML body arrives converted by the same
    // rules as plainTextFromHtml, after --utf8 and the subject.
    installClient(0);
    fs::remove(record_);
    MailMessage message;
    message.recipients = {"friend@example.org", "-x"};
    message.subject = "Check out this";
    message.body = "<p>Try <a href=\"https://app.example\">it</a></p>";
    message.bodyIsHTML = true;
    EXPECT_EQ(composeAndWait(message), nullptr);
    EXPECT_EQ(recorded(), (std::vector<std::string>{"--utf8", "--subject", "Check out this", "--body",
                                                    "Try it <https://app.example>", "friend@example.org"}));
}

// A nonzero exit, here 4, yields kClientFailedText, and a file listed as temporary is deleted even
// though sending failed.
TEST_F(MailComposerTest, AClientThatFailsIsReportedAndItsAttachmentRemoved) {
    installClient(4);
    const std::string attachment = desktop_.root + "/written-for-mail.jpg";
    std::ofstream(attachment) << "jpeg";
    MailMessage message;
    message.subject = "Photo";
    message.attachments = {attachment};
    message.temporaryAttachments = {attachment};
    const auto error = composeAndWait(message);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->localizedDescription(), MailComposer::kClientFailedText);
    EXPECT_FALSE(fs::exists(attachment));
}

// A mail program path that does not exist makes canSendMail false and makes the hand-over fail
// with kNoMailClientText.
TEST_F(MailComposerTest, NoClientMeansNoAccount) {
    MailComposer::setMailProgram(desktop_.root + "/no-such-client");
    EXPECT_FALSE(MailComposer::canSendMail());
    const auto error = composeAndWait(MailMessage{});
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->localizedDescription(), MailComposer::kNoMailClientText);
}

// Hears how the form ended, and on which thread.
class FormDelegate : public services::MailComposeViewControllerDelegate {
public:
    void mailComposeControllerDidFinishWithResult(services::MailComposeViewController&,
                                                  services::MailComposeResult r,
                                                  const foundation::ErrorPtr& e) override {
        onMainThread = foundation::dispatch::isMainThread();
        result = r;
        error = e;
        // Counting calls lets the tests catch a form that reports its end twice.
        ++calls;
    }
    // Starts as Cancelled, so result means something only when calls is above zero.
    services::MailComposeResult result = services::MailComposeResult::Cancelled;
    foundation::ErrorPtr error;
    int calls = 0;
    bool onMainThread = false;
};

// Shows mail forms the way the application does, over a screen in a window.
class MailFormTest : public MailComposerTest {
protected:
    void SetUp() override {
        // The base SetUp runs first, so the manual clock is in place before the window is built.
        MailComposerTest::SetUp();
        std::tie(window_, root_, driver_) = ui::showWindowWithEmptyRootScreen();
    }
    void TearDown() override {
        // The window's root is cleared before the base TearDown releases the client and removes
        // the program override.
        window_->setRootViewController(nullptr);
        MailComposerTest::TearDown();
    }
    // Each form goes to one recipient with a fixed subject and reports to delegate_ as it stands
    // at the time of the call.
    std::shared_ptr<services::MailComposeViewController> present() {
        auto form = services::MailComposeViewController::create();
        form->setMailComposeDelegate(delegate_);
        form->setToRecipients({"dev@example.org"});
        form->setSubject("Feedback");
        root_->presentViewController(form, true);
        return form;
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::ViewController> root_;
    std::shared_ptr<ui::TestDriver> driver_;
    std::shared_ptr<FormDelegate> delegate_ = std::make_shared<FormDelegate>();
};

// xdg-email may stay for as long as the mail client it started runs: the form never waits for it.
TEST_F(MailFormTest, TheFormClosesOnceTheMailIsHandedOverAndReportsWhenTheClientEnds) {
    struct Case {
        int status;
        services::MailComposeResult result;
    };
    // Status 0 should end as Saved and status 3 as Failed. Both cases use a held client, so the
    // form's closing can be seen while the client still runs.
    for (const Case c :
         {Case{0, services::MailComposeResult::Saved}, Case{3, services::MailComposeResult::Failed}}) {
        SCOPED_TRACE(c.status);
        installClient(c.status, true);
        fs::remove(record_);
        // A fresh delegate for each case keeps the first case's call count out of the second, and
        // present() hands this delegate to the new form.
        delegate_ = std::make_shared<FormDelegate>();
        auto form = present();
        // Nothing goes before the form shows.
        EXPECT_FALSE(fs::exists(record_));
        // After two one-step advances, the hand-over has happened and the form is gone, even
        // though the held client has not exited.
        driver_->advance(1);
        driver_->advance(1);
        EXPECT_TRUE(form->hasHandedOver());
        EXPECT_FALSE(root_->presentedViewController()) << "the form went while the client still runs";
        // The record appears asynchronously, so the main queue is pumped until it exists.
        ASSERT_TRUE(foundation::testing::pumpMainQueueUntil([&] { return fs::exists(record_); }, 20));
        EXPECT_EQ(recorded(),
                  (std::vector<std::string>{"--utf8", "--subject", "Feedback", "dev@example.org"}));
        foundation::testing::pumpMainQueue();
        // While the client is held, the delegate must not have been told anything.
        EXPECT_EQ(delegate_->calls, 0);

        // Once released, the client exits with c.status. The delegate is then called exactly once,
        // on the main thread, with an error only for the nonzero status.
        release();
        ASSERT_TRUE(foundation::testing::pumpMainQueueUntil([&] { return delegate_->calls > 0; }, 20));
        foundation::testing::pumpMainQueue();
        EXPECT_EQ(delegate_->calls, 1);
        EXPECT_TRUE(delegate_->onMainThread);
        EXPECT_EQ(delegate_->result, c.result);
        EXPECT_EQ(bool(delegate_->error), c.status != 0);
        // Shown again after something covered it, it sends nothing twice.
        form->viewDidAppear(false);
        foundation::testing::pumpMainQueue();
        EXPECT_EQ(delegate_->calls, 1);
    }
}

// Cancel reports Cancelled at once. The later advance must then find no hand-over, and the client
// never records anything.
TEST_F(MailFormTest, CancelBeforeTheHandOverSendsNothing) {
    installClient(0);
    fs::remove(record_);
    auto form = present();
    driver_->pump();
    ASSERT_TRUE(driver_->tap("Cancel"));
    EXPECT_EQ(delegate_->calls, 1);
    EXPECT_EQ(delegate_->result, services::MailComposeResult::Cancelled);
    driver_->advance(1);
    EXPECT_FALSE(form->hasHandedOver());
    foundation::testing::pumpMainQueue();
    EXPECT_FALSE(fs::exists(record_));
    EXPECT_EQ(delegate_->calls, 1);
}

}  // namespace
