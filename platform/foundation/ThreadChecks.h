#pragma once

#include <atomic>
#include <source_location>
#include <string_view>

#include "platform/foundation/Dispatch.h"

namespace foundation {

namespace detail {
extern std::atomic<bool> threadChecks;
}

// Where an assertion was called from. clang before 15 lacks the builtin that the standard library's
// std::source_location is made of, so with it the same facts come from the older builtins.
#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
class SourceLocation {
public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            const char* function = __builtin_FUNCTION(),
                                            unsigned line = __builtin_LINE()) noexcept {
        return SourceLocation(file, function, line);
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr unsigned line() const noexcept { return line_; }

private:
    constexpr SourceLocation(const char* file, const char* function, unsigned line)
        : file_(file), function_(function), line_(line) {}
    const char* file_;
    const char* function_;
    unsigned line_;
};
#endif

// Which thread owns what is written in each class's comment; these assertions hold the code to it
// at the entry of view work (assertMainThread) and of GL work (gpu::GlQueue::assertCurrent), where
// a call from the wrong thread would otherwise show only as a rare race or a missing frame. They
// are on in debug builds and off in release builds, where each costs a relaxed load and a branch
// never taken. TWINKLENOOK_THREAD_CHECKS=1 or 0 in the environment decides either way; every test
// executable turns them on in its main, and a test may switch them at run time.
inline bool threadChecksEnabled() {
    return detail::threadChecks.load(std::memory_order_relaxed);
}
void setThreadChecksEnabled(bool enabled);

// Logs which function ran on which thread instead of `owner` ("the main thread"), then aborts.
[[noreturn]] void threadCheckFailed(std::string_view owner, const SourceLocation& where);

// Aborts unless called on the main thread (while the checks are on).
inline void assertMainThread(const SourceLocation& where = SourceLocation::current()) {
    if (threadChecksEnabled() && !dispatch::isMainThread()) [[unlikely]]
        threadCheckFailed("the main thread", where);
}

}  // namespace foundation
