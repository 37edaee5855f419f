/*
 * Tests device screen checks, store and web links, the version, and locale codes. The screen
 * checks take a DeviceScreen of idiom, height and scale, and fall back to the current device
 * profile when none is given. Links go through the URL opener hook and use the store addresses of
 * the installed build settings. Locale codes come from LC_ALL, then LANG.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "ConfiguredBuild.h"
#include "app/CommonInfo.h"
#include "platform/foundation/URLOpener.h"
#include "platform/ui/core/DeviceProfile.h"

namespace {

TEST(CommonInfoTest, PadAndTallScreenChecks) {
    using Screen = CommonInfo::DeviceScreen;
    struct Case {
        Screen screen;
        bool pad;
        bool tall;
    };
    // An idiom of 1 is a pad and a height of 568 is the tall phone screen. A missing idiom, or an
    // idiom of 2, is not a pad.
    const Case cases[] = {
        {Screen{0, 568, 2}, false, true},
        {Screen{0, 480, 2}, false, false},
        {Screen{1, 1024, 2}, true, false},            // a pad is never the tall phone screen
        {Screen{std::nullopt, 568, 2}, false, true},  // no idiom answer: not a pad
        {Screen{2, 568, 2}, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommonInfo::isIPadFor(c.screen), c.pad);
        EXPECT_EQ(CommonInfo::isIPhone5ScreenFor(c.screen), c.tall);
    }
    // Without a provider the device profile answers.
    ui::DeviceProfile::setCurrent(ui::DeviceProfile::tablet());
    const auto screen = CommonInfo::currentDeviceScreen();
    EXPECT_EQ(screen.userInterfaceIdiom, 1);
    EXPECT_DOUBLE_EQ(screen.mainScreenHeight, 1024);
    // The phone profile is put back, and the argument-free checks then answer for it.
    ui::DeviceProfile::setCurrent(ui::DeviceProfile::phone());
    EXPECT_FALSE(CommonInfo::isIPad());
    EXPECT_TRUE(CommonInfo::isIPhone5Screen());
}

TEST(CommonInfoTest, StoreAndWebLinksGoThroughTheURLHook) {
    // Installs settings with every store address for the length of the test, so review and app
    // pages resolve to the web addresses listed below.
    const app_testing::BuildSettingsStandIn configured(true);
    std::vector<std::string> opened;
    // The hook records each address and reports it opened, so the test sees exactly what would be
    // launched.
    foundation::setOpenURLHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(CommonInfo::openReviewInAppStoreWithAppID("123456789"));
    EXPECT_TRUE(CommonInfo::openAppPageInAppStoreWithAppID("123456789"));
    EXPECT_TRUE(CommonInfo::openInSafari("https://example.org/page"));
    // The store's own scheme has no handler here: its web pages, from the build's settings.
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "https://apps.apple.com/app/id123456789?action=write-review",
                          "https://apps.apple.com/app/id123456789",
                          "https://example.org/page",
                      }));
    // An identifier cannot add query parameters or path steps.
    EXPECT_EQ(CommonInfo::appPageURLForAppID("1&x=/../y"), "https://apps.apple.com/app/id1%26x%3D%2F..%2Fy");
    // No identifier is no page of this application.
    EXPECT_EQ(CommonInfo::reviewURLForAppID(""), "");
    // An empty identifier gives no address, so nothing reaches the hook and the count stays at
    // three.
    EXPECT_FALSE(CommonInfo::openReviewInAppStoreWithAppID(""));
    EXPECT_EQ(opened.size(), 3u);
    // With no hook installed, opening any address is expected to fail.
    foundation::setOpenURLHandler(nullptr);
    EXPECT_FALSE(CommonInfo::openInSafari("https://example.org"));
}

TEST(CommonInfoTest, ABuildWithoutAStoreAddressOpensNoStorePage) {
    // These are the settings as shipped, without store addresses. The review address is empty, and
    // neither store call reaches the hook.
    const app_testing::BuildSettingsStandIn unconfigured(false);
    int opened = 0;
    foundation::setOpenURLHandler([&](const std::string&) { return ++opened, true; });
    EXPECT_EQ(CommonInfo::reviewURLForAppID("123456789"), "");
    EXPECT_FALSE(CommonInfo::openReviewInAppStoreWithAppID("123456789"));
    EXPECT_FALSE(CommonInfo::openAppPageInAppStoreWithAppID("123456789"));
    EXPECT_EQ(opened, 0);
    foundation::setOpenURLHandler(nullptr);
}

TEST(CommonInfoTest, VersionAndLocaleCodes) {
    EXPECT_EQ(CommonInfo::version(), "0.1.0");
    struct Case {
        const char* lcAll;
        const char* lang;
        const char* language;
        const char* country;
    };
    // A non-empty LC_ALL takes precedence over LANG, and its encoding and modifier are dropped.
    // The C locale reports en and US, and a bare language has no country.
    const Case cases[] = {
        {"", "de_DE.UTF-8", "de", "DE"},
        {"pt_BR.UTF-8@x", "de_DE.UTF-8", "pt", "BR"},
        {"", "C", "en", "US"},
        {"", "fr", "fr", ""},
    };
    ::unsetenv("LC_MESSAGES");
    // LC_MESSAGES is cleared beforehand, so only LC_ALL and LANG decide each case.
    for (const auto& c : cases) {
        ::setenv("LC_ALL", c.lcAll, 1);
        ::setenv("LANG", c.lang, 1);
        EXPECT_EQ(CommonInfo::currentDeviceLanguageCode(), c.language) << c.lang;
        EXPECT_EQ(CommonInfo::currentDeviceCountryCode(), c.country) << c.lang;
    }
    ::unsetenv("LC_ALL");
    ::unsetenv("LANG");
}

}  // namespace
