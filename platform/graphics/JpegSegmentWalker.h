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
    // The first whole EXIF segment of the header, whose payload is the `length - 2` bytes after the length.
    bool firstExif = false;
    // An APP1 segment (EXIF, XMP or any other) whose length is broken so that a decoder would lose its way.
    // `end` is where it really ends, the real next marker, and the segment is to be left out of what the
    // decoder reads. The camera that wrote the broken length also wrote the orientation: a reader takes
    // it from the first segment that is either `firstExif` or `brokenExif` with a payload starting
    // "Exif\0\0", a broken one's payload being the bytes from `start + 4` to `end`.
    bool brokenExif = false;
};

// Walks a JPEG's markers the way libjpeg's marker reader does: stray bytes before a marker and fill bytes
// are passed over, each segment ends where its length says, and the scans' entropy-coded data runs up to
// the first marker that is neither a stuffed zero nor a restart. The one exception is an APP1 segment in
// the header (EXIF, XMP) whose length is broken, as some cameras and editors write it: it runs past the
// end of the file, or ends anywhere but before a header that leads to a scan, or inside a thumbnail
// stored in it or put right after it. Its real end is the next marker that does lead to a scan, found by
// walking past any thumbnail on the way; it is reported with that end, to be left out. Without such a
// marker, nothing is repaired and the decoder says what is wrong. Only bytes that are needed are asked of
// the source: segments that the caller passes over are not read (but APP1 segments, which are looked
// through for a thumbnail's start), and the walk goes forward but for the look ahead that checks an APP1
// segment. That look ahead is bounded for the whole file, so that a walk costs time in proportion to the
// file's size however its bytes are laid out.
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
    // What the searches for the real ends of broken segments may cost a file, whatever it holds; a real
    // one has one or two broken segments, each found within a few hundred steps. A step is a segment or a
    // fill byte walked while trying whether a marker leads to a scan. The bytes searched for markers to
    // try are not counted, as the next search starts past where one ended; but a segment's data, looked
    // through for a thumbnail, may cover again what the last search did when that segment ended early, and
    // the number of searches bounds that.
    static constexpr int kMaximumSearches = 16;
    static constexpr int64_t kLookAheadSteps = 8192;

    // The byte at `offset`, or -1 past the end.
    int byteAt(uint64_t offset) {
        if (offset - windowStart_ < window_.size()) return window_[size_t(offset - windowStart_)];
        return fill(offset) ? window_[0] : -1;
    }
    bool fill(uint64_t offset);
    // The first 0xFF from `from` on, before `limit`; `limit` (or the end of the file) when there is none.
    uint64_t nextMarkerByte(uint64_t from, uint64_t limit);
    uint64_t size() const { return source_.size(); }

    bool decoderMeets(uint64_t at, uint64_t marker);
    bool leadsToAScan(uint64_t at, bool frame, int64_t& steps);
    std::optional<uint64_t> realNextMarker(uint64_t from, bool frame);
    bool endsInsideAThumbnail(uint64_t from, uint64_t to);
    bool isExifData(uint64_t payload, int length);
    void checkApp1(JpegSegment& segment);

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
    int searchesLeft_ = kMaximumSearches;
    int64_t lookAheadLeft_ = kLookAheadSteps;
};

}  // namespace graphics
