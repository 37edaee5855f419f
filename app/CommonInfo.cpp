/*
 * Answers device and screen questions, locale codes and the bundle version, builds store links
 * from build-settings patterns, and shows the mail form. Screen checks read a DeviceScreen from an
 * installed provider, held behind a mutex, or else from the device profile. isIPad and
 * isIPhone5Screen keep their first answer for the process. Store links pass the escaped identifier
 * through storeURL, and openStorePage refuses an empty one.
 */
#include "app/CommonInfo.h"

#include <cctype>
#include <cstdlib>
#include <mutex>

#include "app/BuildSettings.h"
#include "app/MainQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLOpener.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/core/DeviceProfile.h"

namespace {

// The value DeviceScreen::userInterfaceIdiom uses for a pad.
constexpr int kPadIdiom = 1;

std::mutex& providerMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<CommonInfo::DeviceScreen()>& provider() {
    static std::function<CommonInfo::DeviceScreen()> instance;
    return instance;
}

// The store page of the build's address for the identifier, or "" when the build names no address
// or no identifier: a page without its identifier is no page of this application.
std::string storeURL(const std::string& setting, const std::string& appID) {
    const std::string pattern = BuildSettings::shared()->value(setting);
    if (pattern.empty() || appID.empty()) return {};
    // With a pattern ".../id%@" and identifier "123", this gives ".../id123".
    return foundation::format(pattern, CommonInfo::percentEscaped(appID));
}

}  // namespace

std::string CommonInfo::percentEscaped(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        // Each other byte, read unsigned, becomes two uppercase hex digits: "a b/c" gives
        // "a%20b%2Fc", and the UTF-8 bytes C3 A9 give "%C3%A9".
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

namespace {

// "de_DE.UTF-8@euro" -> language "de", country "DE"; the C locale reads as en_US.
std::pair<std::string, std::string> localeCodes() {
    std::string name;
    // The first set, non-empty variable wins, in this order.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            name = value;
            break;
        }
    }
    // Everything from the first "." or "@" on is dropped.
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return {"en", "US"};
    const size_t separator = name.find_first_of("_-");
    // "pt-BR" gives "pt" and "BR"; "de" gives "de" and an empty country.
    if (separator == std::string::npos) return {name, ""};
    return {name.substr(0, separator), name.substr(separator + 1)};
}

}  // namespace

void CommonInfo::setDeviceScreenProvider(std::function<DeviceScreen()> screenProvider) {
    std::lock_guard lock(providerMutex());
    provider() = std::move(screenProvider);
}

CommonInfo::DeviceScreen CommonInfo::currentDeviceScreen() {
    std::function<DeviceScreen()> ask;
    {
        std::lock_guard lock(providerMutex());
        // The provider is copied under the lock and called after it is released, so a provider may
        // itself call setDeviceScreenProvider without deadlocking.
        ask = provider();
    }
    if (ask) return ask();
    const ui::DeviceProfile profile = ui::DeviceProfile::current();
    // The fallback always reports an idiom, so it is never empty here.
    return DeviceScreen{static_cast<int>(profile.idiom), profile.screenSize.height, profile.scale};
}

bool CommonInfo::isIPadFor(const DeviceScreen& screen) {
    return screen.userInterfaceIdiom.has_value() && *screen.userInterfaceIdiom == kPadIdiom;
}

bool CommonInfo::isIPhone5ScreenFor(const DeviceScreen& screen) {
    return !isIPadFor(screen) && screen.mainScreenHeight > 480;
}

bool CommonInfo::isIPad() {
    // Cached at the first call: a provider installed afterwards no longer changes this answer.
    static const bool answer = isIPadFor(currentDeviceScreen());
    return answer;
}

bool CommonInfo::isIPhone5Screen() {
    // Height 568 gives true and 480 gives false. The pad check is the cached one, but the height
    // is read once here.
    static const bool answer = !isIPad() && currentDeviceScreen().mainScreenHeight > 480;
    return answer;
}

float CommonInfo::mainScreenScale() {
    // Asked anew at every call.
    return currentDeviceScreen().mainScreenScale;
}

std::string CommonInfo::version() {
    return foundation::Bundle::mainBundle().version();
}

std::string CommonInfo::currentDeviceLanguageCode() {
    return localeCodes().first;
}

std::string CommonInfo::currentDeviceCountryCode() {
    return localeCodes().second;
}

bool CommonInfo::openInSafari(const std::string& url) {
    return foundation::openURL(url);
}

std::string CommonInfo::reviewURLForAppID(const std::string& appID) {
    return storeURL("storeReviewURL", appID);
}

std::string CommonInfo::appPageURLForAppID(const std::string& appID) {
    return storeURL("storeAppPageURL", appID);
}

namespace {

bool openStorePage(const std::string& url) {
    if (url.empty()) {
        // An empty URL means storeURL found no pattern or no identifier.
        foundation::logWarning("store", "the build names no store page; nothing to open");
        return false;
    }
    return foundation::openURL(url);
}

}  // namespace

bool CommonInfo::openReviewInAppStoreWithAppID(const std::string& appID) {
    return openStorePage(reviewURLForAppID(appID));
}

bool CommonInfo::openAppPageInAppStoreWithAppID(const std::string& appID) {
    return openStorePage(appPageURLForAppID(appID));
}

void CommonInfo::openEmailTo(const std::optional<std::string>& recipient, const std::string& subject,
                             const std::optional<std::string>& body, bool isHTML,
                             const std::shared_ptr<ui::ViewController>& presentOn,
                             std::weak_ptr<services::MailComposeViewControllerDelegate> delegate) {
    // Mail availability is checked on the calling thread; only the alert waits for the main queue.
    if (!services::MailComposeViewController::canSendMail()) {
        runAsynchronouslyOnMainQueue([] {
            ui::AlertView::create(foundation::localizedString("Error"),
                                  foundation::localizedString("Cannot find available email account."), {},
                                  foundation::localizedString("OK"))
                ->show();
        });
        return;
    }
    // Everything is copied into the closure, so presentOn stays alive until that turn runs. The
    // delegate stays weak, and nothing is presented when presentOn is null.
    runAsynchronouslyOnMainQueue([recipient, subject, body, isHTML, presentOn, delegate] {
        auto composer = services::MailComposeViewController::create();
        composer->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
        composer->setMailComposeDelegate(delegate);
        if (recipient) composer->setToRecipients({*recipient});
        composer->setSubject(subject);
        if (body) composer->setMessageBody(*body, isHTML);
        composer->setModalTransitionStyle(ui::ModalTransitionStyle::CoverVertical);
        if (presentOn) presentOn->presentViewController(composer, true);
    });
}
