#include "platform/graphics/ExifOrientation.h"

#include <libexif/exif-data.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "platform/graphics/ByteSource.h"
#include "platform/graphics/JpegSegmentWalker.h"

namespace graphics {

namespace {

struct ExifDataDeleter {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};
using ExifDataPtr = std::unique_ptr<ExifData, ExifDataDeleter>;

// A bare ExifData: libexif's defaults would "fix" the data on load and save, adding tags we never asked for.
ExifDataPtr newExifData() {
    ExifDataPtr data(exif_data_new());
    if (!data) return data;
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    return data;
}

// The payload of the first EXIF segment of the header, as the file reader keeps it, or of an EXIF
// segment before it whose length is broken: the camera that wrote the broken length also wrote the
// orientation, in the bytes up to the segment's real end. Empty when there is none.
std::span<const uint8_t> findExifPayload(std::span<const uint8_t> jpeg) {
    static constexpr uint8_t kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    MemoryByteSource source(jpeg);
    JpegSegmentWalker walker(source);
    if (!walker.startOfImage()) return {};
    while (const auto segment = walker.next()) {
        if (segment->brokenExif) {
            const auto payload =
                jpeg.subspan(size_t(segment->start + 4), size_t(segment->end - segment->start - 4));
            if (payload.size() > sizeof kExifHeader &&
                std::equal(std::begin(kExifHeader), std::end(kExifHeader), payload.begin()))
                return payload;
            continue;
        }
        // No metadata after the start of the scan; a bogus length loses the decoder too.
        if (segment->marker == 0xDA || segment->marker == 0xD9 || segment->length == 0 ||
            segment->length == 1)
            return {};
        if (segment->firstExif) {
            if (segment->end > jpeg.size()) return {};
            return jpeg.subspan(size_t(segment->start + 4), size_t(segment->length - 2));
        }
    }
    return {};
}

}  // namespace

int readJpegExifOrientation(std::span<const uint8_t> jpeg) {
    return exifOrientationFromPayload(findExifPayload(jpeg));
}

int exifOrientationFromPayload(std::span<const uint8_t> payload) {
    if (payload.empty()) return 0;
    ExifDataPtr data = newExifData();
    if (!data) return 0;
    exif_data_load_data(data.get(), payload.data(), unsigned(payload.size()));
    ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2) return 0;
    const int value = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
    return value >= 1 && value <= 8 ? value : 0;
}

std::vector<uint8_t> makeExifOrientationSegment(int exifOrientation) {
    ExifDataPtr data = newExifData();
    if (!data) return {};
    exif_data_set_byte_order(data.get(), EXIF_BYTE_ORDER_MOTOROLA);
    ExifEntry* entry = exif_entry_new();
    if (!entry) return {};
    // The entry learns the byte order from its content, so it must be added before it is initialised.
    exif_content_add_entry(data->ifd[EXIF_IFD_0], entry);
    exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
    exif_set_short(entry->data, EXIF_BYTE_ORDER_MOTOROLA, ExifShort(exifOrientation));
    exif_entry_unref(entry);

    unsigned char* bytes = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data.get(), &bytes, &size);
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(bytes, &std::free);
    if (!bytes || size == 0 || size + 2 > 0xFFFF) return {};

    std::vector<uint8_t> segment;
    segment.reserve(size + 4);
    segment.insert(segment.end(), {0xFF, 0xE1, uint8_t((size + 2) >> 8), uint8_t((size + 2) & 0xFF)});
    segment.insert(segment.end(), bytes, bytes + size);
    return segment;
}

}  // namespace graphics
