#pragma once

#include <cstring>
#include <fstream>
#include <string>

namespace graphics::testing {

// A kilobyte count of this process from the kernel's status page ("VmRSS:", "VmHWM:"); -1 when the
// field is missing.
inline long processStatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return -1;
}

}  // namespace graphics::testing
