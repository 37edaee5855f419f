#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Error.h"

namespace services {

// A message for the user's mail client.
struct MailMessage {
    std::vector<std::string> recipients;
    std::string subject;
    std::string body;
    bool bodyIsHTML = false;
    std::vector<std::string> attachments;  // full paths
};

// Opens a new message in the user's mail client through xdg-email, which the user finishes and sends.
class MailComposer {
public:
    // Whether xdg-email is installed and some application handles mailto: links.
    static bool canSendMail();
    // Runs xdg-email with the message as separate arguments and waits for it to hand the message over;
    // an error says why no mail client took it.
    static foundation::ErrorPtr compose(const MailMessage& message);

    static constexpr const char* kErrorDomain = "MailComposer";
    static constexpr const char* kNoMailClientText = "Cannot find available email account.";
};

}  // namespace services
