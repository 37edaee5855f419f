#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

namespace ui {

// What an interface file may give one key. An edited file is read like outside input: a value that
// no screen could draw (a border ten million points wide, a billion page dots, a label of fifty
// megabytes) fails the load with the key named instead of reaching the drawing code.
struct InterfaceLimit {
    // Every number in the value, also those inside a frame, a colour or a font.
    double minimum;
    double maximum;
    // Bytes of every text in the value.
    size_t longestText;
    // Entries of every list in the value.
    size_t mostEntries;
};

// The limit of a property key, or of "frame"; keys the toolkit does not know (an application's own)
// get the range of a float and the common text and list sizes.
const InterfaceLimit& interfaceLimitOf(std::string_view key);
// Every key with a limit of its own, for whoever must know them all.
std::span<const std::pair<std::string_view, InterfaceLimit>> interfaceLimits();

}  // namespace ui
