// twinklenook: the application in a window of a device's size.
//   --profile phone|tall-phone|tablet|WxH@S   the device to show (default tall-phone: 320×568 points at
//                                             scale 2; TWINKLENOOK_DEVICE names it when the option does not)
//   --camera test|DEVICE|FILE           the camera: the test pattern, a /dev/videoN webcam, or a video file
//   --home DIR                          keep the album, caches and settings in DIR
//   --script FILE                       play the steps in FILE, print each, exit non-zero when one fails
//   --version, --help                   print the version or every option and environment variable
//   URL                                 open the URL once launched (the desktop entry passes ours here)
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "album/AlbumManager.h"
#include "app/KeptTextures.h"
#include "app/LaunchOptions.h"
#include "app/SavesInFlight.h"
#include "imaging/GPUPowerfulImageVideoCamera.h"
#include "imaging/SourceManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/CameraDescriptor.h"
#include "platform/services/URLHandler.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/core/DeviceProfile.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/host/PangoTextMeasurer.h"
#include "platform/ui/host/ScriptPlayer.h"
#include "platform/ui/host/WindowHost.h"

namespace {

int usage(const char* message) {
    if (message) std::fprintf(stderr, "twinklenook: %s\n", message);
    std::fputs(LaunchOptions::usage(), stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string parseError;
    const auto parsed = LaunchOptions::parse(std::vector<std::string>(argv + 1, argv + argc), &parseError);
    if (!parsed) return usage(parseError.c_str());
    const LaunchOptions& options = *parsed;
    if (options.help) return std::fputs(LaunchOptions::helpText(), stdout) < 0;
    if (options.version)
        return std::printf("twinklenook %s\n", foundation::Bundle::mainBundle().version().c_str()) < 0;

    std::string profileError;
    const auto device = options.deviceProfile(std::getenv("TWINKLENOOK_DEVICE"), &profileError);
    if (!device) return usage(profileError.c_str());
    const ui::DeviceProfile& profile = *device;
    // Without a display the window would be drawn off screen and never seen; a script may run so on
    // purpose, since it shows what it needs in its screenshots.
    if (std::string error; options.script.empty() && !ui::WindowHost::displayAvailable(&error)) {
        std::fprintf(stderr, "twinklenook: %s\n", error.c_str());
        return 1;
    }
    // Before anything asks where the application's folders are.
    if (!options.home.empty()) setenv("TWINKLENOOK_HOME", options.home.c_str(), 1);
    if (!options.camera.empty()) media::CameraSelection::setOption(options.camera);
    ui::DeviceProfile::setCurrent(profile);

    // Photos a crash cut short left hidden temporary files behind; nothing else would ever remove them.
    AlbumManager::defaultManager()->removeStaleTemporaryFiles();

    std::shared_ptr<ui::ScriptPlayer> script;
    if (!options.script.empty()) {
        std::string error;
        script = ui::ScriptPlayer::load(options.script, &error);
        if (!script) {
            std::fprintf(stderr, "twinklenook: %s\n", error.c_str());
            return 2;
        }
    }

    // Links the application opens (the store, the social page) go to the desktop's browser.
    services::URLHandler::install();
    // Screens size their buttons and labels from their text as they load, during start-up: they must
    // measure with the fonts that draw, not the built-in estimate the window host replaces later.
    ui::PangoTextMeasurer::install();
    // The delegate is made by its class name, as the application loop makes it; its start-up makes
    // the window with the camera screen as its root.
    auto& application = ui::Application::sharedApplication();
    auto delegate = foundation::ClassRegistry::shared().make<ui::ApplicationDelegate>("AppDelegate");
    if (!delegate) {
        std::fprintf(stderr, "twinklenook: no application delegate\n");
        return 1;
    }
    application.setDelegate(std::move(delegate));
    const auto keptTextures = releaseKeptTexturesWhenIdle(foundation::NotificationCenter::defaultCenter());
    application.launch();
    const auto window = application.keyWindow();
    if (!window) {
        std::fprintf(stderr, "twinklenook: the start-up made no window\n");
        return 1;
    }
    std::string error;
    auto host = ui::WindowHost::create(window, profile, "Twinkle Nook", &error);
    if (!host) {
        std::fprintf(stderr, "twinklenook: %s\n", error.c_str());
        // The camera screen already runs; it must go before the process's static objects do.
        window->setRootViewController(nullptr);
        application.setDelegate(nullptr);
        return 1;
    }
    openLaunchURL(application, options);
    host->wait(0);

    int status = 0;
    if (script) {
        // Let the first screen settle before the first step.
        host->wait(0.2);
        status = script->play(*host, std::cout) ? 0 : 1;
    } else {
        host->run();
    }
    // Closed: the photos still on their way to the album are finished, the window still turning.
    SavesInFlight::waitBeforeQuitting([&host](double seconds) { host->wait(seconds); });
    application.terminate();
    // The screen's camera keeps delivering frames to the GL queue until the screen goes away;
    // that must happen before the process's static objects are torn down.
    window->setRootViewController(nullptr);
    application.setDelegate(nullptr);
    // The shared camera outlives the screen; stopped here, no frame of it reaches the GL queue
    // while the process's static objects go.
    SourceManager::defaultManager()->videoCamera()->stopCameraCapture();
    return status;
}
