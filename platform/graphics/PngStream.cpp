#include "platform/graphics/PngStream.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace graphics {

namespace {

constexpr uint64_t kSignatureBytes = 8;
constexpr uint64_t kChunkHeadBytes = 8;  // length and type; the data and a four-byte check follow

// The ancillary chunks libpng reads by default; every other one (text, private data) it passes over.
bool isReadChunk(const uint8_t* type) {
    static constexpr const char* kRead[] = {"bKGD", "cHRM", "gAMA", "hIST", "iCCP", "oFFs",
                                            "pHYs", "sBIT", "sRGB", "tIME", "tRNS"};
    if ((type[0] & 0x20) == 0) return true;  // critical
    return std::any_of(std::begin(kRead), std::end(kRead),
                       [type](const char* name) { return std::memcmp(type, name, 4) == 0; });
}

// Copies `count` bytes from `offset` into `out`; false when the file ends first.
bool copyOut(ByteSource& source, uint64_t offset, uint8_t* out, size_t count) {
    while (count > 0) {
        const auto bytes = source.bytesFrom(offset);
        if (bytes.empty()) return false;
        const size_t taken = std::min(bytes.size(), count);
        std::memcpy(out, bytes.data(), taken);
        out += taken, offset += taken, count -= taken;
    }
    return true;
}

}  // namespace

std::span<const uint8_t> PngStream::next() {
    while (true) {
        if (at_ < end_) {
            const auto piece = source_.bytesFrom(at_);
            if (piece.empty()) {  // the file ends early, or could not be read
                end_ = at_;
                ended_ = true;
                return {};
            }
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

bool PngStream::advance() {
    if (chunk_ == 0) {
        at_ = 0;
        end_ = chunk_ = kSignatureBytes;
        return true;
    }
    while (true) {
        uint8_t head[kChunkHeadBytes];
        if (!copyOut(source_, chunk_, head, sizeof head)) {
            // A piece of a chunk's head, for libpng to find wanting.
            at_ = chunk_;
            end_ = source_.size();
            ended_ = true;
            return true;
        }
        const uint32_t length =
            uint32_t(head[0]) << 24 | uint32_t(head[1]) << 16 | uint32_t(head[2]) << 8 | head[3];
        const uint8_t* type = head + 4;
        at_ = chunk_;
        if (length > 0x7FFFFFFFu) {
            end_ = source_.size();
            ended_ = true;
            return true;
        }
        const uint64_t end = chunk_ + kChunkHeadBytes + length + 4;
        if (headerSeen_ && !isReadChunk(type)) {
            if (end > source_.size()) return false;
            chunk_ = end;
            continue;
        }
        headerSeen_ = headerSeen_ || std::memcmp(type, "IHDR", 4) == 0;
        ended_ = std::memcmp(type, "IEND", 4) == 0;
        end_ = chunk_ = end;
        return true;
    }
}

}  // namespace graphics
