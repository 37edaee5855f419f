#include "platform/services/UsageAnalytics.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Directories.h"
#include "platform/foundation/Log.h"

namespace services {

UsageAnalytics& UsageAnalytics::shared() {
    static UsageAnalytics analytics;
    return analytics;
}

std::string UsageAnalytics::logPath() const {
    return foundation::Directories::library() + "/analytics.jsonl";
}

void UsageAnalytics::setRotationBytes(std::uintmax_t bytes) {
    std::lock_guard lock(mutex_);
    rotationBytes_ = bytes;
}

void UsageAnalytics::startSession(const std::string& apiKey) {
    nlohmann::json entry = {
        {"time", foundation::wallTimeNow()}, {"session", "start"}, {"keyGiven", !apiKey.empty()}};
    append(entry.dump());
}

void UsageAnalytics::logEvent(const std::string& name, const Parameters& parameters) {
    nlohmann::json entry = {{"time", foundation::wallTimeNow()}, {"event", name}};
    if (!parameters.empty()) entry["parameters"] = parameters;
    // Names and values are outside text: replaced rather than refused when they are not UTF-8.
    append(entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void UsageAnalytics::append(const std::string& line) {
    std::lock_guard lock(mutex_);
    // The library folder is made by the lookup itself, whenever it is missing.
    const std::string path = logPath();
    std::error_code error;
    if (std::filesystem::file_size(path, error) >= rotationBytes_ && !error)
        std::filesystem::rename(path, path + ".1", error);
    std::ofstream out(path, std::ios::app);
    out << line << '\n';
    // Losing an event is no reason to trouble the user: say so in the log only.
    if (!out) foundation::logWarning("analytics", "an event could not be written to " + path);
}

}  // namespace services
