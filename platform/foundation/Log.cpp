/*
 * Writes log lines to stderr. Each line is built in full before the lock is taken and then written
 * with a single fputs under a mutex, so lines from several threads do not interleave. Debug lines
 * are dropped unless the debug variable is present.
 */
#include "platform/foundation/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace foundation {

namespace {
// A value outside the enumeration is named "?".
const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}
}  // namespace

bool debugLoggingEnabled() {
    // The environment is read once, on the first call; only the variable's presence counts, so
    // even an empty value turns debug lines on.
    static const bool enabled = std::getenv("TWINKLENOOK_DEBUG") != nullptr;
    return enabled;
}

void log(LogLevel level, std::string_view subsystem, std::string_view message) {
    if (level == LogLevel::Debug && !debugLoggingEnabled()) return;
    // Whole lines only: several threads log at once.
    static std::mutex mutex;
    std::string line = "twinklenook[";
    line += levelName(level);
    line += "] ";
    line += subsystem;
    line += ": ";
    line += message;
    line += '\n';
    std::lock_guard lock(mutex);
    std::fputs(line.c_str(), stderr);
}

}  // namespace foundation
