#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/graphics/ImageCoding.h"

namespace graphics {

class JpegStream;

// JPEG with the orientation carried in an EXIF tag as cameras write it. Encoding goes through TurboJPEG,
// decoding through libjpeg's own interface, which tells its warnings apart by code.
class JpegCodec {
public:
    // Quality runs from 0 (smallest file) to 1 (best). The pixels go to the encoder as they lie, without a
    // copy: premultiplied colours come out as if laid on black, and any alpha is dropped. The image's
    // orientation is written as the EXIF orientation tag. Empty bytes and *error on failure.
    static std::vector<uint8_t> encode(const Image& image, float quality,
                                       foundation::ErrorPtr* error = nullptr);

    // The pixels as stored, with the EXIF orientation as the image's orientation (never rotated here).
    // Image data that ends early is refused, though the library would fill the rest with grey; an EXIF
    // segment whose length is broken is left out, its orientation kept (JpegStream). Printers' CMYK and YCCK
    // files come out as colours. What the decode takes (its pixels, and the library's own memory, which for
    // a file of several scans holds every coefficient of the picture, packed) is reserved in the running
    // DecodeMemoryBudget scope, the shared budget's when none is open, before it is taken; the first
    // reservation may wait for other decodes to end.
    static ImagePtr decode(std::span<const uint8_t> data, const DecodeOptions& options = {},
                           foundation::ErrorPtr* error = nullptr);

    // Size and orientation from the headers only (a broken EXIF segment left out, as decode() does).
    static std::optional<ImageInfo> readInfo(std::span<const uint8_t> data,
                                             foundation::ErrorPtr* error = nullptr);

    // The same from a file read a piece at a time, the options chosen from its header once it is read.
    // The stream holds no more of the file than a piece, so a decode holds its working memory alone.
    static ImagePtr decode(JpegStream& stream, const DecodeOptionsFor& optionsFor,
                           foundation::ErrorPtr* error = nullptr);
    // Reads no further than the header.
    static std::optional<ImageInfo> readInfo(JpegStream& stream, foundation::ErrorPtr* error = nullptr);

    // The DCT shrink (1, 2, 4 or 8) that decode() uses: the largest whose long side still reaches
    // minimumLongSide; 1 when that is 0 or the picture is already smaller.
    static int shrinkFactorFor(int pixelWidth, int pixelHeight, int minimumLongSide);
};

}  // namespace graphics
