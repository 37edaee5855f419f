#include "platform/graphics/ExifOrientation.h"

#include <libexif/exif-data.h>

#include <cstring>
#include <memory>

namespace graphics {

namespace {

constexpr uint8_t kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};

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

// The payload of the first APP1 segment that starts with the EXIF header, found by walking the markers
// up to the start of the scan. Empty when there is none.
std::span<const uint8_t> findExifPayload(std::span<const uint8_t> jpeg) {
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return {};
    size_t pos = 2;
    while (pos + 4 <= jpeg.size()) {
        if (jpeg[pos] != 0xFF) return {};
        const uint8_t marker = jpeg[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return {};  // end of image, start of scan: no metadata after this
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            pos += 2;
            continue;
        }
        const size_t length = (size_t(jpeg[pos + 2]) << 8) | jpeg[pos + 3];
        if (length < 2 || pos + 2 + length > jpeg.size()) return {};
        const auto payload = jpeg.subspan(pos + 4, length - 2);
        if (marker == 0xE1 && payload.size() > sizeof kExifHeader &&
            std::memcmp(payload.data(), kExifHeader, sizeof kExifHeader) == 0) {
            return payload;
        }
        pos += 2 + length;
    }
    return {};
}

}  // namespace

int readJpegExifOrientation(std::span<const uint8_t> jpeg) {
    const auto payload = findExifPayload(jpeg);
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
