#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CommonFilePath.h"
#include "platform/foundation/testing/TemporaryHome.h"

namespace {

namespace fs = std::filesystem;

// The name whose attributes cannot be read, as for an entry removed between the read of its folder and
// the look at it; none when null. Other threads of the process may be asking for attributes meanwhile.
std::atomic<const char*> gUnreadableName{nullptr};

// For the length of a scope, the attributes of entries of that name cannot be read.
class UnreadableAttributes {
public:
    explicit UnreadableAttributes(const char* name) { gUnreadableName.store(name); }
    ~UnreadableAttributes() { gUnreadableName.store(nullptr); }
    UnreadableAttributes(const UnreadableAttributes&) = delete;
    UnreadableAttributes& operator=(const UnreadableAttributes&) = delete;
};

}  // namespace

// The listing reads each entry's attributes relative to its open folder: this stands in for the
// system's call, failing it for the unreadable name and passing every other call on.
extern "C" int fstatat(int folder, const char* name, struct stat* info, int flags) {
    const char* unreadable = gUnreadableName.load();
    if (unreadable && std::strcmp(unreadable, name) == 0) {
        errno = ENOENT;
        return -1;
    }
    using Call = int (*)(int, const char*, struct stat*, int);
    static const auto system = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, "fstatat"));
    return system(folder, name, info, flags);
}

namespace {

class CommonFilePathTest : public ::testing::Test {
protected:
    std::string write(const std::string& relative, size_t bytes, long modified = 0) const {
        const std::string path = root_ + "/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << std::string(bytes, 'x');
        if (modified) {
            const timespec times[2] = {{modified, 0}, {modified, 0}};
            ::utimensat(AT_FDCWD, path.c_str(), times, 0);
        }
        return path;
    }
    const foundation::testing::TemporaryHome home_{"tn-common"};
    const std::string root_ = home_.path();
};

TEST_F(CommonFilePathTest, ByteCountsAsText) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 Bytes"},      {1024, "1024 Bytes"},       {1025, "1.0 KB"},    {10240, "10.0 KB"},
        {10241, "10 KB"},    {1048576, "1024 KB"},       {1048577, "1.0 MB"}, {10485760, "10.0 MB"},
        {10485761, "10 MB"}, {5368709120ull, "5120 MB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(CommonFilePath::formattedStringWithBytes(bytes), text) << bytes;
}

TEST_F(CommonFilePathTest, ListingIsNewestFirst) {
    write("album/b.jpg", 1, 1000);
    write("album/c.jpg", 1, 3000);
    write("album/a.jpg", 1, 2000);
    const auto listing = CommonFilePath::contentsSortedByModDate(root_ + "/album");
    ASSERT_TRUE(listing.has_value());
    ASSERT_EQ(listing->size(), 3u);
    EXPECT_EQ((*listing)[0].path, "c.jpg");
    EXPECT_EQ((*listing)[1].path, "a.jpg");
    EXPECT_EQ((*listing)[2].path, "b.jpg");
    EXPECT_DOUBLE_EQ((*listing)[0].lastModDate, 3000);
}

TEST_F(CommonFilePathTest, AnUnreadableEntryIsLeftOutAndTheRestListed) {
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg"})
        write(std::string("album/") + name, 1, 1000 + (name[0] - '0'));
    const UnreadableAttributes unreadable("2.jpg");
    const auto listing = CommonFilePath::contentsSortedByModDate(root_ + "/album");
    ASSERT_TRUE(listing.has_value());
    std::vector<std::string> names;
    for (const auto& entry : *listing) names.push_back(entry.path);
    EXPECT_EQ(names, (std::vector<std::string>{"4.jpg", "3.jpg", "1.jpg"}));
}

TEST_F(CommonFilePathTest, ListingAnswersNoneForWhatIsNotAFolderAndEmptyForAnEmptyOne) {
    const std::string file = write("file.jpg", 3);
    EXPECT_EQ(CommonFilePath::contentsSortedByModDate(file), std::nullopt);
    EXPECT_EQ(CommonFilePath::contentsSortedByModDate(root_ + "/missing"), std::nullopt);
    fs::create_directories(root_ + "/empty");
    const auto empty = CommonFilePath::contentsSortedByModDate(root_ + "/empty");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    // A dangling link is still an entry: its own attributes are read, not its target's.
    fs::create_symlink(root_ + "/nowhere", root_ + "/empty/link");
    EXPECT_EQ(CommonFilePath::contentsSortedByModDate(root_ + "/empty")->size(), 1u);
}

TEST_F(CommonFilePathTest, DirectorySizeAddsEverythingBelowIncludingFolders) {
    write("cache/_thumb/a", 100);
    write("cache/_thumb/b", 20);
    write("cache/c", 3);
    fs::create_symlink(root_ + "/cache/c", root_ + "/cache/link");  // counted with its target's size
    std::uint64_t folders = 0;
    for (const char* folder : {"/cache/_thumb"}) {
        struct stat info {};
        ::stat((root_ + folder).c_str(), &info);
        folders += info.st_size;
    }
    EXPECT_EQ(CommonFilePath::directorySize(root_ + "/cache"), 100u + 20u + 3u + 3u + folders);
    EXPECT_EQ(CommonFilePath::directorySize(root_ + "/missing"), 0u);
}

TEST_F(CommonFilePathTest, FoldersLiveInTheApplicationHome) {
    EXPECT_EQ(CommonFilePath::documentDirectory(), root_ + "/Documents");
    EXPECT_EQ(CommonFilePath::cacheDirectory(), root_ + "/Library/Caches");
    EXPECT_EQ(CommonFilePath::libraryDirectory(), root_ + "/Library");
    EXPECT_EQ(CommonFilePath::applicationSupportDirectory(), root_ + "/Library");
    EXPECT_EQ(CommonFilePath::temporaryDirectory(), root_ + "/tmp");
    EXPECT_EQ(CommonFilePath::homeDirectory(), root_);
    EXPECT_TRUE(fs::is_directory(CommonFilePath::documentDirectory()));
}

}  // namespace
