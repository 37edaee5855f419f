#pragma once

#include <cstdint>
#include <vector>

// Walks over the elements of a list; each walk answers the list itself. The list must not
// change during a walk.

template <class T, class Callback>
const std::vector<T>& each(const std::vector<T>& array, Callback callback) {
    for (const auto& element : array) callback(element);
    return array;
}

// The elements at `from` to `to`, both included, in 32-bit unsigned steps: a last index of
// 4294967295 walks nothing, and nothing is walked when `from` is past `to`. Indexes past the
// end of the list are not walked.
template <class T, class Callback>
const std::vector<T>& each(const std::vector<T>& array, Callback callback, uint32_t from, uint32_t to) {
    const uint32_t end = to + 1u;
    for (uint32_t i = from; i < end && i < array.size(); ++i) callback(array[i]);
    return array;
}

// The same walk, then `finishCallback` once, also after an empty walk.
template <class T, class Callback, class Finish>
const std::vector<T>& each(const std::vector<T>& array, Callback callback, uint32_t from, uint32_t to,
                           Finish finishCallback) {
    each(array, callback, from, to);
    finishCallback();
    return array;
}
