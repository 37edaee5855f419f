#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/foundation/testing/TemporaryHome.h"
#include "platform/services/CrashReporter.h"

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The reporter takes over the process's fatal signals for good, so it is only ever started in a child.
TEST(CrashReporterTest, AFatalSignalLeavesOneWholeReportWithoutTheKey) {
    foundation::testing::TemporaryHome home;
    const std::string key = "0123456789abcdef0123456789abcdef01234567";

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        services::CrashReporter::shared().start(key, "9.8.7");
        raise(SIGSEGV);
        _exit(0);  // not reached: the reporter ends the process with the signal
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the signal still ends the process";
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    std::vector<std::filesystem::path> reports;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path()))
        if (entry.path().filename().string().starts_with("crash-")) reports.push_back(entry.path());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].parent_path().filename(), "CrashReports");
    const std::string report = readFile(reports[0]);
    EXPECT_NE(report.find("signal: SIGSEGV (11)"), std::string::npos) << report;
    EXPECT_NE(report.find("version: 9.8.7"), std::string::npos);
    EXPECT_NE(report.find("time: "), std::string::npos);
    // At least one frame follows the heading.
    const auto heading = report.find("backtrace:\n");
    ASSERT_NE(heading, std::string::npos);
    EXPECT_GT(report.size(), heading + std::string("backtrace:\n").size() + 4);
    EXPECT_EQ(report.find(key), std::string::npos);
    EXPECT_EQ(report.find("0123456789abcdef"), std::string::npos);
    for (const auto& entry : std::filesystem::directory_iterator(reports[0].parent_path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << "no partial report left";
}

}  // namespace
