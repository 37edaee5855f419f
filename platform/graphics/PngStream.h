#pragma once

#include <cstdint>
#include <span>

#include "platform/graphics/ByteSource.h"

namespace graphics {

// A PNG as its decoder reads it, handed out a piece at a time: the file less the ancillary chunks after the
// header that libpng would pass over (text, private data), up to the end chunk, after which nothing is
// read. Chunks before the header are handed whatever they are: libpng refuses such a file, and so it must
// stay. From a chunk whose length no PNG may have, the rest of the file is handed as it is, for libpng to
// refuse. A file that ends early yields what it holds. Used by one thread.
class PngStream {
public:
    explicit PngStream(ByteSource& source) : source_(source) {}
    PngStream(const PngStream&) = delete;
    PngStream& operator=(const PngStream&) = delete;

    // The next piece; empty at the end. Valid until the next call.
    std::span<const uint8_t> next();

private:
    bool advance();

    ByteSource& source_;
    uint64_t at_ = 0;     // the piece to hand next
    uint64_t end_ = 0;    // of the range being handed
    uint64_t chunk_ = 0;  // where the next chunk starts; 0 before the signature
    bool headerSeen_ = false;
    bool ended_ = false;  // nothing more to hand past end_
};

}  // namespace graphics
