#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

// The machine is shared, so printed ratios come from runs that alternate the two sides and compare
// the medians: a burst of load elsewhere then hits both sides alike.
template <typename A, typename B>
double pairedRatio(A measured, B baseline, int rounds) {
    std::vector<double> a, b;
    auto time = [](auto&& f) {
        const auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    measured(), baseline();  // warm caches and the allocator
    for (int i = 0; i < rounds; ++i) {
        a.push_back(time(measured));
        b.push_back(time(baseline));
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a[a.size() / 2] / b[b.size() / 2];
}
