#pragma once

#include <functional>
#include <optional>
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
    // Files among the attachments that were written only for this mail: removed when no client
    // takes the mail, else when the application exits (a client may read them as late as it sends).
    std::vector<std::string> temporaryAttachments;
};

// Opens a new message in the user's mail client through xdg-email, which the user finishes and sends.
class MailComposer {
public:
    using Completion = std::function<void(foundation::ErrorPtr error)>;

    // Whether xdg-email is installed and some application handles mailto: links.
    static bool canSendMail();
    // Starts xdg-email with the message as separate arguments and returns at once, on the main
    // thread: xdg-email may stay until the user quits the mail client, so nothing waits for it.
    // Answers nullptr once the message is handed over, and `ended` follows on the main thread when
    // xdg-email exits, with an error when no client took the message; or answers the error when
    // nothing could be started, and `ended` never runs. xdg-email carries plain text only, so an
    // HTML body goes as readable text with its links kept.
    static foundation::ErrorPtr handOver(MailMessage message, Completion ended);
    // The same on the calling thread (never the main thread), waiting until xdg-email exits.
    static foundation::ErrorPtr compose(const MailMessage& message);

    // The program that takes messages with xdg-email's arguments in place of xdg-email; when set,
    // it alone decides whether mail can be sent. Tests install a recording client; none goes back.
    static void setMailProgram(std::optional<std::string> path);

    static constexpr const char* kErrorDomain = "MailComposer";
    static constexpr const char* kNoMailClientText = "Cannot find available email account.";
    static constexpr const char* kClientFailedText = "The mail application could not open the message.";
};

}  // namespace services
