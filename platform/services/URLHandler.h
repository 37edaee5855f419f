#pragma once

#include <string>

namespace services {

// URLs through the desktop's registry of scheme handlers.
class URLHandler {
public:
    // Whether some application is registered for the URL's scheme ("instagram://" asks for a handler
    // of "instagram").
    static bool canOpenURL(const std::string& url);
    // Launches the scheme's handler on the URL; answers whether it started.
    static bool openURL(const std::string& url);
    // Makes foundation::openURL go through openURL().
    static void install();
};

}  // namespace services
