#pragma once

#include <functional>
#include <utility>

#include "platform/foundation/Dispatch.h"

// Hands a step to the main thread and returns at once. The step runs on a later turn of the
// main queue, also when the caller is on the main thread, so it never runs inside the caller.
inline void runAsynchronouslyOnMainQueue(std::function<void()> callback) {
    foundation::dispatch::mainQueue().async(std::move(callback));
}
