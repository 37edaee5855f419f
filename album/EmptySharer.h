#pragma once

#include <memory>

#include "platform/services/Sharer.h"

// The sharer the sharing kit's Facebook service names for systems that hold a Facebook account
// themselves. It adds nothing to the kit's sharer base; this system holds no such account, so the
// kit never chooses it.
class EmptySharer : public services::Sharer {
public:
    static std::shared_ptr<EmptySharer> create();

protected:
    EmptySharer() : services::Sharer(services::kFacebookSystemAccountSharer, {}) {}
};
