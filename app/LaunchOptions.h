#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/core/DeviceProfile.h"

namespace ui {
class Application;
}

// What the command line asks of the application:
// the options and environment variables that helpText() lists. A URL is what the desktop passes when it
// opens one of ours (the sharing kit's login callback).
struct LaunchOptions {
    std::optional<std::string> profile;  // as --profile names it, when given
    std::string camera;
    std::string home;
    std::string script;
    std::string url;
    bool help = false;
    bool version = false;

    // The options, or nothing and *error for a command line that makes no sense.
    static std::optional<LaunchOptions> parse(const std::vector<std::string>& arguments, std::string* error);
    // One line for a command line that was refused.
    static const char* usage();
    // What --help prints: every option and every environment variable the program reads.
    static const char* helpText();

    // The device the window stands for: the one --profile names, else the one `deviceVariable` (the
    // value of TWINKLENOOK_DEVICE, nullptr when unset) names, else the tall phone. Both take the same
    // names; nothing and *error for a name no device has.
    std::optional<ui::DeviceProfile> deviceProfile(const char* deviceVariable, std::string* error) const;
};

// Hands the URL given at launch, if any, to the application's open-URL path, the one another program's
// request would take; answers the delegate's answer (true when there is no URL).
bool openLaunchURL(ui::Application& application, const LaunchOptions& options);
