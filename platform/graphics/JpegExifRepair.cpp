#include "platform/graphics/JpegExifRepair.h"

#include <cstddef>

namespace graphics {

namespace {

constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kExif = 0xE1;
// Enough for any real header (ICC profiles come in up to a few hundred pieces); bounds the work a
// hostile file can cause.
constexpr int kMaximumSegments = 512;
constexpr int kMaximumCandidates = 256;

// Markers that may stand between the start of the image and its first scan, each with a length.
bool isHeaderSegment(uint8_t marker) {
    return (marker >= 0xC0 && marker <= 0xCF) || (marker >= 0xDB && marker <= 0xDF) ||
           (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
}

// Frame headers: SOF0-15, except DHT, JPG and DAC, which share the range.
bool isFrameHeader(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

size_t segmentEnd(std::span<const uint8_t> jpeg, size_t marker) {
    return marker + 2 + ((size_t(jpeg[marker + 2]) << 8) | jpeg[marker + 3]);
}

// Where the decoder finds the next marker from `at`: stray bytes are skipped up to a 0xFF that is not
// stuffing, and fill bytes (more 0xFF) before the marker code. Answers the offset of its last 0xFF.
std::optional<size_t> decoderNextMarker(std::span<const uint8_t> jpeg, size_t at) {
    for (; at + 1 < jpeg.size(); ++at)
        if (jpeg[at] == 0xFF && jpeg[at + 1] != 0x00 && jpeg[at + 1] != 0xFF) return at;
    return std::nullopt;
}

// Whether segments that follow one another exactly (fill bytes allowed) lead from `at` to a scan, through
// a frame header unless one came before, as the header of a real picture does. Bytes that only look like
// a marker rarely do.
bool leadsToAScan(std::span<const uint8_t> jpeg, size_t at, bool frame) {
    for (int segments = 0; segments < kMaximumSegments; ++segments) {
        while (at + 2 < jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] == 0xFF) ++at;
        if (at + 4 > jpeg.size() || jpeg[at] != 0xFF) return false;
        const uint8_t marker = jpeg[at + 1];
        if (marker == kStartOfScan) return frame;
        if (!isHeaderSegment(marker) || segmentEnd(jpeg, at) < at + 4 || segmentEnd(jpeg, at) > jpeg.size())
            return false;
        frame = frame || isFrameHeader(marker);
        at = segmentEnd(jpeg, at);
    }
    return false;
}

// The first marker from `from` on that starts the rest of a real header, passing over whole JPEGs (the
// thumbnails inside EXIF data) on the way.
std::optional<size_t> realNextMarker(std::span<const uint8_t> jpeg, size_t from, bool frame) {
    bool inThumbnail = false;
    int candidates = 0;
    for (size_t at = from; at + 1 < jpeg.size(); ++at) {
        if (jpeg[at] != 0xFF) continue;
        const uint8_t marker = jpeg[at + 1];
        if (marker == kStartOfImage) inThumbnail = true;
        if (marker == kEndOfImage) inThumbnail = false;
        if (inThumbnail || !isHeaderSegment(marker)) continue;
        if (leadsToAScan(jpeg, at, frame)) return at;
        if (++candidates == kMaximumCandidates) break;
    }
    return std::nullopt;
}

// Whether a JPEG starts between `from` and `to` without ending there.
bool endsInsideAThumbnail(std::span<const uint8_t> jpeg, size_t from, size_t to) {
    bool inside = false;
    for (size_t at = from; at + 1 < to; ++at) {
        if (jpeg[at] != 0xFF) continue;
        if (jpeg[at + 1] == kStartOfImage) inside = true;
        if (jpeg[at + 1] == kEndOfImage) inside = false;
    }
    return inside;
}

}  // namespace

std::optional<std::vector<uint8_t>> jpegWithBrokenExifDropped(std::span<const uint8_t> jpeg) {
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != kStartOfImage) return std::nullopt;
    auto at = decoderNextMarker(jpeg, 2);
    bool frame = false;
    for (int segments = 0; at && segments < kMaximumSegments; ++segments) {
        const uint8_t marker = jpeg[*at + 1];
        if (!isHeaderSegment(marker) || *at + 4 > jpeg.size()) return std::nullopt;
        const size_t end = segmentEnd(jpeg, *at);
        if (marker == kExif && !(end <= jpeg.size() && leadsToAScan(jpeg, end, frame) &&
                                 !endsInsideAThumbnail(jpeg, *at + 4, end))) {
            // Where the segment really ends. Stray bytes after it, or a length a little short within data
            // holding no marker, the decoder skips by itself; anything else loses it its way.
            const auto real = realNextMarker(jpeg, *at + 4, frame);
            if (!real) return std::nullopt;
            if (end > jpeg.size() || decoderNextMarker(jpeg, end) != real) {
                std::vector<uint8_t> repaired(jpeg.begin(), jpeg.begin() + long(*at));
                repaired.insert(repaired.end(), jpeg.begin() + long(*real), jpeg.end());
                return repaired;
            }
        }
        if (end > jpeg.size()) return std::nullopt;
        frame = frame || isFrameHeader(marker);
        at = decoderNextMarker(jpeg, end);
        if (at && jpeg[*at + 1] == kStartOfScan) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace graphics
