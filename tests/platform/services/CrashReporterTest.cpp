#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/foundation/Directories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/testing/TemporaryHome.h"
#include "platform/services/CrashReporter.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kKey = "0123456789abcdef0123456789abcdef01234567";

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The reporter takes over the process's fatal signals for good, so it is only ever started in a child.
// Runs `crash` there after starting it and answers how the child ended.
int statusOfChildThat(const std::function<void()>& crash) {
    const pid_t child = fork();
    if (child == 0) {
        services::CrashReporter::shared().start(kKey, "9.8.7");
        crash();
        _exit(0);  // not reached: the reporter ends the process with the signal
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) ADD_FAILURE() << "no child";
    return status;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The one report of the folder, whole: every line the handler writes, frames after the heading, and
// nothing half written beside it.
void expectOneWholeReport(const fs::path& folder, const char* signal) {
    const auto names = namesIn(folder);
    ASSERT_EQ(names.size(), 1u) << ::testing::PrintToString(names);
    ASSERT_TRUE(names[0].starts_with("crash-") && names[0].ends_with(".txt")) << names[0];
    const std::string report = readFile(folder / names[0]);
    EXPECT_NE(report.find(std::string("signal: ") + signal), std::string::npos) << report;
    EXPECT_NE(report.find("version: 9.8.7"), std::string::npos) << report;
    EXPECT_NE(report.find("time: "), std::string::npos) << report;
    const auto heading = report.find("backtrace:\n");
    ASSERT_NE(heading, std::string::npos) << report;
    EXPECT_GT(report.size(), heading + std::string("backtrace:\n").size() + 4) << report;
    EXPECT_EQ(report.back(), '\n') << report;
    EXPECT_EQ(report.find("0123456789abcdef"), std::string::npos) << "the key never reaches a report";
}

std::string reportFolder() {
    return foundation::Directories::library() + "/CrashReports";
}

TEST(CrashReporterTest, AFatalSignalLeavesOneWholeReportWithoutTheKey) {
    foundation::testing::TemporaryHome home;
    const int status = statusOfChildThat([] { raise(SIGSEGV); });
    ASSERT_TRUE(WIFSIGNALED(status)) << "the signal still ends the process";
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    expectOneWholeReport(reportFolder(), "SIGSEGV (11)");
}

// The first faulting thread writes the report; the others wait for it to end the process rather than
// end it half written with their own signal.
TEST(CrashReporterTest, ThreadsFaultingTogetherLeaveOneWholeReport) {
    foundation::testing::TemporaryHome home;
    const int status = statusOfChildThat([] {
        constexpr int kThreads = 6;
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&ready, i] {
                ready.fetch_add(1);
                while (ready.load() < kThreads) {
                }
                raise(i % 2 ? SIGBUS : SIGSEGV);
            });
        }
        for (auto& thread : threads) thread.join();
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(WTERMSIG(status) == SIGSEGV || WTERMSIG(status) == SIGBUS) << WTERMSIG(status);
    expectOneWholeReport(reportFolder(), "SIG");
}

// Deep enough to overflow any thread's stack; the volatile frame keeps the compiler from making a loop.
volatile int gNeverReached = -1;
int descend(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth == gNeverReached) return 0;
    return descend(depth + 1) + frame[0];
}

TEST(CrashReporterTest, AStackOverflowOnAWorkerThreadIsReported) {
    foundation::testing::TemporaryHome home;
    const int status = statusOfChildThat([] {
        const auto queue = foundation::dispatch::SerialQueue::create("overflow");
        queue->async([] { descend(0); });
        for (;;) pause();
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    expectOneWholeReport(reportFolder(), "SIGSEGV (11)");
}

// A report is cut short when the process is killed while writing it; nothing would ever finish it.
TEST(CrashReporterTest, StartRemovesReportsLeftHalfWrittenByProcessesThatAreGone) {
    foundation::testing::TemporaryHome home;
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);

    fs::create_directories(reportFolder());
    const std::string left = ".crash-" + std::to_string(gone) + ".part";
    const std::string writing = ".crash-" + std::to_string(getpid()) + ".part";  // this process lives
    for (const std::string& name :
         {left, writing, std::string("crash-1-2.txt"), std::string(".crash-x.part")})
        std::ofstream(reportFolder() + "/" + name) << "signal: SIGSEGV";

    const int status = statusOfChildThat([] {});
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(namesIn(reportFolder()), (std::vector<std::string>{writing, ".crash-x.part", "crash-1-2.txt"}));
}

}  // namespace
