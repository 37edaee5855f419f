/*
 * Answers and opens URLs through GIO's default application for each scheme. A helper pulls the
 * scheme out of the URL, canOpenURL asks whether a handler is registered for it, and openURL
 * launches that handler and logs why when it cannot. install routes foundation's open-URL hook to
 * openURL.
 */
#include "platform/services/URLHandler.h"

#include <gio/gio.h>

#include "platform/foundation/Log.h"
#include "platform/foundation/URLOpener.h"

namespace services {

namespace {

std::string schemeOf(const std::string& url) {
    gchar* scheme = g_uri_parse_scheme(url.c_str());
    // A string with no valid scheme ("example.com") gives null, which becomes an empty string that
    // both callers refuse.
    std::string result = scheme ? scheme : "";
    g_free(scheme);
    return result;
}

}  // namespace

bool URLHandler::canOpenURL(const std::string& url) {
    const std::string scheme = schemeOf(url);
    if (scheme.empty()) return false;
    GAppInfo* handler = g_app_info_get_default_for_uri_scheme(scheme.c_str());
    if (!handler) return false;
    // The lookup returns a reference; only its presence matters, so it is released at once.
    g_object_unref(handler);
    return true;
}

bool URLHandler::openURL(const std::string& url) {
    if (schemeOf(url).empty()) return false;
    GError* error = nullptr;
    // The URL goes to the handler as one argument; no shell ever sees it.
    const gboolean launched = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error);
    if (!launched) {
        foundation::logWarning("url",
                               std::string("cannot open a URL: ") + (error ? error->message : "no handler"));
        if (error) g_error_free(error);
    }
    return launched;
}

void URLHandler::install() {
    foundation::setOpenURLHandler([](const std::string& url) { return openURL(url); });
}

}  // namespace services
