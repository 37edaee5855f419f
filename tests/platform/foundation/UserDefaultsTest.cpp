/*
 * Tests UserDefaults, a settings store kept as a JSON file under a temporary home, from the
 * outside. It covers registered defaults, typed getters and setters, and synchronize writing to
 * disk. It also covers files that are corrupt, too large or unreadable, and a folder that cannot
 * be written. Each test gets a fresh TemporaryHome through the fixture. open() creates a store on
 * Preferences/defaults.json and registers the same four defaults each time, and
 * filesBesideDefaults lists that folder so tests can check for leftover temporary or moved-aside
 * files.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TemporaryHome.h"

namespace foundation {
namespace {

namespace fs = std::filesystem;

class UserDefaultsTest : public ::testing::Test {
protected:
    // The fixture never creates the Preferences folder; tests that need it make it themselves.
    std::string path() const { return home_.path() + "/Preferences/defaults.json"; }
    std::shared_ptr<UserDefaults> open() const {
        auto defaults = UserDefaults::create(path());
        // The defaults live only in memory and are registered again on every open.
        defaults->registerDefaults({{"kUseCrop", false},
                                    {"kCaptureFrame", std::int32_t{257}},
                                    {"kCaptureInterval", 0.5},
                                    {"kInitialVersion", std::string("0.1.0")}});
        return defaults;
    }
    std::vector<fs::path> filesBesideDefaults() const {
        std::vector<fs::path> files;
        // directory_iterator throws if the folder is missing, so call this only once the folder
        // exists.
        for (const auto& entry : fs::directory_iterator(fs::path(path()).parent_path()))
            files.push_back(entry.path());
        return files;
    }
    testing::TemporaryHome home_;
};

TEST_F(UserDefaultsTest, MissingFileAnswersRegisteredDefaultsAndNothingElse) {
    auto defaults = open();
    EXPECT_FALSE(defaults->boolForKey("kUseCrop"));
    EXPECT_EQ(defaults->integerForKey("kCaptureFrame"), 257);
    EXPECT_DOUBLE_EQ(defaults->doubleForKey("kCaptureInterval"), 0.5);
    EXPECT_EQ(defaults->stringForKey("kInitialVersion"), "0.1.0");
    // No default is registered for this key, so it has no value at all.
    EXPECT_EQ(defaults->stringForKey("kRecentLens"), std::nullopt);
    // An unknown key read as an integer answers 0.
    EXPECT_EQ(defaults->integerForKey("unknown"), 0);
    // Reading alone must not create the file.
    EXPECT_FALSE(fs::exists(path()));
}

TEST_F(UserDefaultsTest, ValuesSurviveAReopenAndRegisteredDefaultsAreNeverWritten) {
    {
        auto defaults = open();
        defaults->setBool("kUseCrop", true);
        // 0x0302 is 770, to be told apart from the default 257.
        defaults->setInteger("kCaptureFrame", 0x0302);
        defaults->setInteger("kCaptureFrameBorderColor", -1);
        defaults->setDouble("kCaptureDelay", 2.5);
        defaults->setString("kRecentLens", "LSSimpleLookupLens:lookup_a.png");
        ASSERT_TRUE(defaults->synchronize());
    }
    // Reads the file as stored, to see exactly which keys were written.
    const auto stored = nlohmann::json::parse(*readFile(path()));
    // The registered defaults that were never set must not appear in the file.
    EXPECT_FALSE(stored.contains("kCaptureInterval"));
    EXPECT_FALSE(stored.contains("kInitialVersion"));
    // Only the file itself is left: the temporary file was renamed into place.
    EXPECT_EQ(filesBesideDefaults().size(), 1u);

    auto reopened = open();
    EXPECT_TRUE(reopened->boolForKey("kUseCrop"));
    EXPECT_EQ(reopened->integerForKey("kCaptureFrame"), 0x0302);
    EXPECT_EQ(reopened->integerForKey("kCaptureFrameBorderColor"), -1);
    EXPECT_DOUBLE_EQ(reopened->doubleForKey("kCaptureDelay"), 2.5);
    EXPECT_EQ(reopened->stringForKey("kRecentLens"), "LSSimpleLookupLens:lookup_a.png");
    // Never set, so the registered default still answers after the reopen.
    EXPECT_DOUBLE_EQ(reopened->doubleForKey("kCaptureInterval"), 0.5);

    reopened->removeObjectForKey("kCaptureFrame");
    EXPECT_EQ(reopened->integerForKey("kCaptureFrame"), 257);  // the default answers again
}

TEST_F(UserDefaultsTest, CorruptOrWrongFileIsMovedAsideAndDefaultsAnswer) {
    // Three cases: truncated JSON, a valid JSON array instead of an object, and an empty file.
    for (const std::string& bytes :
         {std::string("{\"kUseCrop\": tru"), std::string("[1, 2]"), std::string()}) {
        SCOPED_TRACE(bytes);
        // A fresh folder for each case, which also removes the previous case's moved-aside file.
        fs::remove_all(fs::path(path()).parent_path());
        fs::create_directories(fs::path(path()).parent_path());
        std::ofstream(path()) << bytes;

        auto defaults = open();
        EXPECT_FALSE(defaults->boolForKey("kUseCrop"));
        EXPECT_EQ(defaults->integerForKey("kCaptureFrame"), 257);
        // The bad file is no longer at the settings path, so a write can take its place.
        EXPECT_FALSE(fs::exists(path()));
        const auto files = filesBesideDefaults();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_NE(files[0].filename().string().find("defaults.json.corrupt-"), std::string::npos);
        EXPECT_EQ(*readFile(files[0].string()), bytes);  // the user's bytes are kept

        // With the bad file moved aside, synchronize can write a new one, and a fresh open reads
        // it back.
        defaults->setBool("kUseCrop", true);
        ASSERT_TRUE(defaults->synchronize());
        EXPECT_TRUE(open()->boolForKey("kUseCrop"));
    }
}

TEST_F(UserDefaultsTest, AFileTooLargeForSettingsIsTreatedAsCorrupt) {
    fs::create_directories(fs::path(path()).parent_path());
    // Valid JSON, but no settings file of ours grows to megabytes: reading it would stall every start.
    const std::string bytes = "{\"kUseCrop\": true, \"padding\": \"" + std::string(6 << 20, 'x') + "\"}";
    std::ofstream(path()) << bytes;
    auto defaults = open();
    EXPECT_FALSE(defaults->boolForKey("kUseCrop"));
    EXPECT_FALSE(fs::exists(path()));
    const auto files = filesBesideDefaults();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].filename().string().find("defaults.json.corrupt-"), std::string::npos);
    // The moved-aside file keeps every byte that was written.
    EXPECT_EQ(fs::file_size(files[0]), bytes.size());
}

// A file that cannot be read now (permissions, a failing disk, a folder in its way) may read fine later:
// it is no reason to throw the user's settings away, nor to write over them with this run's.
TEST_F(UserDefaultsTest, AnUnreadableFileIsLeftAloneUntilItCanBeReadAgain) {
    struct Case {
        const char* name;
        std::function<void()> makeUnreadable;
        std::function<void()> makeReadable;
        // Set where the case depends on file permissions, which root bypasses.
        bool needsUnprivilegedUser;
    };
    // kCaptureFrame 7 differs from the default 257, so it shows whether the stored file was read.
    const std::string stored = R"({"kCaptureFrame": 7, "kUseCrop": false})";
    const Case cases[] = {
        {"a folder in its place", [&] { fs::create_directories(path() + "/inside"); },
         [&] {
             fs::remove_all(path());
             std::ofstream(path()) << stored;
         },
         false},
        {"no permission to read",
         [&] {
             std::ofstream(path()) << stored;
             // No permission bits at all, so an unprivileged user cannot open the file.
             fs::permissions(path(), fs::perms::none);
         },
         [&] { fs::permissions(path(), fs::perms::owner_read | fs::perms::owner_write); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsUnprivilegedUser && ::geteuid() == 0) continue;  // root reads everything
        fs::remove_all(fs::path(path()).parent_path());
        fs::create_directories(fs::path(path()).parent_path());
        c.makeUnreadable();

        auto defaults = open();
        // While the file cannot be read, the default 257 answers instead of the stored 7.
        EXPECT_EQ(defaults->integerForKey("kCaptureFrame"), 257);
        // Unlike a corrupt file, nothing is moved aside here.
        EXPECT_EQ(filesBesideDefaults(), std::vector<fs::path>{path()})
            << "left in place, nothing moved aside";

        defaults->setBool("kUseCrop", true);
        EXPECT_TRUE(defaults->boolForKey("kUseCrop"));
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(defaults->synchronize());
        EXPECT_FALSE(defaults->synchronize());
        const std::string log = ::testing::internal::GetCapturedStderr();
        // Two failed synchronize calls produce one log line between them.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << "said once: " << log;
        EXPECT_EQ(filesBesideDefaults(), std::vector<fs::path>{path()});

        // Readable again: the stored values come back, and what this run set wins over them.
        c.makeReadable();
        EXPECT_EQ(*readFile(path()), stored) << "the file was never replaced";
        // Now it succeeds: this run's kUseCrop = true overrides the stored false, and
        // kCaptureFrame 7 is kept from the file.
        EXPECT_TRUE(defaults->synchronize());
        auto reopened = open();
        EXPECT_TRUE(reopened->boolForKey("kUseCrop"));
        EXPECT_EQ(reopened->integerForKey("kCaptureFrame"), 7);
    }
}

TEST_F(UserDefaultsTest, GettersConvertBetweenStoredTypes) {
    fs::create_directories(fs::path(path()).parent_path());
    // Values of mixed JSON types, read through getters of other types.
    std::ofstream(path())
        << R"({"b": true, "big": 5000000000, "text": "12.5", "yes": "YES", "d": 3.9, "list": [1]})";
    auto defaults = open();
    // true reads as the integer 1.
    EXPECT_EQ(defaults->integerForKey("b"), 1);
    // 5,000,000,000 does not fit in 32 bits, so it clamps to 2,147,483,647.
    EXPECT_EQ(defaults->integerForKey("big"), std::numeric_limits<std::int32_t>::max());
    EXPECT_DOUBLE_EQ(defaults->doubleForKey("text"), 12.5);
    // The string "12.5" reads as the double 12.5, and as the integer 12.
    EXPECT_EQ(defaults->integerForKey("text"), 12);
    EXPECT_TRUE(defaults->boolForKey("yes"));
    // 3.9 truncates to 3.
    EXPECT_EQ(defaults->integerForKey("d"), 3);
    EXPECT_EQ(defaults->stringForKey("big"), "5000000000");
    // An array has no string form, so there is no value.
    EXPECT_EQ(defaults->stringForKey("list"), std::nullopt);
    // Values the store does not read itself are kept when it writes.
    defaults->setBool("b", false);
    ASSERT_TRUE(defaults->synchronize());
    EXPECT_EQ(nlohmann::json::parse(*readFile(path()))["list"], nlohmann::json::array({1}));
}

TEST_F(UserDefaultsTest, SynchronizeReportsAFolderItCannotWrite) {
    fs::create_directories(fs::path(path()).parent_path());
    // Read and execute only: the store cannot create its temporary file in the folder.
    fs::permissions(fs::path(path()).parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    auto defaults = open();
    defaults->setBool("kUseCrop", true);
    // Root can write anyway, so the failure is checked only for other users.
    if (::geteuid() != 0) {
        EXPECT_FALSE(defaults->synchronize());
    }
    EXPECT_TRUE(defaults->boolForKey("kUseCrop"));  // still answered from memory
}

}  // namespace
}  // namespace foundation
