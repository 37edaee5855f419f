#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/foundation/AtomicFile.h"
#include "platform/services/ExclusiveFile.h"

namespace fs = std::filesystem;

namespace {

// Stand-ins for what file systems other than this machine's answer.
int gLinkCalls = 0;
// RENAME_NOREPLACE makes the rename fail with EEXIST instead of overwriting a file that holds the
// name.
int realRename(const char* from, const char* to) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}
// Counts its calls, so a case can tell whether the link route was tried.
int realLink(const char* from, const char* to) {
    ++gLinkCalls;
    return ::link(from, to);
}
// vfat and exFAT have no hard links.
int linkRefused(const char*, const char*) {
    ++gLinkCalls;
    errno = EPERM;
    return -1;
}
// Each instantiation sets errno to its own Code, so one template stands for every refusal.
template <int Code>
int renameFails(const char*, const char*) {
    errno = Code;
    return -1;
}

class ExclusiveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX in place, which is why pattern is a writable string.
        std::string pattern = (fs::temp_directory_path() / "tn-exclusive-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        gLinkCalls = 0;
    }
    void TearDown() override { fs::remove_all(root_); }

    std::vector<std::string> namesIn(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root_;
};

TEST_F(ExclusiveFileTest, TakesAFreeNameWhereverTheFileSystemAllowsOneOfTheTwoWays) {
    struct Case {
        const char* name;
        services::NameClaimCalls calls;
        bool linked;
    };
    // "linked" means link was called, not that it worked: in the last case it is tried, refused,
    // and the file is written under a new name instead.
    const Case cases[] = {
        {"no hard links (vfat, exFAT)", {&realRename, &linkRefused}, false},
        {"no rename without replacing (EINVAL)", {&renameFails<EINVAL>, &realLink}, true},
        {"no rename without replacing (ENOSYS)", {&renameFails<ENOSYS>, &realLink}, true},
        {"no rename without replacing (EOPNOTSUPP)", {&renameFails<EOPNOTSUPP>, &realLink}, true},
        // FUSE mounts of memory cards: a copy under a name created exclusively.
        {"neither (vfat or exFAT through FUSE)", {&renameFails<EINVAL>, &linkRefused}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh folder that holds only the earlier photo.
        fs::remove_all(root_);
        fs::create_directories(root_);
        std::ofstream(root_ + "/20130214_093005_123.jpg") << "earlier photo";
        gLinkCalls = 0;

        std::string path;
        ASSERT_EQ(services::writeNewFile(root_, "20130214_093005_123", "jpg", "new photo", &path, c.calls),
                  nullptr);
        // The base name is taken, so "_1" goes before the extension: 20130214_093005_123.jpg
        // becomes 20130214_093005_123_1.jpg.
        EXPECT_EQ(path, root_ + "/20130214_093005_123_1.jpg");
        EXPECT_EQ(*foundation::readFile(path), "new photo");
        EXPECT_EQ(*foundation::readFile(root_ + "/20130214_093005_123.jpg"), "earlier photo");
        EXPECT_EQ(namesIn(root_),
                  (std::vector<std::string>{"20130214_093005_123.jpg", "20130214_093005_123_1.jpg"}))
            << "no temporary file is left behind";
        EXPECT_EQ(gLinkCalls > 0, c.linked);
    }
}

TEST_F(ExclusiveFileTest, OtherFailuresAreReportedAndLeaveNothingBehind) {
    std::string path;
    const auto error =
        services::writeNewFile(root_, "x", "jpg", "data", &path, {&renameFails<EIO>, &realLink});
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code(), EIO);
    // Even on failure, path is set to the name that was tried.
    EXPECT_EQ(path, root_ + "/x.jpg");
    EXPECT_EQ(gLinkCalls, 0) << "only a file system that cannot rename this way falls back to links";
    EXPECT_TRUE(namesIn(root_).empty());
}

}  // namespace
