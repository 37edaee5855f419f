#pragma once

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

// Wall-clock seconds that `work` takes.
template <typename F>
double secondsTaken(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    std::forward<F>(work)();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The middle of the times: a burst of load elsewhere moves it less than a sum.
inline double median(std::vector<double> times) {
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The machine is shared, so printed ratios come from runs that alternate the two sides and compare
// the medians: a burst of load elsewhere then hits both sides alike.
template <typename A, typename B>
double pairedRatio(A measured, B baseline, int rounds) {
    std::vector<double> a, b;
    measured(), baseline();  // warm caches and the allocator
    for (int i = 0; i < rounds; ++i) {
        a.push_back(secondsTaken(measured));
        b.push_back(secondsTaken(baseline));
    }
    return median(std::move(a)) / median(std::move(b));
}
