#pragma once

#include <functional>
#include <optional>
#include <string>

// Device and screen checks, the bundle version, locale codes and the store and web links.
// The mail form is not here: it comes with the mail composer of the services layer.
class CommonInfo {
public:
    // What the checks read about the device. Without a provider installed they come from the
    // device profile (ui::DeviceProfile::current()); tests may install their own.
    struct DeviceScreen {
        // The user-interface idiom (0 phone, 1 pad), or nothing when the device cannot tell.
        std::optional<int> userInterfaceIdiom = 0;
        double mainScreenHeight = 568;
        float mainScreenScale = 2;
    };
    static void setDeviceScreenProvider(std::function<DeviceScreen()> provider);
    static DeviceScreen currentDeviceScreen();

    // Computed once per process.
    static bool isIPad();
    static bool isIPhone5Screen();
    static bool isIPadFor(const DeviceScreen& screen);
    static bool isIPhone5ScreenFor(const DeviceScreen& screen);
    static float mainScreenScale();

    static std::string version();
    static std::string currentDeviceLanguageCode();
    static std::string currentDeviceCountryCode();

    // Open through foundation::openURL; answer whether something took the URL.
    static bool openInSafari(const std::string& url);
    static bool openReviewInAppStoreWithAppID(const std::string& appID);
    static bool openAppPageInAppStoreWithAppID(const std::string& appID);
    static std::string reviewURLForAppID(const std::string& appID);
    static std::string appPageURLForAppID(const std::string& appID);
};
