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
        EXPECT_EQ(options->help, flag != "--version");
        EXPECT_EQ(options->version, flag == "--version");
    }
}

// Whatever the program reads from the environment is found in its sources; the help names each one.
TEST(LaunchOptionsTest, HelpNamesEveryOptionAndEveryVariableTheProgramReads) {
    const std::string help = LaunchOptions::helpText();
    for (const char* option : {"--profile", "--camera", "--home", "--script", "--version", "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    std::set<std::string> variables;
    const std::regex name("\"(TWINKLENOOK_[A-Z_]+)\"");
    for (const char* folder : {"app", "album", "camera", "imaging", "effects", "platform"}) {
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(std::string(TN_SOURCE_DIR) + "/" + folder)) {
            if (entry.path().extension() != ".cpp" ||
                entry.path().string().find("/testing/") != std::string::npos)
                continue;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it)
                variables.insert((*it)[1]);
        }
    }
    EXPECT_GE(variables.size(), 10u);
    for (const auto& variable : variables) EXPECT_NE(help.find(variable), std::string::npos) << variable;
}

struct URLRecorder : ui::ApplicationDelegate {
    std::vector<std::string> urls;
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
    EXPECT_TRUE(openLaunchURL(application, *LaunchOptions::parse({}, nullptr)));
    EXPECT_EQ(recorder->urls, std::vector<std::string>{"fb123://authorize"});
    application.reset();
}

}  // namespace
