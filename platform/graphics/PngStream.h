#pragma once

#include <cstdint>

#include "platform/graphics/ByteRangeStream.h"
#include "platform/graphics/ByteSource.h"

namespace graphics {

// A PNG as its decoder reads it, handed out a piece at a time: the file less the ancillary chunks after the
// header that libpng would pass over (text, private data), up to the end chunk, after which nothing is
// read. Chunks before the header are handed whatever they are: libpng refuses such a file, and so it must
// stay. From a chunk whose length no PNG may have, the rest of the file is handed as it is, for libpng to
// refuse. A file that ends early yields what it holds. Used by one thread.
class PngStream : public ByteRangeStream {
public:
    explicit PngStream(ByteSource& source) : ByteRangeStream(source) {}

private:
    bool advance() override;

    uint64_t chunk_ = 0;  // where the next chunk starts; 0 before the signature
    bool headerSeen_ = false;
};

}  // namespace graphics
