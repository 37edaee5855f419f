/*
 * Shows a waiting screen with the subject, a spinner, a status line and a Cancel button. On its
 * first appearance it hands the message to MailComposer and dismisses itself. state_ moves from
 * Waiting to either Cancelled or HandedOver, and reaches Finished when the hand-over fails at once
 * or when its completion arrives. As a result, at most one result ever reaches the delegate.
 */
#include "platform/services/MailComposeViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"

namespace services {

std::shared_ptr<MailComposeViewController> MailComposeViewController::create() {
    // The constructor is protected, so shared ownership, which loadView and viewDidAppear need for
    // shared_from_this, comes from here.
    return std::shared_ptr<MailComposeViewController>(new MailComposeViewController());
}

bool MailComposeViewController::canSendMail() {
    return MailComposer::canSendMail();
}

void MailComposeViewController::loadView() {
    auto view = ui::View::create(graphics::Rect::make(0, 0, 320, 480));
    view->setBackgroundColor(graphics::Color::gray(0.94f));
    view->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);

    auto subject = ui::Label::create(graphics::Rect::make(20, 60, 280, 60));
    // The subject is read once when the view loads; a later setSubject does not update this label.
    subject->setText(subject_);
    subject->setNumberOfLines(2);
    subject->setTextAlignment(ui::TextAlignment::Center);
    subject->setFont(ui::Font::boldSystemFont(18));
    subject->setAutoresizingMask(ui::FlexibleWidth);
    view->addSubview(subject);

    spinner_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
    spinner_->setCenter({160, 160});
    spinner_->startAnimating();
    spinner_->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin);
    view->addSubview(spinner_);

    statusLabel_ = ui::Label::create(graphics::Rect::make(20, 190, 280, 44));
    statusLabel_->setText(foundation::localizedString("Opening your mail application..."));
    statusLabel_->setNumberOfLines(2);
    statusLabel_->setTextAlignment(ui::TextAlignment::Center);
    statusLabel_->setAccessibilityIdentifier("mailStatus");
    statusLabel_->setAutoresizingMask(ui::FlexibleWidth);
    view->addSubview(statusLabel_);

    cancelButton_ = ui::Button::create(ui::ButtonType::RoundedRect, graphics::Rect::make(110, 250, 100, 44));
    cancelButton_->setTitle(foundation::localizedString("Cancel"), ui::ControlStateNormal);
    cancelButton_->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin);
    // The button holds the controller only weakly, so it does not keep a closed form alive.
    auto weak = std::weak_ptr<MailComposeViewController>(
        std::static_pointer_cast<MailComposeViewController>(shared_from_this()));
    cancelButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->cancel();
        },
        ui::ControlEventTouchUpInside);
    view->addSubview(cancelButton_);
    setView(view);
}

void MailComposeViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    foundation::assertMainThread();
    // Shown again after something covered it, or cancelled meanwhile: nothing goes (again).
    if (state_ != State::Waiting) return;
    // The message is built from the setters' current values at the moment the form appears.
    MailMessage message;
    message.recipients = recipients_;
    message.subject = subject_;
    message.body = body_;
    message.bodyIsHTML = bodyIsHTML_;
    // The form is kept until xdg-email ends, to tell its delegate how the mail went.
    auto self = std::static_pointer_cast<MailComposeViewController>(shared_from_this());
    // The completion holds the controller strongly, so it lives on after its dismissal until
    // xdg-email exits. A clean exit reports Saved, and any error reports Failed.
    const auto error = MailComposer::handOver(std::move(message), [self](foundation::ErrorPtr error) {
        self->finished(error ? MailComposeResult::Failed : MailComposeResult::Saved, error);
    });
    // When nothing could be started, the completion never runs, so the result is reported here;
    // the form stays open and shows the reason.
    if (error) return finished(MailComposeResult::Failed, error);
    // The message is the mail client's now, and the client may stay open for as long as the user
    // writes: nothing here waits for it.
    state_ = State::HandedOver;
    dismissViewController(true);
}

void MailComposeViewController::cancel() {
    // A tap after the hand-over, or a second tap, changes nothing.
    if (state_ != State::Waiting) return;
    state_ = State::Cancelled;
    if (auto d = mailComposeDelegate())
        d->mailComposeControllerDidFinishWithResult(*this, MailComposeResult::Cancelled, nullptr);
}

void MailComposeViewController::finished(MailComposeResult result, const foundation::ErrorPtr& error) {
    state_ = State::Finished;
    // The check covers a form whose view was never loaded.
    if (statusLabel_)
        statusLabel_->setText(error
                                  ? error->localizedDescription()
                                  : foundation::localizedString("The message is in your mail application."));
    if (auto d = mailComposeDelegate()) d->mailComposeControllerDidFinishWithResult(*this, result, error);
}

}  // namespace services
