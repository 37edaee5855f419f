#pragma once

#include <optional>
#include <string>

#include "platform/foundation/testing/TemporaryFolder.h"

namespace foundation::testing {

// A private application home (TWINKLENOOK_HOME) for as long as this lives: a temporary folder of
// its own, and whatever home was set before put back afterwards.
class TemporaryHome {
public:
    explicit TemporaryHome(const std::string& prefix = "tn-home");
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::string& path() const { return folder_.path(); }
    std::string file(const std::string& name) const { return folder_.file(name); }

private:
    TemporaryFolder folder_;
    std::optional<std::string> previous_;
};

}  // namespace foundation::testing
