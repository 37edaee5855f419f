/*
 * Hands out the current range in the source's pieces, each cut at the range's end, and asks the
 * subclass for another range once one is used up, until it has none.
 */
#include "platform/graphics/ByteRangeStream.h"

#include <algorithm>

namespace graphics {

std::span<const uint8_t> ByteRangeStream::next() {
    while (true) {
        if (at_ < end_) {
            const auto piece = source_.bytesFrom(at_);
            if (piece.empty()) {  // the file ends early, or could not be read
                end_ = at_;
                ended_ = true;
                return {};
            }
            // A window reaching past the range is cut at end_.
            const auto handed = piece.first(size_t(std::min<uint64_t>(piece.size(), end_ - at_)));
            at_ += handed.size();
            return handed;
        }
        if (ended_ || !advance()) {
            ended_ = true;
            return {};
        }
    }
}

}  // namespace graphics
