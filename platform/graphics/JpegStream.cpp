#include "platform/graphics/JpegStream.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/ExifOrientation.h"

namespace graphics {

namespace {

constexpr int kEndOfImage = 0xD9;
// The orientation lies in IFD0, at the start of the EXIF data; a broken segment may run on through a
// thumbnail, which is not needed.
constexpr uint64_t kExifBytesKept = 64 * 1024;
constexpr uint8_t kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};

// APP2 to APP13 and APP15 (colour profiles, other programs' data) and comments. APP0 (JFIF) and APP14
// (Adobe's, which says how the colours are coded) are read, and of APP1 the first EXIF segment, which holds
// the orientation; other APP1 segments (more EXIF, XMP) no decoder reads.
bool isUnreadSegment(const JpegSegment& segment) {
    const int marker = segment.marker;
    return (marker >= 0xE2 && marker <= 0xED) || marker == 0xEF || marker == 0xFE ||
           (marker == 0xE1 && !segment.firstExif);
}

}  // namespace

// The next range to hand, from where the walk stands to the end of the next segment the decoder reads:
// what lies between two segments (a scan's data, fill and stray bytes) goes with it, a segment left out
// does not.
bool JpegStream::advance() {
    if (!started_) {
        started_ = true;
        if (!walker_.startOfImage()) return false;
        handRange(0, 2);
        walked_ = 2;
        return true;
    }
    const auto segment = walker_.next();
    if (!segment) {
        // What is left (a scan's data up to where the file ends) is the decoder's to find wanting.
        handRange(walked_, source().size(), /*last=*/true);
        return true;
    }
    if (segment->marker == kEndOfImage) {
        handRange(walked_, segment->start + 2, /*last=*/true);
    } else if (segment->length >= 0 && segment->length < 2) {
        handRange(walked_, source().size(), /*last=*/true);
    } else if (segment->brokenExif || isUnreadSegment(*segment)) {
        handRange(walked_, segment->start);
    } else {
        handRange(walked_, segment->end);
    }
    keepExif(*segment);
    walked_ = segment->end;
    return true;
}

void JpegStream::keepExif(const JpegSegment& segment) {
    if (exifKept_ || !(segment.firstExif || segment.brokenExif)) return;
    std::vector<uint8_t> payload;
    const uint64_t from = segment.start + 4;
    const uint64_t to = std::min(segment.end, from + kExifBytesKept);
    if (to < from + sizeof kExifHeader) return;
    const bool whole = walker_.read(from, to, [&payload](std::span<const uint8_t> bytes) {
        payload.insert(payload.end(), bytes.begin(), bytes.end());
    });
    if (!whole || std::memcmp(payload.data(), kExifHeader, sizeof kExifHeader) != 0) return;
    exif_ = std::move(payload);
    exifKept_ = true;
}

int JpegStream::exifOrientation() const {
    return exifOrientationFromPayload(exif_);
}

}  // namespace graphics
