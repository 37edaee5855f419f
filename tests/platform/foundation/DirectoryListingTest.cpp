/*
 * Checks that DirectoryListing::read describes each entry by the entry itself: a link reports its
 * own kind and date, not those of its target, and a dangling link is still listed. Paths that are
 * not readable folders give no listing at all, while an empty folder gives an empty one.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/foundation/DirectoryListing.h"
#include "platform/foundation/testing/TemporaryFolder.h"

namespace foundation {
namespace {

namespace fs = std::filesystem;

TEST(DirectoryListingTest, EachEntryComesWithItsOwnDateAndKind) {
    const testing::TemporaryFolder folder;
    const std::string root = folder.path();
    std::ofstream(root + "/photo.jpg") << "jpeg";
    fs::create_directory(root + "/folder.jpg");
    fs::create_symlink(root + "/photo.jpg", root + "/link.jpg");
    fs::create_symlink(root + "/nowhere", root + "/dangling.jpg");
    // 1'700'000'000 seconds and 500'000'000 nanoseconds should read back as 1700000000.5, showing
    // the nanoseconds are kept as a fraction of the date.
    const timespec photoTime[2] = {{1'700'000'000, 500'000'000}, {1'700'000'000, 500'000'000}};
    ::utimensat(AT_FDCWD, (root + "/photo.jpg").c_str(), photoTime, 0);
    // Set with AT_SYMLINK_NOFOLLOW, this date lands on the link alone, so reading 1'600'000'000
    // for it proves the listing did not follow the link to the photo.
    const timespec linkTime[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
    ::utimensat(AT_FDCWD, (root + "/link.jpg").c_str(), linkTime, AT_SYMLINK_NOFOLLOW);

    auto listing = DirectoryListing::read(root);
    ASSERT_TRUE(listing.has_value());
    // The entries are sorted by name first, so the checks below do not depend on the order in
    // which read returns them.
    std::sort(listing->begin(), listing->end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(listing->size(), 4u);
    EXPECT_EQ((*listing)[0].name, "dangling.jpg");
    EXPECT_FALSE((*listing)[0].isRegularFile);
    EXPECT_EQ((*listing)[1].name, "folder.jpg");
    EXPECT_FALSE((*listing)[1].isRegularFile);
    EXPECT_EQ((*listing)[2].name, "link.jpg");
    EXPECT_FALSE((*listing)[2].isRegularFile);  // the link itself, not the photo it names
    EXPECT_DOUBLE_EQ((*listing)[2].modificationDate, 1'600'000'000);
    EXPECT_EQ((*listing)[3].name, "photo.jpg");
    EXPECT_TRUE((*listing)[3].isRegularFile);
    EXPECT_DOUBLE_EQ((*listing)[3].modificationDate, 1'700'000'000.5);
}

TEST(DirectoryListingTest, WhatIsNotAReadableFolderListsAsNothing) {
    const testing::TemporaryFolder folder;
    std::ofstream(folder.path() + "/file") << "x";
    // A regular file and a missing path both give no value, not an empty list.
    EXPECT_FALSE(DirectoryListing::read(folder.path() + "/file").has_value());
    EXPECT_FALSE(DirectoryListing::read(folder.path() + "/missing").has_value());
    fs::create_directory(folder.path() + "/empty");
    EXPECT_TRUE(DirectoryListing::read(folder.path() + "/empty").value().empty());
}

}  // namespace
}  // namespace foundation
