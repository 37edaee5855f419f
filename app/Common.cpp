#include "app/Common.h"

#include <cctype>

#include "app/CommonInfo.h"
#include "platform/foundation/DeviceModel.h"

namespace {

// Splits "iPhone10,3" into its family name and major number; false when it has no such shape.
bool parseModel(const std::string& identifier, std::string& family, int& major) {
    size_t i = 0;
    while (i < identifier.size() && std::isalpha(static_cast<unsigned char>(identifier[i]))) ++i;
    const size_t digits = i;
    long value = 0;
    while (i < identifier.size() && std::isdigit(static_cast<unsigned char>(identifier[i])) &&
           i - digits < 6) {
        value = value * 10 + (identifier[i] - '0');
        ++i;
    }
    if (digits == 0 || i == digits) return false;
    family = identifier.substr(0, digits);
    major = static_cast<int>(value);
    return true;
}

}  // namespace

bool Common::canPerformMaxiumForModel(const std::string& identifier) {
    // Compare the family and the whole major number: a prefix test would take "iPhone10,3" for
    // the first-generation "iPhone1".
    std::string family;
    int major = 0;
    if (!parseModel(identifier, family, major)) return true;
    if ((family == "iPhone" || family == "iPod") && major >= 1 && major <= 3) return false;
    if (family == "iPad" && major == 3) return false;
    return true;
}

bool Common::canPerformMaxium() {
    static const bool answer = canPerformMaxiumForModel(foundation::deviceModelIdentifier());
    return answer;
}

float Common::preperedScale() {
    return canPerformMaxium() ? CommonInfo::mainScreenScale() : 1.0f;
}

std::string Common::descriptionOfGestureRecognizerState(int state) {
    static const char* const names[] = {"Possible", "Began", "Changed", "Ended", "Cancelled", "Failed"};
    return state >= 0 && state <= 5 ? names[state] : "Unknown";
}
