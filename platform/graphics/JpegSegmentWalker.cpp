#include "platform/graphics/JpegSegmentWalker.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace graphics {

namespace {

constexpr int kStartOfImage = 0xD8;
constexpr int kEndOfImage = 0xD9;
constexpr int kStartOfScan = 0xDA;
constexpr int kExif = 0xE1;
constexpr uint8_t kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
// While the real end of a broken segment is sought among bytes that only may be markers, the segments
// (and fill bytes) one marker tried may walk: enough for any real header (ICC profiles come in up to a few
// hundred pieces).
constexpr int kMaximumSegments = 512;
constexpr int kMaximumCandidates = 256;

// Markers that may stand between the start of the image and its first scan, each with a length.
bool isHeaderSegment(int marker) {
    return (marker >= 0xC0 && marker <= 0xCF) || (marker >= 0xDB && marker <= 0xDF) ||
           (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
}

// Frame headers: SOF0-15, except DHT, JPG and DAC, which share the range.
bool isFrameHeader(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isRestart(int marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

// TEM, the restarts, and the start and end of the image stand alone; every other marker has a length.
bool hasLength(int marker) {
    return marker != 0x01 && !(marker >= 0xD0 && marker <= kEndOfImage);
}

}  // namespace

bool JpegSegmentWalker::fill(uint64_t offset) {
    window_ = source_.bytesFrom(offset);
    windowStart_ = offset;
    return !window_.empty();
}

uint64_t JpegSegmentWalker::nextMarkerByte(uint64_t from, uint64_t limit) {
    while (from < limit && byteAt(from) >= 0) {
        const auto rest = window_.subspan(size_t(from - windowStart_));
        const size_t count = size_t(std::min<uint64_t>(rest.size(), limit - from));
        if (const void* found = std::memchr(rest.data(), 0xFF, count))
            return from + uint64_t(static_cast<const uint8_t*>(found) - rest.data());
        from += count;
    }
    return std::min(from, limit);
}

bool JpegSegmentWalker::startOfImage() {
    if (byteAt(0) != 0xFF || byteAt(1) != kStartOfImage) return false;
    position_ = 2;
    return true;
}

std::optional<JpegSegment> JpegSegmentWalker::next() {
    if (inScan_ && !passEntropyCodedData(nullptr)) return std::nullopt;
    JpegSegment segment;
    // As libjpeg's marker reader: anything up to a 0xFF is passed over, then fill bytes (more 0xFF), and
    // a 0xFF followed by a stuffed zero is no marker.
    uint64_t at = position_;
    int code;
    while (true) {
        const uint64_t mark = nextMarkerByte(at, size());
        segment.strayBytesBefore = segment.strayBytesBefore || mark != at;
        at = mark;
        code = byteAt(at + 1);
        if (code < 0) return std::nullopt;
        if (code == 0xFF) {
            ++at;
        } else if (code == 0x00) {
            segment.strayBytesBefore = true;
            at += 2;
        } else {
            break;
        }
    }
    segment.marker = uint8_t(code);
    segment.start = at;
    segment.end = at + 2;
    if (hasLength(code)) {
        const int high = byteAt(at + 2), low = byteAt(at + 3);
        if (high < 0 || low < 0) return std::nullopt;
        segment.length = high << 8 | low;
        segment.end = at + 2 + uint64_t(segment.length);
    }
    if (inHeader_) {
        if (segment.strayBytesBefore) onCheckedChain_ = false;
        // Past a marker that has no place in a header, the header is not one to repair.
        if (!isHeaderSegment(code) && code != kStartOfScan) checking_ = false;
        if (code == kExif) {
            const bool exif = !exifSeen_ && isExifData(at + 4, segment.length - 2);
            if (checking_) checkApp1(segment);
            if (exif && !segment.brokenExif) segment.firstExif = exifSeen_ = true;
        }
        frame_ = frame_ || isFrameHeader(code);
        if (code == kStartOfScan) inHeader_ = false;
    }
    inScan_ = code == kStartOfScan;
    position_ = segment.end;
    return segment;
}

bool JpegSegmentWalker::isExifData(uint64_t payload, int length) {
    if (length <= int(sizeof kExifHeader)) return false;
    for (size_t i = 0; i < sizeof kExifHeader; ++i)
        if (byteAt(payload + i) != kExifHeader[i]) return false;
    return true;
}

void JpegSegmentWalker::checkApp1(JpegSegment& segment) {
    const uint64_t declared = segment.end;
    // Once the segments from one point are known to lead to a scan, so are those from any later point
    // on the way: the check costs one walk of the header however many segments it holds. A thumbnail may
    // be stored in any APP1 segment's data, or stand right after one whose length swallows its start.
    int64_t unbounded = std::numeric_limits<int64_t>::max();
    if (declared <= size() && (onCheckedChain_ || leadsToAScan(declared, frame_, unbounded)) &&
        !endsInsideAThumbnail(segment.start + 4, declared)) {
        onCheckedChain_ = true;
        return;
    }
    onCheckedChain_ = false;
    std::optional<uint64_t> real;
    if (searchesLeft_ > 0 && lookAheadLeft_ > 0) {
        --searchesLeft_;
        real = realNextMarker(segment.start + 4, frame_);
    }
    // A search that found nothing looked as far as the file or its bounds let it: one from a later
    // segment would only go over the same bytes again.
    if (!real) {
        checking_ = false;
        return;
    }
    onCheckedChain_ = true;
    // Stray bytes after the segment, or a length a little short within data holding no marker, the
    // decoder skips by itself; anything else loses it its way. The segment then ends at the real marker,
    // so the next search starts past what this one went over.
    if (declared > size() || !decoderMeets(declared, *real)) {
        segment.end = *real;
        segment.brokenExif = true;
    }
}

// Whether the first marker the decoder meets from `at` on, passing over stray and fill bytes, is the one
// at `marker`.
bool JpegSegmentWalker::decoderMeets(uint64_t at, uint64_t marker) {
    const uint64_t limit = marker + 1;
    for (at = nextMarkerByte(at, limit); at < marker; at = nextMarkerByte(at + 1, limit)) {
        const int code = byteAt(at + 1);
        if (code != 0x00 && code != 0xFF) return false;
    }
    return at == marker;
}

// Whether segments that follow one another exactly (fill bytes allowed) lead from `at` to a scan, through
// a frame header unless one came before, as the header of a real picture does. Bytes that only look like
// a marker rarely do. Each segment and each fill byte takes one of `steps`; when they run out first, the
// answer is no.
bool JpegSegmentWalker::leadsToAScan(uint64_t at, bool frame, int64_t& steps) {
    while (steps > 0) {
        --steps;
        if (at + 2 < size() && byteAt(at) == 0xFF && byteAt(at + 1) == 0xFF) {
            ++at;
            continue;
        }
        if (at + 4 > size() || byteAt(at) != 0xFF) return false;
        const int marker = byteAt(at + 1);
        if (marker == kStartOfScan) return frame;
        const int high = byteAt(at + 2), low = byteAt(at + 3);
        if (!isHeaderSegment(marker) || high < 0 || low < 0) return false;
        const uint64_t end = at + 2 + uint64_t(high << 8 | low);
        if (end < at + 4 || end > size()) return false;
        frame = frame || isFrameHeader(marker);
        at = end;
    }
    return false;
}

// The first marker from `from` on that starts the rest of a real header, passing over whole JPEGs (the
// thumbnails inside EXIF data) on the way. Each marker tried walks at most a header's worth of steps, out
// of what the file has left.
std::optional<uint64_t> JpegSegmentWalker::realNextMarker(uint64_t from, bool frame) {
    bool inThumbnail = false;
    int candidates = 0;
    for (uint64_t at = nextMarkerByte(from, size()); at + 1 < size(); at = nextMarkerByte(at + 1, size())) {
        const int marker = byteAt(at + 1);
        if (marker == kStartOfImage) inThumbnail = true;
        if (marker == kEndOfImage) inThumbnail = false;
        if (inThumbnail || !isHeaderSegment(marker)) continue;
        const int64_t given = std::min<int64_t>(kMaximumSegments, lookAheadLeft_);
        int64_t steps = given;
        const bool leads = leadsToAScan(at, frame, steps);
        lookAheadLeft_ -= given - steps;
        if (leads) return at;
        if (++candidates == kMaximumCandidates || lookAheadLeft_ == 0) break;
    }
    return std::nullopt;
}

// Whether a JPEG starts between `from` and `to` without ending there.
bool JpegSegmentWalker::endsInsideAThumbnail(uint64_t from, uint64_t to) {
    bool inside = false;
    for (uint64_t at = nextMarkerByte(from, to); at + 1 < to; at = nextMarkerByte(at + 1, to)) {
        const int code = byteAt(at + 1);
        if (code == kStartOfImage) inside = true;
        if (code == kEndOfImage) inside = false;
    }
    return inside;
}

bool JpegSegmentWalker::read(uint64_t from, uint64_t to, const Sink& sink) {
    while (from < to) {
        if (byteAt(from) < 0) return false;
        const auto rest = window_.subspan(size_t(from - windowStart_));
        const size_t count = size_t(std::min<uint64_t>(rest.size(), to - from));
        if (sink) sink(rest.first(count));
        from += count;
    }
    return true;
}

bool JpegSegmentWalker::passEntropyCodedData(const Sink& sink) {
    inScan_ = false;
    uint64_t at = position_;
    // Handed over as they are searched, a window at a time, so that no byte is read twice.
    const auto hand = [&sink](std::span<const uint8_t> bytes) {
        if (sink && !bytes.empty()) sink(bytes);
    };
    while (true) {
        if (byteAt(at) < 0) {
            position_ = at;
            return false;
        }
        const auto rest = window_.subspan(size_t(at - windowStart_));
        const auto* found = static_cast<const uint8_t*>(std::memchr(rest.data(), 0xFF, rest.size()));
        const size_t count = found ? size_t(found - rest.data()) : rest.size();
        hand(rest.first(count));
        at += count;
        if (!found) continue;
        // A 0xFF: fill bytes may follow, then a stuffed zero or a restart, which belong to the data, or a
        // marker, which ends it.
        uint64_t code = at + 1;
        while (byteAt(code) == 0xFF) ++code;
        const int value = byteAt(code);
        if (value >= 0 && value != 0x00 && !isRestart(value)) {
            position_ = at;
            return true;
        }
        static constexpr uint8_t kFill = 0xFF;
        for (; at + 1 < code; ++at) hand({&kFill, 1});
        if (value < 0) {
            hand({&kFill, 1});
            position_ = code;
            return false;
        }
        const uint8_t pair[] = {0xFF, uint8_t(value)};
        hand(pair);
        at = code + 1;
    }
}

}  // namespace graphics
