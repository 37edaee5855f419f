#pragma once

#include <cstdint>
#include <span>

#include "platform/graphics/ByteSource.h"

namespace graphics {

// A file handed to its decoder a piece at a time, one range of it after another: a subclass decides which
// ranges a decoder reads, this hands each through the source's window on the file and asks for the next
// when it runs out. A file that ends inside a range ends the stream there. Used by one thread.
class ByteRangeStream {
public:
    ByteRangeStream(const ByteRangeStream&) = delete;
    ByteRangeStream& operator=(const ByteRangeStream&) = delete;

    // The next piece; empty at the end. Valid until the next call.
    std::span<const uint8_t> next();

protected:
    explicit ByteRangeStream(ByteSource& source) : source_(source) {}
    virtual ~ByteRangeStream() = default;

    // Chooses the next range through handRange(); false when nothing more is handed.
    virtual bool advance() = 0;
    // Hands [from, to) next; `last` when nothing is handed after it.
    void handRange(uint64_t from, uint64_t to, bool last = false) { at_ = from, end_ = to, ended_ = last; }

    ByteSource& source() const { return source_; }

private:
    ByteSource& source_;
    uint64_t at_ = 0;     // the piece to hand next
    uint64_t end_ = 0;    // of the range being handed
    bool ended_ = false;  // nothing more to hand past end_
};

}  // namespace graphics
