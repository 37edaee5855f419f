/*
 * Formats a filter for log lines as its class name and object address.
 */
#include "platform/gpu/Filter.h"

#include <cstdio>

namespace gpu {

std::string Filter::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<" + className() + ": " + address + ">";
}

}  // namespace gpu
