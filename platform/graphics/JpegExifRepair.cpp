/*
 * Walks the JPEG's segments up to its first scan and, at the first APP1 segment the walker marks
 * as broken, returns the file with that segment's bytes cut out, from its marker to the real next
 * marker.
 */
#include "platform/graphics/JpegExifRepair.h"

#include "platform/graphics/ByteSource.h"
#include "platform/graphics/JpegSegmentWalker.h"

namespace graphics {

std::optional<std::vector<uint8_t>> jpegWithBrokenExifDropped(std::span<const uint8_t> jpeg) {
    MemoryByteSource source(jpeg);
    JpegSegmentWalker walker(source);
    if (!walker.startOfImage()) return std::nullopt;
    while (const auto segment = walker.next()) {
        if (segment->brokenExif) {
            std::vector<uint8_t> repaired;
            // The walker has moved `end` to the real next marker, so the copy is everything
            // outside start..end.
            repaired.reserve(jpeg.size() - size_t(segment->end - segment->start));
            repaired.insert(repaired.end(), jpeg.begin(), jpeg.begin() + long(segment->start));
            repaired.insert(repaired.end(), jpeg.begin() + long(segment->end), jpeg.end());
            return repaired;
        }
        // Only a header's segments are checked.
        if (segment->marker == 0xDA || segment->marker == 0xD9) break;
    }
    // The walk reached a scan, an end of image or the file's end with no broken segment.
    return std::nullopt;
}

}  // namespace graphics
