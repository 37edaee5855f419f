/*
 * Checks how the launcher reads its command line: a single URL and --home in any order, help and
 * version flags, and the device chosen from --profile or an environment variable. It also checks
 * that the help text names every option and every such variable found in the sources, and that a
 * launch URL reaches the application delegate.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "app/LaunchOptions.h"
#include "platform/ui/controllers/Application.h"

namespace {

TEST(LaunchOptionsTest, CommandLinesAreReadOrRefused) {
    struct Case {
        std::vector<std::string> arguments;
        std::string url, home, error;
    };
    // Each case lists arguments, expected URL, home and error. An empty error means parsing must
    // succeed.
    const std::vector<Case> cases = {
        {{"fb123456789012345://authorize#access_token=x"},
         "fb123456789012345://authorize#access_token=x",
         "",
         ""},
        {{"--home", "/tmp/h", "fb1://x"}, "fb1://x", "/tmp/h", ""},
        {{"fb1://x", "--home", "/tmp/h"}, "fb1://x", "/tmp/h", ""},
        {{}, "", "", ""},
        {{"fb1://x", "fb2://y"}, "", "", "only one URL can be opened: fb2://y"},
        {{"--home"}, "", "", "missing value for --home"},
        {{"--colour", "red"}, "", "", "unknown option --colour"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        std::string error;
        const auto options = LaunchOptions::parse(c.arguments, &error);
        EXPECT_EQ(error, c.error);
        // Any error must come with no options at all, never with partly filled ones.
        ASSERT_EQ(options.has_value(), c.error.empty());
        if (!options) continue;
        EXPECT_EQ(options->url, c.url);
        EXPECT_EQ(options->home, c.home);
    }
}

TEST(LaunchOptionsTest, HelpAndVersionNeedNoValue) {
    for (const std::string flag : {"--help", "-h", "--version"}) {
        SCOPED_TRACE(flag);
        std::string error;
        const auto options = LaunchOptions::parse({flag}, &error);
        ASSERT_TRUE(options) << error;
        // "-h" and "--help" both ask for help; "--version" sets only version.
        EXPECT_EQ(options->help, flag != "--version");
        EXPECT_EQ(options->version, flag == "--version");
    }
}

// --profile and TWINKLENOOK_DEVICE take the same names, the option wins when both are given, and a name
// no device has is refused from either, saying where it came from.
TEST(LaunchOptionsTest, TheDeviceComesFromTheOptionElseTheVariable) {
    struct Case {
        std::vector<std::string> arguments;
        const char* variable;
        graphics::Size screen;
        float scale;
        bool pad;
        std::string error;
    };
    const graphics::Size tallPhone{320, 568}, shortPhone{320, 480}, tablet{768, 1024};
    const std::vector<Case> cases = {
        {{}, nullptr, tallPhone, 2, false, ""},
        {{}, "", tallPhone, 2, false, ""},
        {{}, "tablet", tablet, 2, true, ""},
        {{}, "phone", shortPhone, 2, false, ""},
        {{}, "tall-phone", tallPhone, 2, false, ""},
        {{}, "360x640@3", {360, 640}, 3, false, ""},
        {{"--profile", "tablet"}, nullptr, tablet, 2, true, ""},
        {{"--profile", "phone"}, "tablet", shortPhone, 2, false, ""},
        {{"--profile", "tablet"}, "no-such-device", tablet, 2, true, ""},
        {{"--profile", "400.5x700@1.5"}, nullptr, {400.5f, 700}, 1.5f, false, ""},
        {{"--profile", "tablett"}, nullptr, {}, 0, false, "unknown profile tablett"},
        {{"--profile", ""}, "tablet", {}, 0, false, "unknown profile "},
        {{}, "tablett", {}, 0, false, "unknown profile tablett (from TWINKLENOOK_DEVICE)"},
        {{}, "phone-3.5", {}, 0, false, "unknown profile phone-3.5 (from TWINKLENOOK_DEVICE)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments) +
                     " TWINKLENOOK_DEVICE=" + (c.variable ? c.variable : "(unset)"));
        // A null error pointer is accepted; these arguments are all valid.
        const auto options = LaunchOptions::parse(c.arguments, nullptr);
        ASSERT_TRUE(options);
        std::string error;
        // The variable's value is passed in, with null for unset. Null and "" both give the
        // default 320×568 phone at scale 2. A given --profile wins even over an unknown variable
        // name, while an empty --profile is refused even beside a valid one.
        const auto device = options->deviceProfile(c.variable, &error);
        EXPECT_EQ(error, c.error);
        ASSERT_EQ(device.has_value(), c.error.empty());
        if (!device) continue;
        EXPECT_EQ(device->screenSize, c.screen);
        EXPECT_EQ(device->scale, c.scale);
        EXPECT_EQ(device->isPad(), c.pad);
    }
}

// Only a whole "WxH@S" of positive, finite numbers is a screen; anything else is no device at all,
// never a phone quietly put in its place.
TEST(LaunchOptionsTest, AScreenNamedBySizeMustBeWhole) {
    // Each name is missing a part, has a stray character or space, is zero, negative or not
    // finite, uses another separator, or has the wrong case.
    for (const char* name : {"360x640", "360x640@", "x640@2", "360x@2", "360x640@3x", " 360x640@3", "0x640@2",
                             "360x-640@2", "360x640@0", "infx640@2", "360xnan@2", "360*640@2", "Tablet"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ui::DeviceProfile::named(name));
    }
}

// Whatever the program reads from the environment is found in its sources; the help names each one.
TEST(LaunchOptionsTest, HelpNamesEveryOptionAndEveryVariableTheProgramReads) {
    const std::string help = LaunchOptions::helpText();
    for (const char* option : {"--profile", "--camera", "--home", "--script", "--version", "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    std::set<std::string> variables;
    // Captures any double-quoted name that starts with the prefix and continues in capitals and
    // underscores.
    const std::regex name("\"(TWINKLENOOK_[A-Z_]+)\"");
    for (const char* folder : {"app", "album", "camera", "imaging", "effects", "platform"}) {
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(std::string(TN_SOURCE_DIR) + "/" + folder)) {
            // Only .cpp files outside testing folders count as what the program reads.
            if (entry.path().extension() != ".cpp" ||
                entry.path().string().find("/testing/") != std::string::npos)
                continue;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it)
                variables.insert((*it)[1]);
        }
    }
    // At least ten names must be found; an empty scan, such as a wrong source directory, would
    // otherwise pass the loop below with nothing checked.
    EXPECT_GE(variables.size(), 10u);
    for (const auto& variable : variables) EXPECT_NE(help.find(variable), std::string::npos) << variable;
}

struct URLRecorder : ui::ApplicationDelegate {
    std::vector<std::string> urls;
    // Records the URL and refuses it, so the caller can see the delegate's false passed back.
    bool handleOpenURL(ui::Application&, const std::string& url) override {
        urls.push_back(url);
        return false;
    }
};

TEST(LaunchOptionsTest, AURLGivenAtLaunchReachesTheApplicationDelegate) {
    auto& application = ui::Application::sharedApplication();
    auto recorder = std::make_shared<URLRecorder>();
    application.setDelegate(recorder);

    const auto withURL = LaunchOptions::parse({"fb123://authorize"}, nullptr);
    EXPECT_FALSE(openLaunchURL(application, *withURL)) << "the delegate's answer comes back";
    // With no URL there is nothing to hand over, and the call returns true.
    EXPECT_TRUE(openLaunchURL(application, *LaunchOptions::parse({}, nullptr)));
    EXPECT_EQ(recorder->urls, std::vector<std::string>{"fb123://authorize"});
    // Resets the shared application so this delegate does not carry into other tests.
    application.reset();
}

}  // namespace
