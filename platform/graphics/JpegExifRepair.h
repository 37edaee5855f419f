#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace graphics {

// A copy of the JPEG without its EXIF (APP1) segment when that segment's length is broken so that the
// decoder's marker parser would lose its way: the length runs past the end of the file, or ends anywhere
// but before the next marker. The segment is cut up to the real next marker, found by walking on to a
// frame header and a scan the way a decoder would, past any thumbnail inside the EXIF data. Nothing when
// the file needs no repair, or when no real next marker can be found (the decoder then says what is wrong).
std::optional<std::vector<uint8_t>> jpegWithBrokenExifDropped(std::span<const uint8_t> jpeg);

}  // namespace graphics
