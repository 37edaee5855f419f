/*
 * Lists the desktop applications registered for a document's MIME type and launches a chosen one
 * on the file. The menu is shown through the current dialog presenter. The menu callback sends the
 * file and then reports the close. menuClosed runs the dismissal delegate call only once per shown
 * menu, and the controller holds itself alive across delegate calls that may release it.
 */
#include "platform/services/DocumentInteractionController.h"

#include <gio/gio.h>

#include "platform/foundation/Log.h"
#include "platform/services/DialogPresenter.h"

namespace services {

namespace {

constexpr const char* kDesktopSuffix = ".desktop";

// The desktop id loses its ".desktop" suffix, so "org.gnome.eog.desktop" becomes "org.gnome.eog".
// When there is no id, the display name is used instead.
std::string identifierOf(GAppInfo* info) {
    const char* id = g_app_info_get_id(info);
    std::string identifier = id ? id : g_app_info_get_name(info);
    const std::string suffix = kDesktopSuffix;
    // The strict size check leaves a bare ".desktop" untouched rather than emptying it.
    if (identifier.size() > suffix.size() && identifier.ends_with(suffix))
        identifier.resize(identifier.size() - suffix.size());
    return identifier;
}

// Runs `visit` over the registry's applications for the type until it answers true.
template <typename Visit>
void forEachApplication(const std::string& mimeType, Visit&& visit) {
    // The list and its references belong to this function and are released after the loop. A
    // visitor that keeps an entry must take its own reference.
    GList* all = g_app_info_get_all_for_type(mimeType.c_str());
    for (GList* item = all; item; item = item->next) {
        if (visit(G_APP_INFO(item->data))) break;
    }
    g_list_free_full(all, g_object_unref);
}

}  // namespace

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::create(std::string path) {
    return std::shared_ptr<DocumentInteractionController>(new DocumentInteractionController(std::move(path)));
}

std::string DocumentInteractionController::url() const {
    gchar* uri = g_filename_to_uri(path_.c_str(), nullptr, nullptr);
    // An empty string when the path cannot be turned into a file URI.
    std::string result = uri ? uri : "";
    g_free(uri);
    return result;
}

std::string DocumentInteractionController::mimeTypeForUTI(const std::string& uti) {
    if (uti == "public.jpeg") return "image/jpeg";
    if (uti == "public.png") return "image/png";
    // The hand-off type is meant for one receiving application only; no general image viewer claims it.
    if (uti == "com.instagram.exclusivegram") return "image/x-instagram-exclusivegram";
    // Anything with a slash is taken as a MIME type already, such as "image/gif". Any other
    // identifier, such as "public.tiff", falls back to octet-stream.
    if (uti.find('/') != std::string::npos) return uti;
    return "application/octet-stream";
}

std::vector<ApplicationInfo> DocumentInteractionController::applications() const {
    std::vector<ApplicationInfo> result;
    forEachApplication(mimeTypeForUTI(uti_), [&](GAppInfo* info) {
        result.push_back({identifierOf(info), g_app_info_get_display_name(info)});
        // Answering false keeps the walk going, so every registered application is listed.
        return false;
    });
    return result;
}

bool DocumentInteractionController::presentOpenInMenu(const std::shared_ptr<ui::View>& anchor,
                                                      bool animated) {
    // The list is captured by value so that a chosen index maps to the button shown, even if the
    // registry changes meanwhile.
    const std::vector<ApplicationInfo> apps = applications();
    if (apps.empty()) return false;
    auto presenter = DialogPresenter::current();
    if (!presenter) {
        foundation::logWarning("open-in",
                               "no dialog presenter is installed; the open-in menu cannot be shown");
        return false;
    }
    Menu menu;
    for (const auto& app : apps) menu.buttonTitles.push_back(app.name);
    menu.cancelButtonTitle = "Cancel";
    // A weak reference, so a menu left open does not keep the controller alive.
    std::weak_ptr<DocumentInteractionController> weak = weak_from_this();
    menu.chosen = [weak, apps](int index) {
        auto self = weak.lock();
        if (!self) return;
        // The sending is told before the menu's end: owners let go of the controller (and stop
        // listening) once its menu has closed, and must still prepare the file for the receiver.
        if (index >= 0 && index < int(apps.size())) self->sendToApplication(apps[size_t(index)].identifier);
        self->menuClosed();
    };
    // Stays false when the presenter declines, so a later choice or dismiss reports no close.
    menuVisible_ = presenter->presentMenu(menu, anchor, animated);
    return menuVisible_;
}

void DocumentInteractionController::dismissMenu(bool animated) {
    // Dismissal is reported through menuClosed, so the delegate hears of it exactly as after a
    // choice.
    if (!menuVisible_) return;
    if (auto presenter = DialogPresenter::current()) presenter->dismissMenu(animated);
    menuClosed();
}

void DocumentInteractionController::menuClosed() {
    // Guards against a second report, for example a presenter's cancel callback arriving after
    // dismissMenu already closed the menu.
    if (!menuVisible_) return;
    menuVisible_ = false;
    // Keep ourselves alive: the delegate usually lets go of us here.
    auto self = shared_from_this();
    if (auto d = delegate()) d->documentInteractionControllerDidDismissOpenInMenu(*this);
}

foundation::ErrorPtr DocumentInteractionController::sendToApplication(const std::string& identifier) {
    GAppInfo* chosen = nullptr;
    // Only an application registered for the document's type may be launched on it.
    forEachApplication(mimeTypeForUTI(uti_), [&](GAppInfo* info) {
        if (identifierOf(info) != identifier) return false;
        // The extra reference outlives the list freed by forEachApplication.
        chosen = G_APP_INFO(g_object_ref(info));
        return true;
    });
    if (!chosen)
        return foundation::makeError("DocumentInteraction", 1,
                                     identifier + " does not open this kind of document");

    // Held across the delegate calls below, which may drop the owner's last reference.
    auto self = shared_from_this();
    if (auto d = delegate()) d->documentInteractionControllerWillBeginSendingToApplication(*this, identifier);

    GFile* file = g_file_new_for_path(path_.c_str());
    GList* files = g_list_append(nullptr, file);
    GError* gerror = nullptr;
    const gboolean launched = g_app_info_launch(chosen, files, nullptr, &gerror);
    g_list_free(files);
    g_object_unref(file);
    g_object_unref(chosen);

    foundation::ErrorPtr error;
    if (!launched) {
        // Without a GError the code is 2; code 1 is the not-registered case above.
        error = foundation::makeError("DocumentInteraction", gerror ? gerror->code : 2,
                                      gerror ? gerror->message : "the application could not be started");
        foundation::logWarning("open-in",
                               "cannot start " + identifier + ": " + error->localizedDescription());
    }
    if (gerror) g_error_free(gerror);
    // Did-end is sent even when the launch failed, so every will-begin is paired.
    if (auto d = delegate()) d->documentInteractionControllerDidEndSendingToApplication(*this, identifier);
    return error;
}

}  // namespace services
