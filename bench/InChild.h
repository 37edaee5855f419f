#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <type_traits>

// Runs `work` in a child and answers what it wrote back, or -1 when the child wrote nothing: the parent's
// allocator keeps whatever the child does out of its own state, so every side of a benchmark starts alike.
// The answer crosses a pipe as raw bytes, so it is a plain number.
template <typename Result, typename Work>
Result inChild(Work&& work) {
    static_assert(std::is_arithmetic_v<Result>, "a child answers a plain number");
    int channel[2];
    if (::pipe(channel) != 0) return Result(-1);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const Result result = work();
        [[maybe_unused]] const ssize_t written = ::write(channel[1], &result, sizeof result);
        ::_exit(0);
    }
    ::close(channel[1]);
    Result result = Result(-1);
    if (::read(channel[0], &result, sizeof result) != ssize_t(sizeof result)) result = Result(-1);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}
