#include "platform/services/MailComposer.h"

#include <gio/gio.h>

namespace services {

namespace {

constexpr const char* kProgram = "xdg-email";

std::string programPath() {
    gchar* found = g_find_program_in_path(kProgram);
    std::string result = found ? found : "";
    g_free(found);
    return result;
}

bool hasMailtoHandler() {
    GAppInfo* handler = g_app_info_get_default_for_uri_scheme("mailto");
    if (!handler) return false;
    g_object_unref(handler);
    return true;
}

foundation::ErrorPtr noMailClient(int code) {
    return foundation::makeError(MailComposer::kErrorDomain, code, MailComposer::kNoMailClientText);
}

}  // namespace

bool MailComposer::canSendMail() {
    return !programPath().empty() && hasMailtoHandler();
}

foundation::ErrorPtr MailComposer::compose(const MailMessage& message) {
    const std::string program = programPath();
    if (program.empty() || !hasMailtoHandler()) return noMailClient(1);

    std::vector<std::string> args{program, "--utf8"};
    if (!message.subject.empty()) args.insert(args.end(), {"--subject", message.subject});
    // xdg-email has no HTML switch; the client gets the text as it is.
    if (!message.body.empty()) args.insert(args.end(), {"--body", message.body});
    for (const auto& attachment : message.attachments) args.insert(args.end(), {"--attach", attachment});
    // Addresses come last; one that starts with a dash would read as an option, so it is left out.
    for (const auto& recipient : message.recipients) {
        if (!recipient.empty() && recipient.front() != '-') args.push_back(recipient);
    }

    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    gint status = 0;
    GError* error = nullptr;
    const gboolean ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr,
                                      nullptr, nullptr, nullptr, &status, &error);
    if (!ran) {
        if (error) g_error_free(error);
        return noMailClient(2);
    }
    if (!g_spawn_check_wait_status(status, nullptr)) {
        // xdg-email exits 3 when no mail client could be found and 4 when the client refused.
        return noMailClient(3);
    }
    return nullptr;
}

}  // namespace services
