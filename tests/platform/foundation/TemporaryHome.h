/*
 * Gives one test its own TWINKLENOOK_HOME. The constructor makes a fresh directory and points the
 * variable at it; the destructor unsets it and deletes the tree.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace foundation::testing {

// A private TWINKLENOOK_HOME for one test, removed afterwards.
class TemporaryHome {
public:
    TemporaryHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tn-foundation-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer it is given, so it needs the string's writable
        // data.
        path_ = ::mkdtemp(pattern.data());
        ::setenv("TWINKLENOOK_HOME", path_.c_str(), 1);
    }
    ~TemporaryHome() {
        ::unsetenv("TWINKLENOOK_HOME");
        std::error_code error;
        // Restores owner permissions first, so remove_all can enter folders a test made
        // unreadable; any error is ignored.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(path_, error);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace foundation::testing
