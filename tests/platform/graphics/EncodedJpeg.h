#pragma once

// clang-format off
// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <vector>

namespace graphics::testing {

// JPEG files as image editors and print software write them, through libjpeg's own compression interface:
// progressive or baseline, any sampling, grey, colour, or printers' CMYK and YCCK.
struct EncodedJpeg {
    enum class Kind { Grey, Colour, Cmyk, Ycck };
    int width = 0;
    int height = 0;
    Kind kind = Kind::Colour;
    // Horizontal and vertical sampling of the first component; the others are 1 by 1. {1, 1} is 4:4:4,
    // {2, 2} is 4:2:0.
    std::array<int, 2> sampling{2, 2};
    bool progressive = false;
    bool adobeMarker = true;  // CMYK and YCCK only; libjpeg writes it unless told not to
    int quality = 90;
    int restartRows = 0;  // a restart marker every this many rows of blocks; 0 writes none
    // The stored values of pixel (x, y): R, G, B for colour (grey reads the first), the four inks as stored
    // for CMYK and YCCK.
    std::function<std::array<uint8_t, 4>(int x, int y)> pixel;

    std::vector<uint8_t> bytes() const {
        jpeg_compress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        errors.error_exit = [](j_common_ptr common) {
            char message[JMSG_LENGTH_MAX];
            (*common->err->format_message)(common, message);
            throw std::runtime_error(message);
        };
        jpeg_create_compress(&info);
        unsigned char* out = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &out, &size);
        info.image_width = JDIMENSION(width);
        info.image_height = JDIMENSION(height);
        const int channels = kind == Kind::Grey ? 1 : kind == Kind::Colour ? 3 : 4;
        info.input_components = channels;
        info.in_color_space = kind == Kind::Grey ? JCS_GRAYSCALE : kind == Kind::Colour ? JCS_RGB : JCS_CMYK;
        jpeg_set_defaults(&info);
        if (kind == Kind::Cmyk) jpeg_set_colorspace(&info, JCS_CMYK);
        if (kind == Kind::Ycck) jpeg_set_colorspace(&info, JCS_YCCK);
        if (kind == Kind::Cmyk || kind == Kind::Ycck) info.write_Adobe_marker = adobeMarker;
        jpeg_set_quality(&info, quality, TRUE);
        info.comp_info[0].h_samp_factor = sampling[0];
        info.comp_info[0].v_samp_factor = sampling[1];
        for (int i = 1; i < info.num_components; ++i)
            info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
        if (progressive) jpeg_simple_progression(&info);
        info.restart_in_rows = restartRows;
        jpeg_start_compress(&info, TRUE);
        std::vector<uint8_t> row(size_t(width) * size_t(channels));
        while (info.next_scanline < info.image_height) {
            const int y = int(info.next_scanline);
            for (int x = 0; x < width; ++x) {
                const auto value = pixel(x, y);
                for (int c = 0; c < channels; ++c) row[size_t(x) * size_t(channels) + size_t(c)] = value[c];
            }
            JSAMPROW rows[] = {row.data()};
            jpeg_write_scanlines(&info, rows, 1);
        }
        jpeg_finish_compress(&info);
        std::vector<uint8_t> bytes(out, out + size);
        jpeg_destroy_compress(&info);
        std::free(out);
        return bytes;
    }
};

// A photo saved progressive in full colour at a high quality, with detail everywhere: nearly every
// coefficient of it is kept, so its decode holds about the most a picture of its size can.
inline std::vector<uint8_t> detailedProgressiveJpeg(int width, int height) {
    return EncodedJpeg{.width = width,
                       .height = height,
                       .sampling = {1, 1},
                       .progressive = true,
                       .quality = 97,
                       .pixel =
                           [](int x, int y) {
                               const auto v = uint8_t((x * 7 ^ y * 13) + x * y % 17 * 9);
                               return std::array<uint8_t, 4>{v, uint8_t(v * 3), uint8_t(255 - v), 0};
                           }}
        .bytes();
}

}  // namespace graphics::testing
