#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace services {

// Usage analytics kept on this machine: a session started with the build's key, and named events
// with their parameters appended as JSON lines to a log in the application's library folder.
// Nothing leaves the machine, and the key itself never reaches the log (only whether one was
// given). The log is rotated to one older file when it passes a size limit. Any thread.
class UsageAnalytics {
public:
    using Parameters = std::map<std::string, std::string>;

    static UsageAnalytics& shared();

    void startSession(const std::string& apiKey);
    void logEvent(const std::string& name, const Parameters& parameters = {});

    // The log file and its one rotated predecessor (".1" added).
    std::string logPath() const;
    // The size past which the log is rotated; tests make it small.
    void setRotationBytes(std::uintmax_t bytes);

private:
    UsageAnalytics() = default;
    void append(const std::string& line);

    mutable std::mutex mutex_;
    std::uintmax_t rotationBytes_ = 1024 * 1024;
};

}  // namespace services
