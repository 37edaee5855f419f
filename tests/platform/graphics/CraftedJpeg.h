#pragma once

#include <cstdint>
#include <vector>

namespace graphics::testing {

// Hand-made progressive JPEGs that declare a large picture and hold little: every block flat grey, one
// quantisation table, and Huffman tables just big enough for the symbols written. A file made with dcData
// and a handful of endOfBandScans is a valid picture. Arithmetic-coded ones hold no data at all: their
// decoder reads zeros past a scan's end, so each empty scan is a valid one.
struct CraftedJpeg {
    int width = 0;
    int height = 0;
    int components = 1;
    bool subsampled = false;  // the first component 2 by 2 against the others' 1 by 1; else all 1:1
    bool arithmetic = false;  // arithmetic coding; dcData and endOfBandScans are then ignored
    bool dcData = false;      // the first scan holds a zero difference for every block; else it is empty
    int endOfBandScans = 0;   // later scans of the first component whose data is only end-of-band runs
    int emptyScans = 0;       // later scans with no data at all
    int commentBytes = 0;     // comment segments before the frame, to make the file larger

    std::vector<uint8_t> bytes() const;
};

namespace crafted_jpeg_detail {

// Entropy-coded data: most significant bit first, a 0xFF byte followed by a stuffed zero, the last byte
// filled with ones.
class BitWriter {
public:
    void put(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            current_ = uint8_t(current_ << 1 | ((value >> i) & 1));
            if (++filled_ == 8) flush();
        }
    }
    std::vector<uint8_t> finish() {
        while (filled_ != 0) put(1, 1);
        return std::move(bytes_);
    }

private:
    void flush() {
        bytes_.push_back(current_);
        if (current_ == 0xFF) bytes_.push_back(0x00);
        current_ = 0, filled_ = 0;
    }
    std::vector<uint8_t> bytes_;
    uint8_t current_ = 0;
    int filled_ = 0;
};

inline void segment(std::vector<uint8_t>& out, uint8_t marker, const std::vector<uint8_t>& body) {
    out.insert(out.end(), {0xFF, marker, uint8_t((body.size() + 2) >> 8), uint8_t(body.size() + 2)});
    out.insert(out.end(), body.begin(), body.end());
}

}  // namespace crafted_jpeg_detail

inline std::vector<uint8_t> CraftedJpeg::bytes() const {
    using namespace crafted_jpeg_detail;
    std::vector<uint8_t> out{0xFF, 0xD8};
    std::vector<uint8_t> quantisation(65, 1);
    quantisation[0] = 0;
    segment(out, 0xDB, quantisation);
    for (int left = commentBytes; left > 0; left -= 60000)
        segment(out, 0xFE, std::vector<uint8_t>(60000, ' '));

    std::vector<uint8_t> frame{
        8, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width), uint8_t(components)};
    for (int c = 1; c <= components; ++c)
        frame.insert(frame.end(), {uint8_t(c), uint8_t(c == 1 && subsampled ? 0x22 : 0x11), 0});
    segment(out, arithmetic ? 0xCA : 0xC2, frame);

    std::vector<uint8_t> dcScan{uint8_t(components)};
    for (int c = 1; c <= components; ++c) dcScan.insert(dcScan.end(), {uint8_t(c), 0x00});
    dcScan.insert(dcScan.end(), {0, 0, 0});
    const std::vector<uint8_t> acScan{1, 1, 0x00, 1, 63, 0};
    if (arithmetic) {
        segment(out, 0xDA, dcScan);
        for (int scan = 0; scan < emptyScans; ++scan) segment(out, 0xDA, acScan);
        out.insert(out.end(), {0xFF, 0xD9});
        return out;
    }

    // DC: one symbol, "no difference", coded as the single bit 0. AC: the end-of-band runs EOB0 to EOB14,
    // four bits each, code n for EOBn.
    std::vector<uint8_t> tables{0x00, 1};
    tables.insert(tables.end(), 15, 0);
    tables.push_back(0x00);
    tables.insert(tables.end(), {0x10, 0, 0, 0, 15});
    tables.insert(tables.end(), 12, 0);
    for (int run = 0; run <= 14; ++run) tables.push_back(uint8_t(run << 4));
    segment(out, 0xC4, tables);

    // The first component's own blocks, as its scans of one component cover them; the first scan
    // interleaves all components by units of 2 by 2 blocks of the first when it is subsampled.
    const uint64_t blocks = uint64_t((width + 7) / 8) * uint64_t((height + 7) / 8);
    const int unit = subsampled ? 16 : 8;
    const uint64_t units = uint64_t((width + unit - 1) / unit) * uint64_t((height + unit - 1) / unit);
    const uint64_t dcBlocks =
        components == 1 ? blocks : units * uint64_t((subsampled ? 4 : 1) + components - 1);
    segment(out, 0xDA, dcScan);
    if (dcData) {
        BitWriter bits;
        for (uint64_t i = 0; i < dcBlocks; ++i) bits.put(0, 1);
        const auto data = bits.finish();
        out.insert(out.end(), data.begin(), data.end());
    }

    BitWriter runs;
    for (uint64_t left = blocks; left > 0;) {
        const uint32_t run = uint32_t(left < 32767 ? left : 32767);
        int bitsOfRun = 0;
        while ((run >> (bitsOfRun + 1)) != 0) ++bitsOfRun;
        runs.put(uint32_t(bitsOfRun), 4);
        runs.put(run - (1u << bitsOfRun), bitsOfRun);
        left -= run;
    }
    const auto runData = runs.finish();
    for (int scan = 0; scan < endOfBandScans; ++scan) {
        segment(out, 0xDA, acScan);
        out.insert(out.end(), runData.begin(), runData.end());
    }
    for (int scan = 0; scan < emptyScans; ++scan) segment(out, 0xDA, acScan);
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

}  // namespace graphics::testing
