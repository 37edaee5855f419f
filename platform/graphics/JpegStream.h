#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/ByteRangeStream.h"
#include "platform/graphics/ByteSource.h"
#include "platform/graphics/JpegSegmentWalker.h"

namespace graphics {

// A JPEG as its decoder reads it, handed out a piece at a time: the file less the segments no decoder
// reads (comments, colour profiles, other programs' data, APP1 segments but the first EXIF one) and less an
// EXIF segment whose length is broken, up to its real end as JpegSegmentWalker finds it; everything else
// as it lies, stray bytes between segments included, which the decoder passes over as it would in the
// whole file. The end of image ends the stream; a file that ends early yields what it holds. Past a
// segment whose length is too short to be one, the rest of the file is handed as it is, for the decoder
// to refuse. So what a decode holds is its working memory, never its file.
//
// The layout is walked through one window on the file, the pieces read through another, so that a piece
// stays valid while the walker looks ahead. Used by one thread.
class JpegStream : public ByteRangeStream {
public:
    JpegStream(ByteSource& layout, ByteSource& bytes) : ByteRangeStream(bytes), walker_(layout) {}

    // The size of the file, which bounds what the decoder can get.
    uint64_t fileSize() const { return source().size(); }

    // The EXIF orientation (1 to 8) of the header handed so far; 0 when it holds none. Read from the first
    // EXIF segment, or from an EXIF segment with a broken length, as far as its real end: a camera that
    // writes a broken length also writes the orientation.
    int exifOrientation() const;

private:
    bool advance() override;
    void keepExif(const JpegSegment& segment);

    JpegSegmentWalker walker_;
    uint64_t walked_ = 0;        // how far the walk has decided what is handed
    bool started_ = false;       // past the start of image
    std::vector<uint8_t> exif_;  // the payload the orientation is read from, its start at most
    bool exifKept_ = false;
};

}  // namespace graphics
