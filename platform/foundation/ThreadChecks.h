#pragma once

#include <atomic>
#include <source_location>
#include <string_view>

#include "platform/foundation/Dispatch.h"

namespace foundation {

// Which thread owns a piece of work is written in each class's comment; these assertions hold the
// code to it where mistakes are cheap to catch: at the entry of view work (assertMainThread) and
// of GL work (gpu::GlQueue::assertCurrent). They are on in debug builds and off in release builds,
// where each costs one relaxed load and a branch that is never taken; TWINKLENOOK_THREAD_CHECKS=1
// (or 0) in the environment decides either way, and tests may switch them at run time.
bool threadChecksEnabled();
void setThreadChecksEnabled(bool enabled);

// Logs which function ran on which thread instead of `owner` ("the main thread"), then aborts.
[[noreturn]] void threadCheckFailed(std::string_view owner, const std::source_location& where);

namespace detail {
extern std::atomic<bool> threadChecks;
}

inline bool threadChecksActive() {
    return detail::threadChecks.load(std::memory_order_relaxed);
}

// Aborts unless called on the main thread (while the checks are on).
inline void assertMainThread(const std::source_location& where = std::source_location::current()) {
    if (threadChecksActive() && !dispatch::isMainThread()) [[unlikely]]
        threadCheckFailed("the main thread", where);
}

}  // namespace foundation
