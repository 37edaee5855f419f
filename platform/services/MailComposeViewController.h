#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/ui/controllers/ViewController.h"

namespace ui {
class Button;
class Label;
class ActivityIndicatorView;
}  // namespace ui

namespace services {

class MailComposeViewController;

// Raw values as the platform's.
enum class MailComposeResult { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

class MailComposeViewControllerDelegate {
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    // On the main thread. The delegate dismisses the form.
    virtual void mailComposeControllerDidFinishWithResult(MailComposeViewController& controller,
                                                          MailComposeResult result,
                                                          const foundation::ErrorPtr& error) = 0;
};

// The mail form. Here the user writes and sends in the desktop's own mail client: once shown, the
// form hands its message over (MailComposer, without waiting for the client) and closes itself; its
// delegate hears when xdg-email ends, with Saved when the client took the message as a draft to send,
// or Failed with the reason. Until the hand-over, Cancel ends it with Cancelled and sends nothing.
// Main thread only.
class MailComposeViewController : public ui::ViewController {
    TN_OBJECT(MailComposeViewController, ui::ViewController);

public:
    static std::shared_ptr<MailComposeViewController> create();
    static bool canSendMail();

    void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> d) {
        delegate_ = std::move(d);
    }
    std::shared_ptr<MailComposeViewControllerDelegate> mailComposeDelegate() const {
        return delegate_.lock();
    }
    void setToRecipients(std::vector<std::string> recipients) { recipients_ = std::move(recipients); }
    const std::vector<std::string>& toRecipients() const { return recipients_; }
    void setSubject(std::string subject) { subject_ = std::move(subject); }
    const std::string& subject() const { return subject_; }
    void setMessageBody(std::string body, bool isHTML) {
        body_ = std::move(body);
        bodyIsHTML_ = isHTML;
    }
    const std::string& messageBody() const { return body_; }
    bool isHTML() const { return bodyIsHTML_; }
    bool hasHandedOver() const { return state_ != State::Waiting && state_ != State::Cancelled; }

    void loadView() override;
    void viewDidAppear(bool animated) override;

protected:
    MailComposeViewController() : ui::ViewController({}) {}

private:
    enum class State { Waiting, HandedOver, Finished, Cancelled };
    void cancel();
    void finished(MailComposeResult result, const foundation::ErrorPtr& error);

    std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
    std::vector<std::string> recipients_;
    std::string subject_;
    std::string body_;
    bool bodyIsHTML_ = false;
    State state_ = State::Waiting;
    std::shared_ptr<ui::Label> statusLabel_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
};

using MailComposeViewControllerPtr = std::shared_ptr<MailComposeViewController>;

}  // namespace services
