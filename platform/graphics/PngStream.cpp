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

bool PngStream::advance() {
    if (chunk_ == 0) {
        handRange(0, kSignatureBytes);
        chunk_ = kSignatureBytes;
        return true;
    }
    while (true) {
        uint8_t head[kChunkHeadBytes];
        if (!copyOut(source(), chunk_, head, sizeof head)) {
            // A piece of a chunk's head, for libpng to find wanting.
            handRange(chunk_, source().size(), /*last=*/true);
            return true;
        }
        const uint32_t length =
            uint32_t(head[0]) << 24 | uint32_t(head[1]) << 16 | uint32_t(head[2]) << 8 | head[3];
        const uint8_t* type = head + 4;
        if (length > 0x7FFFFFFFu) {
            handRange(chunk_, source().size(), /*last=*/true);
            return true;
        }
        const uint64_t end = chunk_ + kChunkHeadBytes + length + 4;
        if (headerSeen_ && !isReadChunk(type)) {
            if (end > source().size()) return false;
            chunk_ = end;
            continue;
        }
        headerSeen_ = headerSeen_ || std::memcmp(type, "IHDR", 4) == 0;
        handRange(chunk_, end, /*last=*/std::memcmp(type, "IEND", 4) == 0);
        chunk_ = end;
        return true;
    }
}

}  // namespace graphics
