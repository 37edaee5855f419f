#pragma once

#include <functional>
#include <thread>
#include <utility>

namespace foundation {

// Gives the calling thread a spare stack for signal handlers, unless it already has one (a sanitizer's,
// say), so that the crash reporter still runs when the thread's own stack has overflowed. The stack is
// taken down when the thread ends.
void ensureSignalStack();

// Every thread the project starts is started here, so that each has a spare signal stack.
template <typename Function>
std::thread startThread(Function&& body) {
    return std::thread([body = std::forward<Function>(body)]() mutable {
        ensureSignalStack();
        std::invoke(body);
    });
}

}  // namespace foundation
