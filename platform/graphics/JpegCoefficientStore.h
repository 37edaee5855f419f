#pragma once

// clang-format off
// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <memory>
#include <vector>

namespace graphics {

// Where libjpeg keeps the coefficients of a file of several scans: every block of the picture, 128 bytes
// each, from the first scan to the last (600 MB for 100 megapixels in colour, a thumbnail's decode as much as
// a full one's). Most coefficients of a photo are zero, and nearly all of a small file's that declares a huge
// picture, so the rows libjpeg is not working on are kept packed, zeros as runs; libjpeg is handed whole rows
// as it asks for them. A row that would pack larger is kept as it is, so the store never holds more than
// libjpeg's own arrays would. The packed rows are reserved in the running decode's memory budget as the
// most they have held grows, before it grows: the decode holds what its file makes it keep, not its worst
// case.
//
// Installed in one decompression before it starts; used on that decode's thread only, and kept until the
// decompression is destroyed.
class JpegCoefficientStore {
public:
    JpegCoefficientStore() = default;
    JpegCoefficientStore(const JpegCoefficientStore&) = delete;
    JpegCoefficientStore& operator=(const JpegCoefficientStore&) = delete;

    // From now on the decompression's block arrays live here.
    void install(jpeg_decompress_struct& info);

    // What the packed rows take now, for tests.
    size_t storedBytes() const;

private:
    struct Row {
        bool plain = false;       // data holds every coefficient; otherwise runs of zeros and values
        std::vector<JCOEF> data;  // empty: all zeros
    };
    struct Array {
        JDIMENSION blocksPerRow = 0;
        std::vector<Row> rows;
        JDIMENSION maximumAccess = 0;
        std::vector<JCOEF> window;  // the rows libjpeg is working on, unpacked
        std::vector<JBLOCKROW> windowRows;
        JDIMENSION windowStart = 0;
        JDIMENSION windowCount = 0;
        bool windowWritten = false;
    };

    static jvirt_barray_ptr request(j_common_ptr info, int pool, boolean preZero, JDIMENSION blocksPerRow,
                                    JDIMENSION rows, JDIMENSION maximumAccess);
    static JBLOCKARRAY access(j_common_ptr info, jvirt_barray_ptr array, JDIMENSION start, JDIMENSION count,
                              boolean writable);
    void packWindow(Array& array);
    void unpackWindow(Array& array, JDIMENSION start, JDIMENSION count);
    void willStore(size_t bytes);

    std::vector<std::unique_ptr<Array>> arrays_;
    std::vector<JCOEF> scratch_;
    size_t rowBytes_ = 0;      // what the packed rows take now
    size_t plainBytes_ = 0;    // what they would take unpacked, the most they can take
    size_t countedBytes_ = 0;  // reserved in the decode's budget so far: the most they have taken, rounded up
};

}  // namespace graphics
