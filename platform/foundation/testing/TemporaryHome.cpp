/*
 * Points TWINKLENOOK_HOME at a fresh temporary folder while this object lives, remembering any
 * earlier value so the destructor restores it, or unsets the variable when none was set.
 */
#include "platform/foundation/testing/TemporaryHome.h"

#include <stdlib.h>

namespace foundation::testing {

namespace {

constexpr const char* kHomeVariable = "TWINKLENOOK_HOME";

}  // namespace

TemporaryHome::TemporaryHome(const std::string& prefix) : folder_(prefix) {
    if (const char* home = ::getenv(kHomeVariable)) previous_ = home;
    ::setenv(kHomeVariable, folder_.path().c_str(), 1);
}

TemporaryHome::~TemporaryHome() {
    if (previous_)
        ::setenv(kHomeVariable, previous_->c_str(), 1);
    else
        ::unsetenv(kHomeVariable);
}

}  // namespace foundation::testing
