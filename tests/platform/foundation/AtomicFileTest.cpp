#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/testing/TemporaryHome.h"

namespace {

// Every umask call of this test program comes through here, so a test can tell whether the writer ever
// changed the process's mask, even for an instant that no other thread happened to see.
std::atomic<int> gMaskChanges{0};

}  // namespace

extern "C" mode_t umask(mode_t mask) noexcept {
    const auto previous = static_cast<mode_t>(::syscall(SYS_umask, mask));
    if (previous != mask) gMaskChanges.fetch_add(1);
    return previous;
}

namespace foundation {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override { previousMask_ = ::umask(027); }
    void TearDown() override { ::umask(previousMask_); }

    static mode_t modeOf(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }

    testing::TemporaryHome home_;
    mode_t previousMask_ = 022;
};

// Photos are written from the four-wide thumbnail queue and the camera at once: a writer that read the
// mask by setting it could leave the whole process creating world-writable files.
TEST_F(AtomicFileTest, WritersOnManyThreadsNeverTouchTheProcessMaskAndHonourIt) {
    gMaskChanges = 0;
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([this, t] {
            for (int i = 0; i < 20; ++i) {
                const std::string folder = home_.path() + "/w" + std::to_string(t) + "/f" + std::to_string(i);
                ASSERT_EQ(writeFileAtomically(folder + "/photo.jpg", "bytes"), nullptr);
            }
        });
    }
    for (auto& writer : writers) writer.join();

    EXPECT_EQ(gMaskChanges.load(), 0);
    EXPECT_EQ(::umask(027), 027u);
    for (int t = 0; t < 4; ++t) {
        const std::string folder = home_.path() + "/w" + std::to_string(t) + "/f7";
        EXPECT_EQ(modeOf(folder), 0750u);
        EXPECT_EQ(modeOf(folder + "/photo.jpg"), 0640u);
        EXPECT_EQ(*readFile(folder + "/photo.jpg"), "bytes");
    }

    std::string temporary;
    ASSERT_EQ(writeTemporaryFile(home_.path(), ".x.", "data", &temporary), nullptr);
    EXPECT_EQ(modeOf(temporary), 0640u);
    EXPECT_EQ(fs::path(temporary).parent_path(), fs::path(home_.path()));
    EXPECT_EQ(fs::path(temporary).filename().string().rfind(".x.", 0), 0u);
    EXPECT_EQ(gMaskChanges.load(), 0);
}

}  // namespace
}  // namespace foundation
