#include "platform/services/MailComposeViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Label.h"

namespace services {

std::shared_ptr<MailComposeViewController> MailComposeViewController::create() {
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
    subject->setText(subject_);
    subject->setNumberOfLines(2);
    subject->setTextAlignment(ui::TextAlignment::Center);
    subject->setFont(ui::Font::boldSystemFont(18));
    subject->setAutoresizingMask(ui::FlexibleWidth);
    view->addSubview(subject);

    spinner_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
    spinner_->setCenter({160, 160});
    spinner_->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin);
    view->addSubview(spinner_);

    statusLabel_ = ui::Label::create(graphics::Rect::make(20, 190, 280, 44));
    statusLabel_->setText(foundation::localizedString("Opening your mail application..."));
    statusLabel_->setNumberOfLines(2);
    statusLabel_->setTextAlignment(ui::TextAlignment::Center);
    statusLabel_->setAccessibilityIdentifier("mailStatus");
    statusLabel_->setAutoresizingMask(ui::FlexibleWidth);
    view->addSubview(statusLabel_);
    setView(view);
}

void MailComposeViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    foundation::assertMainThread();
    // Shown again after something covered it: the message went already.
    if (handedOver_) return;
    handedOver_ = true;
    if (spinner_) spinner_->startAnimating();
    MailMessage message;
    message.recipients = recipients_;
    message.subject = subject_;
    message.body = body_;
    message.bodyIsHTML = bodyIsHTML_;
    auto weak = std::weak_ptr<MailComposeViewController>(
        std::static_pointer_cast<MailComposeViewController>(shared_from_this()));
    MailComposer::composeAsync(std::move(message), [weak](foundation::ErrorPtr error) {
        if (auto self = weak.lock()) self->finished(error);
    });
}

void MailComposeViewController::finished(const foundation::ErrorPtr& error) {
    if (spinner_) spinner_->stopAnimating();
    if (statusLabel_)
        statusLabel_->setText(error
                                  ? error->localizedDescription()
                                  : foundation::localizedString("The message is in your mail application."));
    if (auto d = mailComposeDelegate())
        d->mailComposeControllerDidFinishWithResult(
            *this, error ? MailComposeResult::Failed : MailComposeResult::Saved, error);
}

}  // namespace services
