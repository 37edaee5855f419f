#include "platform/services/MailComposer.h"

#include <gio/gio.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/foundation/Dispatch.h"
#include "platform/services/HtmlPlainText.h"

namespace services {

namespace {

constexpr const char* kProgram = "xdg-email";

std::mutex& stateMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<std::string>& programOverride() {
    static std::optional<std::string> path;
    return path;
}

// Attachments written for mails that a client took: a client may read them as late as it sends,
// so they go when the process ends.
class LeftoverAttachments {
public:
    static LeftoverAttachments& shared() {
        static LeftoverAttachments instance;
        return instance;
    }
    void add(const std::vector<std::string>& paths) {
        std::lock_guard lock(mutex_);
        paths_.insert(paths.begin(), paths.end());
    }
    ~LeftoverAttachments() {
        std::error_code ignored;
        for (const auto& path : paths_) std::filesystem::remove(path, ignored);
    }

private:
    std::mutex mutex_;
    std::set<std::string> paths_;
};

std::string programPath() {
    {
        std::lock_guard lock(stateMutex());
        if (programOverride()) return *programOverride();
    }
    gchar* found = g_find_program_in_path(kProgram);
    std::string result = found ? found : "";
    g_free(found);
    return result;
}

bool hasMailtoHandler() {
    {
        std::lock_guard lock(stateMutex());
        if (programOverride()) return true;
    }
    GAppInfo* handler = g_app_info_get_default_for_uri_scheme("mailto");
    if (!handler) return false;
    g_object_unref(handler);
    return true;
}

// The program to hand a mail to, or "" when no mail can be sent.
std::string usableProgram() {
    std::string program = programPath();
    if (program.empty() || ::access(program.c_str(), X_OK) != 0 || !hasMailtoHandler()) return {};
    return program;
}

foundation::ErrorPtr mailError(int code, const char* text) {
    return foundation::makeError(MailComposer::kErrorDomain, code, text);
}

void removeFiles(const std::vector<std::string>& paths) {
    std::error_code ignored;
    for (const auto& path : paths) std::filesystem::remove(path, ignored);
}

}  // namespace

bool MailComposer::canSendMail() {
    return !usableProgram().empty();
}

void MailComposer::setMailProgram(std::optional<std::string> path) {
    std::lock_guard lock(stateMutex());
    programOverride() = std::move(path);
}

foundation::ErrorPtr MailComposer::compose(const MailMessage& message) {
    // Whatever happens below, the files written for this mail must not outlive it for long.
    LeftoverAttachments::shared().add(message.temporaryAttachments);
    const std::string program = usableProgram();
    if (program.empty()) {
        removeFiles(message.temporaryAttachments);
        return mailError(1, kNoMailClientText);
    }

    std::vector<std::string> args{program, "--utf8"};
    if (!message.subject.empty()) args.insert(args.end(), {"--subject", message.subject});
    const std::string body = message.bodyIsHTML ? plainTextFromHtml(message.body) : message.body;
    if (!body.empty()) args.insert(args.end(), {"--body", body});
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
        removeFiles(message.temporaryAttachments);
        return mailError(2, kNoMailClientText);
    }
    if (!g_spawn_check_wait_status(status, nullptr)) {
        // xdg-email exits 3 when no mail client could be found and 4 when the client refused.
        removeFiles(message.temporaryAttachments);
        return mailError(3, kClientFailedText);
    }
    return nullptr;
}

void MailComposer::composeAsync(MailMessage message, Completion completion) {
    foundation::dispatch::globalQueue().async(
        [message = std::move(message), completion = std::move(completion)]() mutable {
            auto error = compose(message);
            foundation::dispatch::mainQueue().async(
                [completion = std::move(completion), error = std::move(error)] {
                    if (completion) completion(error);
                });
        });
}

}  // namespace services
