#include "app/LaunchOptions.h"

#include "platform/ui/controllers/Application.h"

std::optional<LaunchOptions> LaunchOptions::parse(const std::vector<std::string>& arguments,
                                                  std::string* error) {
    LaunchOptions options;
    const auto fail = [&](std::string message) -> std::optional<LaunchOptions> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (!arg.starts_with("-")) {
            if (!options.url.empty()) return fail("only one URL can be opened: " + arg);
            options.url = arg;
            continue;
        }
        if (i + 1 >= arguments.size()) return fail("missing value for " + arg);
        const std::string& value = arguments[++i];
        if (arg == "--profile")
            options.profile = value;
        else if (arg == "--camera")
            options.camera = value;
        else if (arg == "--home")
            options.home = value;
        else if (arg == "--script")
            options.script = value;
        else
            return fail("unknown option " + arg);
    }
    return options;
}

const char* LaunchOptions::usage() {
    return "usage: twinklenook [--profile phone|tall-phone|tablet] [--camera test|DEVICE|FILE] [--home DIR] "
           "[--script FILE] [URL]\n";
}

bool openLaunchURL(ui::Application& application, const LaunchOptions& options) {
    if (options.url.empty()) return true;
    return application.openURL(options.url);
}
