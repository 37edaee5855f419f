/*
 * Checks where Directories puts its folders. Under a TemporaryHome every folder sits beneath that
 * one home and is created when asked for. Without the override, data, cache, config and temp
 * folders follow the XDG and TMPDIR variables, and pictures come from the user-dirs file. The
 * per-user temporary folder is kept at mode 0700 and is not used when it is a link. The Bundle
 * test checks resource lookup by name, extension and subfolder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Directories.h"
#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/foundation/testing/TemporaryHome.h"

namespace foundation {
namespace {

namespace fs = std::filesystem;

TEST(DirectoriesTest, OneHomeFolderHoldsEverythingAndFoldersAreCreatedOnDemand) {
    const testing::TemporaryHome home;
    const std::string h = home.path();
    EXPECT_EQ(Directories::home(), h);
    EXPECT_EQ(Directories::documents(), h + "/Documents");
    EXPECT_EQ(Directories::caches(), h + "/Library/Caches");
    EXPECT_EQ(Directories::library(), h + "/Library");
    EXPECT_EQ(Directories::applicationSupport(), h + "/Library");
    EXPECT_EQ(Directories::pictures(), h + "/Pictures");
    EXPECT_EQ(Directories::temporary(), h + "/tmp");
    EXPECT_EQ(Directories::defaultsFile(), h + "/Library/Preferences/defaults.json");
    for (const auto& folder : {"Documents", "Library/Caches", "Library/Preferences", "Pictures", "tmp"})
        EXPECT_TRUE(fs::is_directory(h + "/" + folder)) << folder;
}

TEST(DirectoriesTest, WithoutOverrideFollowsTheXdgFolders) {
    const testing::TemporaryFolder base("tn-xdg");
    ::unsetenv("TWINKLENOOK_HOME");
    const std::string b = base.path();
    ::setenv("XDG_DATA_HOME", (b + "/data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (b + "/cache").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (b + "/config").c_str(), 1);
    ::setenv("TMPDIR", (b + "/tmp/").c_str(), 1);
    fs::create_directories(b + "/tmp");
    ::unsetenv("XDG_PICTURES_DIR");
    // HOME is saved for restoring at the end and pointed into the base folder so that $HOME in the
    // user-dirs file expands there; XDG_PICTURES_DIR is unset so the file is the only source.
    const std::string realHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", (b + "/home").c_str(), 1);
    // The file's comment line is skipped and $HOME/Bilder is expanded against the HOME set above,
    // giving base/home/Bilder.
    fs::create_directories(b + "/config");
    { std::ofstream(b + "/config/user-dirs.dirs") << "# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n"; }

    EXPECT_EQ(Directories::documents(), b + "/data/twinklenook/Documents");
    EXPECT_EQ(Directories::library(), b + "/data/twinklenook/Library");
    EXPECT_EQ(Directories::caches(), b + "/cache/twinklenook");
    EXPECT_EQ(Directories::defaultsFile(), b + "/config/twinklenook/defaults.json");
    EXPECT_EQ(Directories::pictures(), b + "/home/Bilder");
    const std::string temporary = Directories::temporary();
    // TMPDIR was given with a trailing slash, yet the expected path has a single slash, and the
    // folder name ends in the user id.
    EXPECT_EQ(temporary, b + "/tmp/twinklenook-" + std::to_string(::getuid()));
    struct stat info {};
    ASSERT_EQ(::stat(temporary.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A folder of ours left open to others is closed; one that is a link is not used.
    ::chmod(temporary.c_str(), 0777);
    EXPECT_EQ(Directories::temporary(), temporary);
    ASSERT_EQ(::stat(temporary.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    fs::remove(temporary);
    fs::create_directories(b + "/elsewhere");
    fs::create_directory_symlink(b + "/elsewhere", temporary);
    // With a link in the way, a real folder named after the original plus a dash and a suffix is
    // used instead.
    const std::string fallback = Directories::temporary();
    EXPECT_NE(fallback, temporary);
    EXPECT_EQ(fallback.rfind(temporary + "-", 0), 0u);
    EXPECT_TRUE(fs::is_directory(fallback) && !fs::is_symlink(fallback));

    ::setenv("HOME", realHome.c_str(), 1);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "TMPDIR"})
        ::unsetenv(name);
}

// pathForResource takes name, extension and subfolder: an extension folded into the name with an
// empty extension finds the same file, and a subfolder containing ".." is refused even though it
// leads back to the same folder.
TEST(BundleTest, FindsResourcesAndKnowsItsVersion) {
    const Bundle& bundle = Bundle::mainBundle();
    EXPECT_EQ(bundle.version(), "0.1.0");
    EXPECT_FALSE(bundle.resourcePath().empty());
    const auto po = bundle.pathForResource("en", "po", "strings");
    ASSERT_TRUE(po.has_value());
    EXPECT_TRUE(fs::is_regular_file(*po));
    EXPECT_EQ(bundle.pathForResource("en.po", "", "strings"), po);
    EXPECT_EQ(bundle.pathForResource("missing", "png"), std::nullopt);
    EXPECT_EQ(bundle.pathForResource("en", "po", "strings/../strings"), std::nullopt);
    EXPECT_FALSE(bundle.localeDirectory().empty());
}

}  // namespace
}  // namespace foundation
