/*
 * Turns command-line arguments into LaunchOptions in one pass. --help, -h and --version set flags,
 * any other argument beginning with a dash takes the next argument as its value, and a single
 * argument without a dash is the URL to open. On failure the result is empty and, when the caller
 * asks, a message is written; usage and helpText are fixed texts for the caller to print.
 * deviceProfile then picks the device from --profile or the environment value passed in, and
 * openLaunchURL hands the URL to the application.
 */
#include "app/LaunchOptions.h"

#include "platform/ui/controllers/Application.h"

std::optional<LaunchOptions> LaunchOptions::parse(const std::vector<std::string>& arguments,
                                                  std::string* error) {
    LaunchOptions options;
    // Writes the message only when the caller gave somewhere to put it; the result is always
    // nullopt, so returning fail(...) ends parsing at the first error.
    const auto fail = [&](std::string message) -> std::optional<LaunchOptions> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Flags do not stop parsing, so "--help" followed by a bad option still fails.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--version") {
            options.version = true;
            continue;
        }
        // A lone "-" counts as an option needing a value. A second URL fails, so ["a", "b"] gives
        // "only one URL can be opened: b"; an empty argument leaves the URL empty and so does not
        // count against a later one.
        if (!arg.starts_with("-")) {
            if (!options.url.empty()) return fail("only one URL can be opened: " + arg);
            options.url = arg;
            continue;
        }
        // The value is taken before the name is checked. An unknown option at the end therefore
        // reports a missing value, and a value may itself start with a dash: ["--home", "--help"]
        // sets home to "--help". A repeated option keeps its last value.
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
    return "usage: twinklenook [--profile phone|tall-phone|tablet|WxH@S] [--camera test|DEVICE|FILE] [--home "
           "DIR] "
           "[--script FILE] [--version] [--help] [URL]\n";
}

const char* LaunchOptions::helpText() {
    return "usage: twinklenook [OPTION]... [URL]\n"
           "A camera that shows the live picture through a lens, takes photos and keeps them in an album.\n"
           "\n"
           "Options:\n"
           "  --profile phone|tall-phone|tablet|WxH@S\n"
           "                                     the device the window stands for (default tall-phone): the\n"
           "                                     short or tall phone, the tablet, or a phone whose screen "
           "is\n"
           "                                     W x H points at scale S\n"
           "  --camera test|DEVICE|FILE          the test pattern, a webcam such as /dev/video0, or a video "
           "file\n"
           "  --home DIR                         keep the album, caches and settings in DIR\n"
           "  --script FILE                      play the steps in FILE, print each, exit non-zero when one "
           "fails\n"
           "  --version                          print the version and exit\n"
           "  -h, --help                         print this help and exit\n"
           "  URL                                open the URL once started (the desktop passes ours here)\n"
           "\n"
           "Environment:\n"
           "  TWINKLENOOK_HOME           one folder for the album, caches and settings (as --home)\n"
           "  TWINKLENOOK_CAMERA         the camera, as --camera\n"
           "  TWINKLENOOK_DEVICE         the device profile, as --profile (which wins when both are given)\n"
           "  TWINKLENOOK_DEVICE_MODEL   the hardware model the device checks read\n"
           "  TWINKLENOOK_SENSOR_ROTATION  how far the camera's sensor is turned (0, 90, 180 or 270 "
           "degrees)\n"
           "  TWINKLENOOK_MOTION         \"simulated\" turns the device with the keyboard instead of the\n"
           "                             accelerometer\n"
           "  TWINKLENOOK_IIO_ROOT       where the accelerometer is looked for (default "
           "/sys/bus/iio/devices)\n"
           "  TWINKLENOOK_FACE_MODEL     the face landmark model file\n"
           "  TWINKLENOOK_RESOURCES      the folder of the application's resources\n"
           "  TWINKLENOOK_LOCALEDIR      the folder of the translations\n"
           "  TWINKLENOOK_DEBUG          print debug lines\n"
           "  TWINKLENOOK_THREAD_CHECKS  check which thread runs what, as debug builds do\n"
           "  TWINKLENOOK_SECRETS_FILE   a JSON file of service keys, kept outside the repository\n"
           "  TWINKLENOOK_<SETTING>      overrides a build setting (storeIdentifier: "
           "TWINKLENOOK_STORE_IDENTIFIER)\n";
}

std::optional<ui::DeviceProfile> LaunchOptions::deviceProfile(const char* deviceVariable,
                                                              std::string* error) const {
    // An empty variable is one not set, as the shells' "VAR= program" means it.
    const bool fromVariable = !profile && deviceVariable && *deviceVariable;
    // With neither source given, the phone profile is used.
    if (!profile && !fromVariable) return ui::DeviceProfile::phone();
    // --profile wins over the variable: with --profile tablet and the variable set to phone,
    // "tablet" is looked up, and the error mentions TWINKLENOOK_DEVICE only when the name came
    // from it.
    const std::string name = profile ? *profile : deviceVariable;
    auto device = ui::DeviceProfile::named(name);
    // An unknown name returns nullopt whether or not the caller asked for the message.
    if (!device && error)
        *error = "unknown profile " + name + (fromVariable ? " (from TWINKLENOOK_DEVICE)" : "");
    return device;
}

bool openLaunchURL(ui::Application& application, const LaunchOptions& options) {
    // With no URL there is nothing to open, which counts as success; otherwise the result is what
    // openURL reports.
    if (options.url.empty()) return true;
    return application.openURL(options.url);
}
