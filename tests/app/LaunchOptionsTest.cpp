#include <gtest/gtest.h>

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
