#pragma once

#include <span>
#include <string>

namespace foundation::testing {

// A folder of its own under the system's temporary folder, named from `prefix` and made unique,
// so tests running in parallel processes never share a file; removed with everything in it
// (parts a test made read-only too) when this goes.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix = "tn-test");
    ~TemporaryFolder();
    TemporaryFolder(TemporaryFolder&& other) noexcept;
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(TemporaryFolder&&) = delete;

    const std::string& path() const { return path_; }
    // `name` inside the folder; nothing is made.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // `name` inside the folder, made to hold `bytes`; its path.
    std::string write(const std::string& name, std::span<const uint8_t> bytes) const;

private:
    std::string path_;
};

}  // namespace foundation::testing
