#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace graphics {

// A copy of the JPEG without its EXIF (APP1) segment when that segment's length is broken so that the
// decoder's marker parser would lose its way (JpegSegmentWalker says when, and where the segment really
// ends). Nothing when the file needs no repair, or when no real next marker can be found (the decoder
// then says what is wrong).
std::optional<std::vector<uint8_t>> jpegWithBrokenExifDropped(std::span<const uint8_t> jpeg);

}  // namespace graphics
