#pragma once

namespace services {

// The system share sheet. This platform has none: callers ask first and fall back to the sharing kit.
class ShareSheet {
public:
    static bool isAvailable() { return false; }
};

}  // namespace services
