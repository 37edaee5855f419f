/*
 * Turns assertion checks on or off through one process-wide atomic flag. The flag's starting value
 * comes from the environment, or otherwise from the build type. A failed check logs the function,
 * its source location and the thread it ran on, then aborts.
 */
#include "platform/foundation/ThreadChecks.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "platform/foundation/Log.h"

namespace foundation {

namespace {

bool initialThreadChecks() {
    // Any value set and non-empty other than "0" turns the checks on, so "1" or "yes" enables them
    // and "0" disables them. An unset or empty variable falls back to the build default below.
    if (const char* value = std::getenv("TWINKLENOOK_THREAD_CHECKS"); value && *value)
        return std::string_view(value) != "0";
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

}  // namespace

namespace detail {
// The flag is initialized during static initialization, before main runs.
std::atomic<bool> threadChecks{initialThreadChecks()};
}

void setThreadChecksEnabled(bool enabled) {
    // Relaxed ordering is enough because the flag orders no other data.
    detail::threadChecks.store(enabled, std::memory_order_relaxed);
}

void threadCheckFailed(std::string_view owner, const SourceLocation& where) {
    std::ostringstream message;
    message << "thread check failed: " << where.function_name() << " must run on " << owner << " ("
            << where.file_name() << ":" << where.line() << "), but ran on "
            << (dispatch::isMainThread() ? "the main thread" : "another thread") << " (id "
            << std::this_thread::get_id() << ")";
    logError("threads", message.str());
    // stderr is flushed so that anything buffered there is written before abort ends the process.
    std::fflush(stderr);
    std::abort();
}

}  // namespace foundation
