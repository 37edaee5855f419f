#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "platform/graphics/ByteSource.h"

namespace graphics {

// A marker and what belongs to it, as the walker found it.
struct JpegSegment {
    uint8_t marker = 0;
    uint64_t start = 0;             // the 0xFF of the marker, after any fill bytes
    uint64_t end = 0;               // just past the segment; may lie past the end of a file that ends early
    int length = -1;                // the length field; -1 for markers that have none (start, end, restarts)
    bool strayBytesBefore = false;  // bytes other than fill between the previous segment and this one
    // The first EXIF segment of the header: the one the orientation is read from.
    bool firstExif = false;
    // An EXIF (APP1) segment whose length is broken so that a decoder would lose its way. `end` is where
    // it really ends, the real next marker, and the segment is to be left out.
    bool brokenExif = false;
};

// Walks a JPEG's markers the way libjpeg's marker reader does: stray bytes before a marker and fill bytes
// are passed over, each segment ends where its length says, and the scans' entropy-coded data runs up to
// the first marker that is neither a stuffed zero nor a restart. The one exception is an EXIF segment in
// the header whose length is broken, as some cameras and editors write it: it runs past the end of the
// file, or ends anywhere but before a header that leads to a scan, or inside the thumbnail stored in it.
// Its real end is the next marker that does lead to a scan, found by walking past any thumbnail in the
// EXIF data; it is reported with that end, to be left out. Without such a marker, nothing is repaired
// and the decoder says what is wrong. Only bytes that are needed are asked of the source: segments that
// the caller passes over are not read, and the walk goes forward but for the look ahead that checks an
// EXIF segment.
class JpegSegmentWalker {
public:
    using Sink = std::function<void(std::span<const uint8_t>)>;

    explicit JpegSegmentWalker(ByteSource& source) : source_(source) {}

    // Takes the start-of-image marker the file must begin with; false when it does not.
    bool startOfImage();
    // The next marker; nullopt when the file ends first. After a start of scan, its entropy-coded data is
    // passed over unless passEntropyCodedData took it.
    std::optional<JpegSegment> next();

    // Hands the bytes from `from` to `to` to `sink` as they are read; false when the file ends first
    // (what there was has been handed).
    bool read(uint64_t from, uint64_t to, const Sink& sink);
    // Right after a start of scan segment: hands the entropy-coded data that follows to `sink`, stopping
    // before the next marker; false when the file ends first.
    bool passEntropyCodedData(const Sink& sink);

private:
    // The byte at `offset`, or -1 past the end.
    int byteAt(uint64_t offset) {
        if (offset - windowStart_ < window_.size()) return window_[size_t(offset - windowStart_)];
        return fill(offset) ? window_[0] : -1;
    }
    bool fill(uint64_t offset);
    // The first 0xFF from `from` on, before `limit`; `limit` (or the end of the file) when there is none.
    uint64_t nextMarkerByte(uint64_t from, uint64_t limit);
    uint64_t size() const { return source_.size(); }

    std::optional<uint64_t> decoderNextMarker(uint64_t at);
    bool leadsToAScan(uint64_t at, bool frame, int maximumSegments);
    std::optional<uint64_t> realNextMarker(uint64_t from, bool frame);
    bool endsInsideAThumbnail(uint64_t from, uint64_t to);
    bool isExifData(uint64_t payload, int length);
    void checkExif(JpegSegment& segment, bool exif);

    ByteSource& source_;
    std::span<const uint8_t> window_;
    uint64_t windowStart_ = 0;
    uint64_t position_ = 0;        // where the next marker is sought
    bool inHeader_ = true;         // before the first scan
    bool inScan_ = false;          // right after a start of scan whose data has not been passed
    bool frame_ = false;           // a frame header was met
    bool checking_ = true;         // EXIF lengths are still checked: no repair made or given up
    bool onCheckedChain_ = false;  // segments from here follow one another exactly to a scan
    bool exifSeen_ = false;
};

}  // namespace graphics
