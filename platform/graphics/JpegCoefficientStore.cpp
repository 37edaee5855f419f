#include "platform/graphics/JpegCoefficientStore.h"

#include <jerror.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/graphics/DecodeMemoryBudget.h"

namespace graphics {

namespace {

// The packed rows are reserved in steps of this, so that a decode takes the budget's lock a few hundred
// times rather than at every row.
constexpr size_t kCountingStep = size_t(1) << 20;

JpegCoefficientStore& storeOf(j_common_ptr info) {
    return *static_cast<JpegCoefficientStore*>(info->client_data);
}

}  // namespace

void JpegCoefficientStore::install(jpeg_decompress_struct& info) {
    info.client_data = this;
    info.mem->request_virt_barray = &JpegCoefficientStore::request;
    info.mem->access_virt_barray = &JpegCoefficientStore::access;
}

size_t JpegCoefficientStore::storedBytes() const {
    size_t bytes = 0;
    for (const auto& array : arrays_) {
        for (const Row& row : array->rows) bytes += row.data.capacity() * sizeof(JCOEF);
        bytes += array->window.capacity() * sizeof(JCOEF);
    }
    return bytes;
}

// libjpeg's callbacks: a failure leaves through libjpeg's error exit, which jumps back to the decoder, so
// nothing that needs destroying may be alive in these frames when it is called.
jvirt_barray_ptr JpegCoefficientStore::request(j_common_ptr info, int, boolean, JDIMENSION blocksPerRow,
                                               JDIMENSION rows, JDIMENSION maximumAccess) {
    Array* made = nullptr;
    try {
        auto array = std::make_unique<Array>();
        array->blocksPerRow = blocksPerRow;
        array->rows.resize(rows);
        array->maximumAccess = maximumAccess;
        made = array.get();
        storeOf(info).arrays_.push_back(std::move(array));
        storeOf(info).plainBytes_ += size_t(rows) * blocksPerRow * sizeof(JBLOCK);
    } catch (const std::bad_alloc&) {
        made = nullptr;
    }
    if (!made) ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
    return reinterpret_cast<jvirt_barray_ptr>(made);
}

JBLOCKARRAY JpegCoefficientStore::access(j_common_ptr info, jvirt_barray_ptr handle, JDIMENSION start,
                                         JDIMENSION count, boolean writable) {
    Array& array = *reinterpret_cast<Array*>(handle);
    if (count > array.maximumAccess || size_t(start) + count > array.rows.size())
        ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
    bool failed = false;
    if (start < array.windowStart || start + count > array.windowStart + array.windowCount) {
        try {
            storeOf(info).packWindow(array);
            storeOf(info).unpackWindow(array, start, count);
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    }
    if (failed) ERREXIT1(info, JERR_OUT_OF_MEMORY, 1);
    if (writable) array.windowWritten = true;
    return array.windowRows.data() + (start - array.windowStart);
}

namespace {

// Coefficients looked at together, as whole machine words.
constexpr size_t kWord = sizeof(uint64_t) / sizeof(JCOEF);

template <size_t count>
bool isZero(const JCOEF* coefficients) {
    uint64_t words[count * sizeof(JCOEF) / sizeof(uint64_t)];
    std::memcpy(words, coefficients, sizeof words);
    uint64_t any = 0;
    for (const uint64_t word : words) any |= word;
    return any == 0;
}

}  // namespace

// Each row as pairs: how many zeros come first, then the value after them; zeros after the last pair are
// implied. A run longer than a count can hold is cut by a pair whose value is a zero. Whole blocks of zeros,
// most of a photo's blocks in its later scans, are passed over at once.
void JpegCoefficientStore::packWindow(Array& array) {
    const size_t perRow = size_t(array.blocksPerRow) * DCTSIZE2;
    constexpr size_t kLongestRun = UINT16_MAX;
    for (JDIMENSION i = 0; i < array.windowCount && array.windowWritten; ++i) {
        const JCOEF* in = array.window.data() + size_t(i) * perRow;
        Row& row = array.rows[array.windowStart + i];
        scratch_.clear();
        bool plain = false;
        size_t zeros = 0;
        const auto cutLongRuns = [&] {
            for (; zeros > kLongestRun; zeros -= kLongestRun + 1) {
                scratch_.push_back(JCOEF(uint16_t(kLongestRun)));
                scratch_.push_back(0);
            }
        };
        for (size_t block = 0; block < perRow && !plain; block += DCTSIZE2) {
            if (isZero<DCTSIZE2>(in + block)) {
                zeros += DCTSIZE2;
                cutLongRuns();
                continue;
            }
            for (size_t k = block; k < block + DCTSIZE2; k += kWord) {
                if (isZero<kWord>(in + k)) {
                    zeros += kWord;
                    continue;
                }
                for (size_t j = k; j < k + kWord; ++j) {
                    if (in[j] == 0) {
                        ++zeros;
                        continue;
                    }
                    cutLongRuns();
                    scratch_.push_back(JCOEF(uint16_t(zeros)));
                    scratch_.push_back(in[j]);
                    zeros = 0;
                }
            }
            plain = scratch_.size() + 2 * DCTSIZE2 >= perRow;
        }
        // The old row goes before the new one is made, from the window or the scratch row: so the rows
        // never take more than unpacked, which is all the decode may grow by, even when every row is plain.
        rowBytes_ -= row.data.capacity() * sizeof(JCOEF);
        row.plain = false;
        std::vector<JCOEF>().swap(row.data);
        const size_t newBytes = (plain ? perRow : scratch_.size()) * sizeof(JCOEF);
        willStore(newBytes);
        row.plain = plain;
        row.data = plain ? std::vector<JCOEF>(in, in + perRow)
                         : std::vector<JCOEF>(scratch_.begin(), scratch_.end());
        rowBytes_ += newBytes;
    }
    array.windowWritten = false;
    array.windowCount = 0;
}

void JpegCoefficientStore::willStore(size_t bytes) {
    const size_t peak = rowBytes_ + bytes;
    if (peak <= countedBytes_) return;
    // Rounded up to a step, but not past what the rows could take unpacked, which the decode reserved as the
    // most it may grow by.
    const size_t step = std::min(kCountingStep, plainBytes_ - std::min(countedBytes_, plainBytes_));
    const size_t more = std::max(peak - countedBytes_, step);
    // Counted in the running decode's budget, like its pixels: never waits, as the decode holds memory.
    // Refused, it ends the decode as out of memory (through access) rather than take what nothing counted.
    if (auto* decode = DecodeMemoryBudget::Scope::current(); decode && !decode->grow(more))
        throw std::bad_alloc();
    countedBytes_ += more;
}

void JpegCoefficientStore::unpackWindow(Array& array, JDIMENSION start, JDIMENSION count) {
    const size_t perRow = size_t(array.blocksPerRow) * DCTSIZE2;
    if (array.window.empty()) {
        array.window.resize(size_t(array.maximumAccess) * perRow);
        array.windowRows.resize(array.maximumAccess);
        for (JDIMENSION i = 0; i < array.maximumAccess; ++i)
            array.windowRows[i] = reinterpret_cast<JBLOCKROW>(array.window.data() + size_t(i) * perRow);
    }
    for (JDIMENSION i = 0; i < count; ++i) {
        const Row& row = array.rows[start + i];
        JCOEF* out = array.window.data() + size_t(i) * perRow;
        if (row.plain) {
            std::memcpy(out, row.data.data(), perRow * sizeof(JCOEF));
            continue;
        }
        std::fill(out, out + perRow, JCOEF(0));
        size_t at = 0;
        for (size_t k = 0; k + 1 < row.data.size(); k += 2) {
            at += uint16_t(row.data[k]);
            out[at++] = row.data[k + 1];
        }
    }
    array.windowStart = start;
    array.windowCount = count;
}

}  // namespace graphics
