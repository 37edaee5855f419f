#include "platform/foundation/Thread.h"

#include <signal.h>

#include <algorithm>
#include <cstddef>
#include <memory>

namespace foundation {

namespace {

// The frames of a report (a backtrace, a few writes) need little; SIGSTKSZ alone is too tight for the
// unwinder.
constexpr std::size_t kMinimumSize = 64 * 1024;

class SignalStack {
public:
    SignalStack() {
        stack_t current{};
        if (::sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
        const std::size_t size = std::max<std::size_t>(SIGSTKSZ, kMinimumSize);
        auto memory = std::make_unique_for_overwrite<char[]>(size);
        stack_t stack{};
        stack.ss_sp = memory.get();
        stack.ss_size = size;
        if (::sigaltstack(&stack, nullptr) == 0) memory_ = std::move(memory);
    }

    ~SignalStack() {
        if (!memory_) return;
        stack_t current{};
        if (::sigaltstack(nullptr, &current) != 0 || current.ss_sp != memory_.get()) return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        // The kernel refuses while a handler runs on it; the memory must then outlive the thread.
        if (::sigaltstack(&off, nullptr) != 0) static_cast<void>(memory_.release());
    }

    SignalStack(const SignalStack&) = delete;
    SignalStack& operator=(const SignalStack&) = delete;

private:
    std::unique_ptr<char[]> memory_;
};

}  // namespace

void ensureSignalStack() {
    thread_local SignalStack stack;
}

}  // namespace foundation
