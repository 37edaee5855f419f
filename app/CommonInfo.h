#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class ViewController;
}
namespace services {
class MailComposeViewControllerDelegate;
}

// Device and screen checks, the bundle version, locale codes, the store and web links, and the
// mail form.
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

    // Open through foundation::openURL; answer whether something took the URL. The store's own link
    // scheme has no handler here, so the store links open the store's web pages for the application
    // (build settings storeReviewURL and storeAppPageURL, "%@" standing for the identifier).
    static bool openInSafari(const std::string& url);
    static bool openReviewInAppStoreWithAppID(const std::string& appID);
    static bool openAppPageInAppStoreWithAppID(const std::string& appID);
    static std::string reviewURLForAppID(const std::string& appID);
    static std::string appPageURLForAppID(const std::string& appID);
    // Letters, digits and -._~ stay, everything else is %XX: text that goes into a path or query
    // cannot add parameters or path steps.
    static std::string percentEscaped(const std::string& text);

    // Shows the mail form on `presentOn` (on a later turn of the main queue), or, when no mail
    // client is there, the alert "Cannot find available email account.".
    static void openEmailTo(const std::optional<std::string>& recipient, const std::string& subject,
                            const std::optional<std::string>& body, bool isHTML,
                            const std::shared_ptr<ui::ViewController>& presentOn,
                            std::weak_ptr<services::MailComposeViewControllerDelegate> delegate);
};
