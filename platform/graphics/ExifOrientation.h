#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace graphics {

// The EXIF orientation (1 to 8) stored in a JPEG's first EXIF segment, be its length whole or broken (read
// then up to the segment's real end, as JpegSegmentWalker finds it); 0 when the file carries none or it is
// unusable.
int readJpegExifOrientation(std::span<const uint8_t> jpeg);
// The same from an APP1 segment's payload ("Exif\0\0" and the TIFF data that follows), for a reader that
// has already found the segment.
int exifOrientationFromPayload(std::span<const uint8_t> payload);

// A complete APP1 segment (marker and length included) whose EXIF data holds only the orientation tag.
std::vector<uint8_t> makeExifOrientationSegment(int exifOrientation);

}  // namespace graphics
