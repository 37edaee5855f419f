#include "platform/services/MailComposer.h"

#include <gio/gio.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>

#include "platform/foundation/ThreadChecks.h"
#include "platform/services/GLibMainContextPump.h"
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

namespace {

// The program and its arguments for the message.
std::vector<std::string> commandLine(const std::string& program, const MailMessage& message) {
    std::vector<std::string> args{program, "--utf8"};
    if (!message.subject.empty()) args.insert(args.end(), {"--subject", message.subject});
    const std::string body = message.bodyIsHTML ? plainTextFromHtml(message.body) : message.body;
    if (!body.empty()) args.insert(args.end(), {"--body", body});
    for (const auto& attachment : message.attachments) args.insert(args.end(), {"--attach", attachment});
    // Addresses come last; one that starts with a dash would read as an option, so it is left out.
    for (const auto& recipient : message.recipients) {
        if (!recipient.empty() && recipient.front() != '-') args.push_back(recipient);
    }
    return args;
}

std::vector<char*> argvOf(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return argv;
}

// How xdg-email's exit reads: it exits 3 when no mail client could be found and 4 when the client
// refused. A failed mail takes its own attachments with it.
foundation::ErrorPtr endedWith(gint status, const MailMessage& message) {
    if (g_spawn_check_wait_status(status, nullptr)) return nullptr;
    removeFiles(message.temporaryAttachments);
    return mailError(3, MailComposer::kClientFailedText);
}

// A mail handed over, until its xdg-email exits.
struct HandedOver {
    MailMessage message;
    MailComposer::Completion ended;
};

void handOverEnded(GPid pid, gint status, gpointer data) {
    std::unique_ptr<HandedOver> mail(static_cast<HandedOver*>(data));
    g_spawn_close_pid(pid);
    auto error = endedWith(status, mail->message);
    if (mail->ended) mail->ended(std::move(error));
}

}  // namespace

namespace {

// Starts xdg-email on the message through `spawn` (argv, GError**) and answers why no client could be
// asked, or nullptr once the program runs.
template <typename Spawn>
foundation::ErrorPtr startMail(const MailMessage& message, Spawn&& spawn) {
    // Whatever happens below, the files written for this mail must not outlive it for long.
    LeftoverAttachments::shared().add(message.temporaryAttachments);
    const std::string program = usableProgram();
    if (program.empty()) {
        removeFiles(message.temporaryAttachments);
        return mailError(1, MailComposer::kNoMailClientText);
    }
    auto args = commandLine(program, message);
    auto argv = argvOf(args);
    GError* error = nullptr;
    if (!spawn(argv.data(), &error)) {
        if (error) g_error_free(error);
        removeFiles(message.temporaryAttachments);
        return mailError(2, MailComposer::kNoMailClientText);
    }
    return nullptr;
}

}  // namespace

foundation::ErrorPtr MailComposer::compose(const MailMessage& message) {
    gint status = 0;
    if (auto error = startMail(message, [&](char** argv, GError** spawnError) {
            return g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr, nullptr,
                                nullptr, &status, spawnError);
        }))
        return error;
    return endedWith(status, message);
}

foundation::ErrorPtr MailComposer::handOver(MailMessage message, Completion ended) {
    foundation::assertMainThread();
    GPid pid = 0;
    const auto flags = GSpawnFlags(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL);
    if (auto error = startMail(message, [&](char** argv, GError** spawnError) {
            return g_spawn_async(nullptr, argv, nullptr, flags, nullptr, nullptr, &pid, spawnError);
        }))
        return error;
    // The child's end arrives through GLib's main context, which runs between our own main-thread work.
    GLibMainContextPump::start();
    g_child_watch_add(pid, handOverEnded, new HandedOver{std::move(message), std::move(ended)});
    GLibMainContextPump::kick();
    return nullptr;
}

}  // namespace services
