/*
 * Keeps one process-wide URL handler behind a mutex, and hands each URL to a copy of it taken
 * under that lock.
 */
#include "platform/foundation/URLOpener.h"

#include <mutex>

#include "platform/foundation/Log.h"

namespace foundation {

namespace {

std::mutex& handlerMutex() {
    static std::mutex mutex;
    return mutex;
}

URLOpenHandler& handler() {
    static URLOpenHandler instance;
    return instance;
}

}  // namespace

bool openURL(const std::string& url) {
    URLOpenHandler current;
    {
        std::lock_guard lock(handlerMutex());
        // The handler is copied under the lock and called after the lock is released. A slow
        // handler therefore blocks no one, and a handler that installs a new one does not
        // deadlock.
        current = handler();
    }
    if (!current) {
        logWarning("url", "nothing on this system opens URLs; not opening " + url);
        return false;
    }
    return current(url);
}

// The parameter is named handler_ so that it does not hide the function handler() used below.
void setOpenURLHandler(URLOpenHandler handler_) {
    std::lock_guard lock(handlerMutex());
    handler() = std::move(handler_);
}

}  // namespace foundation
