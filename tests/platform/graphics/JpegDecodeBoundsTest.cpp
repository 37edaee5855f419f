// Small files that make a decoder work hard: a header that declares a huge picture, endless scans, a file
// beyond any picture's size. Each must be refused, and what refusing costs is measured in a child
// process, whose peak memory shows what the decoder really touched.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/foundation/testing/Sanitizers.h"
#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/graphics/DecodeMemoryBudget.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/JpegCodec.h"
#include "tests/platform/graphics/CraftedJpeg.h"
#include "tests/platform/graphics/EncodedJpeg.h"
#include "tests/platform/graphics/ProcessMemory.h"
#include "tests/platform/graphics/TestPictures.h"

using namespace graphics;
using graphics::testing::CraftedJpeg;
using graphics::testing::maxDifference;
using graphics::testing::Rgb;
using graphics::testing::rgbAt;

namespace {

constexpr long kMemoryBound = 256L << 20;

struct ChildRun {
    bool refused = false;
    int code = 0;
    std::string description;
    long peakGrowthBytes = 0;
    long residentGrowthBytes = 0;  // after the decode, its picture still kept
    long reservedBytes = 0;        // what the decode held in its memory budget when it ended
    Rgb centre{};                  // of the decoded picture
};

// Runs the read in a child: a decoder that does take a gigabyte takes it there, and the child's peak
// resident size above what it started with is what the read touched.
ChildRun decodeInChild(const std::function<ImagePtr(foundation::ErrorPtr*)>& read) {
    int channel[2];
    EXPECT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const long before = graphics::testing::processStatusKilobytes("VmRSS:");
        foundation::ErrorPtr error;
        DecodeMemoryBudget budget(size_t(1) << 40);
        long reserved = 0;
        ImagePtr image;
        {
            DecodeMemoryBudget::Scope memory(budget);
            image = read(&error);
            reserved = long(memory.heldBytes());
        }
        const long growth = (graphics::testing::processStatusKilobytes("VmHWM:") - before) * 1024;
        const long kept = (graphics::testing::processStatusKilobytes("VmRSS:") - before) * 1024;
        const std::string description = error ? error->localizedDescription() : "";
        const Rgb centre = image ? rgbAt(*image, image->pixelWidth() / 2, image->pixelHeight() / 2) : Rgb{};
        char report[512];
        const int length = std::snprintf(report, sizeof report, "%d %d %ld %ld %ld %d %d %d %s", !image,
                                         error ? error->code() : 0, growth, kept, reserved, centre[0],
                                         centre[1], centre[2], description.c_str());
        [[maybe_unused]] const ssize_t written = ::write(channel[1], report, size_t(length));
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[512];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, size_t(got));
    ::close(channel[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not finish: " << status;
    ChildRun run;
    int refused = 0, consumed = 0;
    if (std::sscanf(report.c_str(), "%d %d %ld %ld %ld %d %d %d %n", &refused, &run.code,
                    &run.peakGrowthBytes, &run.residentGrowthBytes, &run.reservedBytes, &run.centre[0],
                    &run.centre[1], &run.centre[2], &consumed) >= 8) {
        run.refused = refused != 0;
        run.description = report.substr(size_t(consumed));
    }
    return run;
}

}  // namespace

// The files a fuzzer found: each costs a decoder without bounds a gigabyte or many seconds. Every one is
// refused as damaged, for the reason its bound gives, touching far less than the bound's memory.
TEST(JpegDecodeBounds, CraftedFilesAreRefusedForTheirReasonWithinBoundedMemory) {
    struct Case {
        const char* name;
        CraftedJpeg file;
        const char* reason;
    } cases[] = {
        {"a few hundred bytes declaring 10000 x 10000 and holding no data",
         {.width = 10000, .height = 10000, .components = 3},
         "too small"},
        {"the same in grey (within the decoder's memory) padded with comments past the size check",
         {.width = 10000, .height = 10000, .components = 1, .commentBytes = 300'000},
         "Corrupt JPEG data"},
        {"20000 empty scans at 4000 x 3000",
         {.width = 4000, .height = 3000, .dcData = true, .emptyScans = 20000},
         "Corrupt JPEG data"},
        {"20000 scans of end-of-band runs at 4000 x 3000",
         {.width = 4000, .height = 3000, .dcData = true, .endOfBandScans = 20000},
         "more than 100 scans"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = c.file.bytes();
        const auto run =
            decodeInChild([&](foundation::ErrorPtr* error) { return JpegCodec::decode(bytes, {}, error); });
        EXPECT_TRUE(run.refused);
        EXPECT_EQ(run.code, int(ImageErrorCode::Corrupt));
        EXPECT_NE(run.description.find(c.reason), std::string::npos) << run.description;
        EXPECT_LT(run.peakGrowthBytes, kMemoryBound);
    }
    EXPECT_LT(cases[0].file.bytes().size(), 400u);
}

// Tiny files that declare 100 megapixels and make the decoder keep a coefficient of every block (600 MB in
// colour) are valid flat pictures, like an honest progressive photo of that size: they decode, bounded by the
// pixel limit, the scan cap and the decode budget. What the decode reserved in the budget covers what it
// touched; and as nearly all their coefficients are zero, their thumbnails touch little.
TEST(JpegDecodeBounds, FilesKeepingEveryCoefficientOfAHugePictureDecodeWithinWhatTheyReserved) {
    constexpr long MB = 1L << 20;
    struct Case {
        const char* name;
        CraftedJpeg file;
        size_t maximumBytes;
        int longSide;
        long maximumGrowth;
    } cases[] = {
        {"arithmetic-coded, 10000 x 10000 in colour, 100 scans, as a thumbnail",
         {.width = 10000, .height = 10000, .components = 3, .arithmetic = true, .emptyScans = 99},
         1200,
         240,
         64 * MB},
        {"arithmetic-coded, 10000 x 10000 subsampled, one scan, in full (400 MB of pixels)",
         {.width = 10000, .height = 10000, .components = 3, .subsampled = true, .arithmetic = true},
         150,
         0,
         464 * MB},
        {"Huffman-coded, one bit a block, 10000 x 10000 in grey, 100 scans, as a thumbnail",
         {.width = 10000, .height = 10000, .components = 1, .dcData = true, .endOfBandScans = 99},
         700'000,
         240,
         64 * MB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = c.file.bytes();
        EXPECT_LE(bytes.size(), c.maximumBytes);
        const auto run = decodeInChild([&](foundation::ErrorPtr* error) {
            return JpegCodec::decode(bytes, {.minimumLongSide = c.longSide}, error);
        });
        ASSERT_FALSE(run.refused) << run.description;
        // Arithmetic decoding reads zeros past a scan's end as some flat colour, not as grey.
        if (!c.file.arithmetic) {
            EXPECT_LE(maxDifference(run.centre, Rgb{128, 128, 128}), 2);
        }
        // A sanitizer's allocator keeps what is freed in quarantine, so there the growth measures the
        // sanitizer (a decode of many scans frees and takes again at every scan), not the decoder.
        if (!foundation::testing::kAllocatorSanitizer) {
            EXPECT_LE(run.peakGrowthBytes, run.reservedBytes);
            EXPECT_LT(run.peakGrowthBytes, c.maximumGrowth);
        }
    }
}

// The bounds leave real files alone: a progressive file as encoders write it, and the crafted kind with a
// modest number of scans, which is a valid flat grey picture.
TEST(JpegDecodeBounds, ProgressiveFilesWithOrdinaryScanCountsStillDecode) {
    const auto picture = graphics::testing::quadrantPicture(640, 480);
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    ASSERT_EQ(tjCompress2(tj, picture->pixels(), 640, 0, 480, TJPF_BGRA, &out, &size, TJSAMP_420, 90,
                          TJFLAG_PROGRESSIVE),
              0);
    const std::vector<uint8_t> progressive(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    foundation::ErrorPtr error;
    const auto decoded = JpegCodec::decode(progressive, {}, &error);
    ASSERT_TRUE(decoded) << error->localizedDescription();
    EXPECT_LE(maxDifference(rgbAt(*decoded, 480, 120), Rgb{0, 255, 0}), 8);

    for (const int scans : {9, 99}) {
        SCOPED_TRACE(scans);
        const auto grey = JpegCodec::decode(
            CraftedJpeg{.width = 300, .height = 200, .dcData = true, .endOfBandScans = scans}.bytes(), {},
            &error);
        ASSERT_TRUE(grey) << error->localizedDescription();
        EXPECT_EQ(grey->size(), (Size{300, 200}));
        EXPECT_LE(maxDifference(rgbAt(*grey, 150, 100), Rgb{128, 128, 128}), 2);
    }

    // A 12-megapixel colour file of several scans keeps all its coefficients well within the decoder's
    // memory, and so does an arithmetic-coded one.
    const CraftedJpeg withinMemory[] = {
        {.width = 4000, .height = 3000, .components = 3, .dcData = true, .endOfBandScans = 9},
        {.width = 4000,
         .height = 3000,
         .components = 3,
         .subsampled = true,
         .arithmetic = true,
         .emptyScans = 9},
    };
    for (const auto& file : withinMemory) {
        SCOPED_TRACE(file.arithmetic ? "arithmetic" : "Huffman");
        const auto decoded = JpegCodec::decode(file.bytes(), {}, &error);
        ASSERT_TRUE(decoded) << error->localizedDescription();
        EXPECT_EQ(decoded->size(), (Size{4000, 3000}));
    }
}

// Image editors save large photos progressive and in full colour at high quality. Such a file keeps every
// coefficient while it is read (288 MB for 8000 x 6000 unpacked), and opens like the same picture saved
// baseline, in full and as a thumbnail.
TEST(JpegDecodeBounds, AnEditorsProgressiveFullColourPhotoOf48MegapixelsOpens) {
    const auto bytes = graphics::testing::EncodedJpeg{
        .width = 8000,
        .height = 6000,
        .sampling = {1, 1},
        .progressive = true,
        .quality = 92,
        .pixel = [](int, int y) {
            const int blue = y * 255 / 5999;
            return std::array<uint8_t, 4>{uint8_t(255 - blue), 0, uint8_t(blue), 0};
        }}.bytes();
    for (const int longSide : {0, 240}) {
        SCOPED_TRACE(longSide ? "as a thumbnail" : "in full");
        foundation::ErrorPtr error;
        const auto image = JpegCodec::decode(bytes, {.minimumLongSide = longSide}, &error);
        ASSERT_TRUE(image) << error->localizedDescription();
        const int width = image->pixelWidth(), height = image->pixelHeight();
        EXPECT_EQ(width, longSide ? 1000 : 8000);
        EXPECT_LE(maxDifference(rgbAt(*image, width / 2, 0), Rgb{255, 0, 0}), 8);
        EXPECT_LE(maxDifference(rgbAt(*image, width / 2, height / 2), Rgb{128, 0, 127}), 8);
        EXPECT_LE(maxDifference(rgbAt(*image, width / 2, height - 1), Rgb{0, 0, 255}), 8);
    }
}

// What a large decode frees goes back to the system when it ends: the C library would otherwise keep it in
// the heap of the thread that decoded, and the album decodes on several threads, each of which would keep
// the most any of its decodes took. A photo saved progressive in full colour with detail everywhere, decoded
// as a thumbnail on a thread of its own, as the album does.
TEST(JpegDecodeBounds, WhatALargeDecodeTookGoesBackToTheSystemWhenItEnds) {
    if (foundation::testing::kAllocatorSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator keeps what is freed";
    constexpr long MB = 1L << 20;
    const auto bytes = graphics::testing::detailedProgressiveJpeg(4000, 3000);
    const auto run = decodeInChild([&](foundation::ErrorPtr* error) {
        ImagePtr image;
        std::thread([&] { image = JpegCodec::decode(bytes, {.minimumLongSide = 240}, error); }).join();
        return image;
    });
    ASSERT_FALSE(run.refused) << run.description;
    EXPECT_GT(run.peakGrowthBytes, 32 * MB);
    EXPECT_LT(run.residentGrowthBytes, run.peakGrowthBytes / 4);
}

// The coefficients of a progressive file are kept packed between scans; the pictures come out exactly as
// libjpeg's own arrays give them (here through TurboJPEG), whatever the sampling and the detail, in full and
// shrunk in the DCT.
TEST(JpegDecodeBounds, ProgressiveFilesDecodeExactlyAsLibjpegItselfDecodesThem) {
    using graphics::testing::EncodedJpeg;
    const auto textured = [](int x, int y) {
        const auto v = [&](int a, int b) { return uint8_t((x * a ^ y * b) + (x * y) % 17 * 9); };
        return std::array<uint8_t, 4>{v(7, 13), v(3, 5), v(11, 2), 0};
    };
    // Flat mid-grey, all coefficients zero, but for detail at its right end: a run of zeros longer than a
    // packed run can count.
    const auto flatButItsEnd = [](int x, int) {
        const uint8_t v = x < 8900 ? 128 : uint8_t(x * 37);
        return std::array<uint8_t, 4>{v, 128, uint8_t(255 - v), 0};
    };
    struct Case {
        const char* name;
        std::array<int, 2> sampling;
        EncodedJpeg::Kind kind = EncodedJpeg::Kind::Colour;
        int width = 1001;
        std::function<std::array<uint8_t, 4>(int, int)> pixel = nullptr;
    } cases[] = {
        {"4:4:4", {1, 1}},
        {"4:2:0", {2, 2}},
        {"4:2:2", {2, 1}},
        {"4:4:0", {1, 2}},
        {"4:1:1", {4, 1}},
        {"grey", {2, 2}, EncodedJpeg::Kind::Grey},
        {"9000 wide, flat but for its end", {1, 1}, EncodedJpeg::Kind::Colour, 9000, flatButItsEnd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = EncodedJpeg{.width = c.width,
                                       .height = 601,
                                       .kind = c.kind,
                                       .sampling = c.sampling,
                                       .progressive = true,
                                       .pixel = c.pixel ? c.pixel : textured}
                               .bytes();
        for (const int shrink : {1, 8}) {
            SCOPED_TRACE(shrink);
            const auto image = JpegCodec::decode(bytes, {.minimumLongSide = shrink == 1 ? 0 : c.width / 8});
            ASSERT_TRUE(image);
            const int width = image->pixelWidth(), height = image->pixelHeight();
            ASSERT_EQ(width, (c.width + shrink - 1) / shrink);
            std::vector<uint8_t> expected(size_t(width) * size_t(height) * 4);
            tjhandle tj = tjInitDecompress();
            ASSERT_EQ(tjDecompress2(tj, bytes.data(), bytes.size(), expected.data(), width, 0, height,
                                    TJPF_BGRA, 0),
                      0);
            tjDestroy(tj);
            EXPECT_EQ(std::memcmp(image->pixels(), expected.data(), expected.size()), 0);
        }
    }
}

// A file beyond the 1 GiB limit is refused by its size, before a byte of it is read (the file is sparse,
// so it costs the disk nothing).
TEST(JpegDecodeBounds, AFileOverTheSizeLimitIsRefusedBeforeItIsRead) {
    const foundation::testing::TemporaryFolder folder("tn-decode-bounds");
    const std::string path = folder.file("huge.jpg");
    const auto header = CraftedJpeg{.width = 64, .height = 64, .dcData = true}.bytes();
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, header.data(), header.size()), ssize_t(header.size()));
        ASSERT_EQ(::ftruncate(fd, (1L << 30) + 1), 0);
        ::close(fd);
    }
    const auto run =
        decodeInChild([&](foundation::ErrorPtr* error) { return ImageFile::read(path, {}, error); });
    EXPECT_TRUE(run.refused);
    EXPECT_EQ(run.code, int(ImageErrorCode::TooLarge)) << run.description;
    EXPECT_LT(run.peakGrowthBytes, kMemoryBound);
    // Its header alone is still read from its start, as that costs little.
    EXPECT_TRUE(ImageFile::readInfo(path));
}

// A photo padded with colour profiles to many times its size, with one stray byte after its start: the
// decoder passes over the byte, the reader the profiles, and the decode holds what the photo needs, not
// the file.
TEST(JpegDecodeBounds, APaddedPhotoWithAStrayByteCostsItsPhotoNotItsFile) {
    if (foundation::testing::kAllocatorSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator keeps what is freed";
    constexpr long MB = 1L << 20;
    const auto photo = graphics::testing::EncodedJpeg{
        .width = 800, .height = 600, .pixel = [](int x, int y) {
            return std::array<uint8_t, 4>{uint8_t(x), uint8_t(y), uint8_t(x ^ y), 0};
        }}.bytes();
    const foundation::testing::TemporaryFolder folder("tn-decode-bounds");
    const std::string path = folder.file("padded.jpg");
    {
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(photo.data()), 2);
        file.put(0x00);
        std::string profile = {'\xFF', '\xE2', '\xFF', '\xFF'};
        profile.resize(2 + 0xFFFF, 'p');
        for (int i = 0; i < 1200; ++i) file << profile;  // 75 MB
        file.write(reinterpret_cast<const char*>(photo.data()) + 2, std::streamsize(photo.size() - 2));
    }
    const auto run =
        decodeInChild([&](foundation::ErrorPtr* error) { return ImageFile::read(path, {}, error); });
    ASSERT_FALSE(run.refused) << run.description;
    EXPECT_LT(run.peakGrowthBytes, 24 * MB);
}

// A large file that is no picture is told by its first bytes and refused as such, its size and header
// alike, without being read (the file is sparse, so it costs the disk nothing).
TEST(JpegDecodeBounds, AFileThatIsNoPictureIsRefusedFromItsFirstBytes) {
    if (foundation::testing::kAllocatorSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator keeps what is freed";
    const foundation::testing::TemporaryFolder folder("tn-decode-bounds");
    const std::string path = folder.file("notes.jpg");
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "hello", 5), 5);
        ASSERT_EQ(::ftruncate(fd, 256L << 20), 0);
        ::close(fd);
    }
    const auto run =
        decodeInChild([&](foundation::ErrorPtr* error) { return ImageFile::read(path, {}, error); });
    EXPECT_TRUE(run.refused);
    EXPECT_EQ(run.code, int(ImageErrorCode::Corrupt));
    EXPECT_NE(run.description.find("not a JPEG or PNG"), std::string::npos) << run.description;
    EXPECT_LT(run.peakGrowthBytes, 16L << 20);
    foundation::ErrorPtr error;
    EXPECT_FALSE(ImageFile::readInfo(path, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), int(ImageErrorCode::Corrupt));
}
