#pragma once

#include <string_view>

namespace foundation {

enum class LogLevel { Debug, Info, Warning, Error };

// One line to stderr, prefixed with the level and the subsystem. Never pass secrets.
void log(LogLevel level, std::string_view subsystem, std::string_view message);

// Tracing for whoever debugs the program; off unless asked for (debugLoggingEnabled()).
inline void logDebug(std::string_view subsystem, std::string_view message) {
    log(LogLevel::Debug, subsystem, message);
}
inline void logInfo(std::string_view subsystem, std::string_view message) {
    log(LogLevel::Info, subsystem, message);
}
inline void logWarning(std::string_view subsystem, std::string_view message) {
    log(LogLevel::Warning, subsystem, message);
}
inline void logError(std::string_view subsystem, std::string_view message) {
    log(LogLevel::Error, subsystem, message);
}

// Debug lines are dropped unless TWINKLENOOK_DEBUG is set in the environment.
bool debugLoggingEnabled();

}  // namespace foundation
