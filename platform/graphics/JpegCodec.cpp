#include "platform/graphics/JpegCodec.h"

#include <turbojpeg.h>

// clang-format off
// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <string>

#include "platform/foundation/Log.h"
#include "platform/graphics/ByteSource.h"
#include "platform/graphics/DecodeMemoryBudget.h"
#include "platform/graphics/ExifOrientation.h"
#include "platform/graphics/JpegCoefficientStore.h"
#include "platform/graphics/JpegStream.h"

namespace graphics {

namespace {

struct HandleDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleDeleter>;

struct BufferDeleter {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

// Our formats map onto TurboJPEG's without a conversion: JPEG has no alpha, so straight and premultiplied
// four-byte layouts differ only in what the encoder ignores.
int tjFormatFor(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA:
        case PixelFormat::RGBAPremultiplied:
            return TJPF_RGBA;
        case PixelFormat::BGRAPremultiplied:
            return TJPF_BGRA;
        case PixelFormat::BGRX:
            return TJPF_BGRX;
    }
    return TJPF_RGBA;
}

J_COLOR_SPACE colorSpaceFor(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA:
        case PixelFormat::RGBAPremultiplied:
            return JCS_EXT_RGBA;
        case PixelFormat::BGRAPremultiplied:
            return JCS_EXT_BGRA;
        case PixelFormat::BGRX:
            return JCS_EXT_BGRX;
    }
    return JCS_EXT_RGBA;
}

// Printers' inks as screen colours, without a colour profile: each ink takes its share of the light away.
// Files with Adobe's marker hold every ink inverted (255 for none), as the editors that write the marker
// store them; libjpeg hands them out as stored.
void inksToColours(uint8_t* row, int width, bool inverted, PixelFormat format) {
    const bool rgbOrder = format == PixelFormat::RGBA || format == PixelFormat::RGBAPremultiplied;
    for (int x = 0; x < width; ++x, row += 4) {
        unsigned light[4];
        for (int i = 0; i < 4; ++i) light[i] = inverted ? row[i] : 255u - row[i];
        const auto channel = [&](unsigned ink) { return uint8_t((light[ink] * light[3] + 127) / 255); };
        const uint8_t red = channel(0), green = channel(1), blue = channel(2);
        row[0] = rgbOrder ? red : blue;
        row[1] = green;
        row[2] = rgbOrder ? blue : red;
        row[3] = 255;
    }
}

// libjpeg's error handling: a fatal error jumps back to the reader. Data that ends early is only a warning
// to libjpeg, which would go on to fill the rest of the picture with grey, scan after scan; we refuse such a
// file, so it jumps back at once instead of doing that work first.
struct ErrorHandler {
    jpeg_error_mgr library{};  // first, so libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    bool outOfMemory = false;  // the fault was the machine's memory, not the data

    static void exit(j_common_ptr info) {
        auto* self = reinterpret_cast<ErrorHandler*>(info->err);
        (*info->err->format_message)(info, self->message);
        const int code = info->err->msg_code;
        self->outOfMemory = code == JERR_OUT_OF_MEMORY;
        std::longjmp(self->jump, 1);
    }
    static void emit(j_common_ptr info, int level) {
        if (level >= 0) return;  // trace output
        ++info->err->num_warnings;
        // Read by code, not by text: the library's wording differs between its versions and messages.
        const int code = info->err->msg_code;
        if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) {
            exit(info);
        } else if (foundation::debugLoggingEnabled()) {
            char text[JMSG_LENGTH_MAX];
            (*info->err->format_message)(info, text);
            foundation::log(foundation::LogLevel::Debug, "graphics", std::string("JPEG warning: ") + text);
        }
    }
};

// Each scan of a progressive file passes over every block of the picture again, however little data it
// holds, so a small file of endless empty scans costs minutes. Encoders write about ten; a file with many
// more than that is refused when its next scan starts.
constexpr int kMaximumScans = 100;

void watchScans(j_common_ptr info) {
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= kMaximumScans) return;
    auto* handler = reinterpret_cast<ErrorHandler*>(info->err);
    std::snprintf(handler->message, sizeof handler->message, "the file has more than %d scans",
                  kMaximumScans);
    std::longjmp(handler->jump, 1);
}

// What libjpeg takes for one picture, reserved in the decode budget before it is taken: its working memory
// (a few rows of each component, and for a file of several scans the rows of coefficients it works on,
// unpacked) at once; and for a file of several scans the coefficients of every block of the picture, 128
// bytes a block, as what the decode may grow by: 600 MB for 100 megapixels in full colour, however few bytes
// the file holds, and 288 MB for an 8000 by 6000 photo saved progressive without subsampling. They are kept
// packed (JpegCoefficientStore), a fraction of that for a photo and next to nothing for a file that declares
// far more than it holds, and the store reserves them as it grows.
struct LibraryMemory {
    size_t working = 0;
    size_t coefficients = 0;
};

LibraryMemory libraryMemoryFor(jpeg_decompress_struct& info) {
    uint64_t working = (4u << 20) + uint64_t(64) * (info.image_width + 64) * unsigned(info.num_components);
    uint64_t coefficients = 0;
    if (jpeg_has_multiple_scans(&info)) {
        const auto roundUp = [](uint64_t value, uint64_t step) { return (value + step - 1) / step * step; };
        for (int i = 0; i < info.num_components; ++i) {
            const jpeg_component_info& component = info.comp_info[i];
            const uint64_t rowBytes =
                roundUp(component.width_in_blocks, unsigned(component.h_samp_factor)) * sizeof(JBLOCK);
            const unsigned unpackedRows = 3 * unsigned(component.v_samp_factor);
            working += unpackedRows * rowBytes;
            coefficients += roundUp(component.height_in_blocks, unsigned(component.v_samp_factor)) * rowBytes;
        }
    }
    return {size_t(working), size_t(coefficients)};
}

// libjpeg's source manager over a JpegStream: the decoder takes the file a piece at a time.
struct StreamSource {
    jpeg_source_mgr library{};  // first, so that libjpeg's pointer to it is a pointer to the whole
    JpegStream* stream = nullptr;

    static void install(jpeg_decompress_struct& info, StreamSource& source, JpegStream& stream) {
        source.stream = &stream;
        source.library.init_source = [](j_decompress_ptr) {};
        source.library.fill_input_buffer = &fill;
        source.library.skip_input_data = &skip;
        source.library.resync_to_restart = &jpeg_resync_to_restart;
        source.library.term_source = [](j_decompress_ptr) {};
        info.src = &source.library;
    }
    static boolean fill(j_decompress_ptr info) {
        auto* self = reinterpret_cast<StreamSource*>(info->src);
        auto piece = self->stream->next();
        if (piece.empty()) {
            // As libjpeg's own sources do: an end marker in place of what is missing, and the early-end
            // warning, which the error handler turns into a refusal.
            static const JOCTET kEndOfImage[] = {0xFF, JPEG_EOI};
            WARNMS(info, JWRN_JPEG_EOF);
            piece = kEndOfImage;
        }
        self->library.next_input_byte = piece.data();
        self->library.bytes_in_buffer = piece.size();
        return TRUE;
    }
    static void skip(j_decompress_ptr info, long count) {
        jpeg_source_mgr& source = *info->src;
        if (count <= 0) return;
        while (size_t(count) > source.bytes_in_buffer) {
            count -= long(source.bytes_in_buffer);
            (void)fill(info);
        }
        source.next_input_byte += count;
        source.bytes_in_buffer -= size_t(count);
    }
};

// One decompression through libjpeg. Every libjpeg call that can fail must be made under the setjmp of
// the caller (on handler().jump); the object outlives the jump and cleans up, the pixels decoded so far
// included: they live here rather than in a local of the caller, which the jump may leave stale.
class Decompression {
public:
    explicit Decompression(JpegStream& stream) {
        info_.err = jpeg_std_error(&handler_.library);
        handler_.library.error_exit = &ErrorHandler::exit;
        handler_.library.emit_message = &ErrorHandler::emit;
        jpeg_create_decompress(&info_);
        coefficients_.install(info_);
        StreamSource::install(info_, source_, stream);
        progress_.progress_monitor = &watchScans;
        info_.progress = &progress_;
    }
    ~Decompression() { jpeg_destroy_decompress(&info_); }
    Decompression(const Decompression&) = delete;
    Decompression& operator=(const Decompression&) = delete;

    ErrorHandler& handler() { return handler_; }
    jpeg_decompress_struct& info() { return info_; }
    ImagePtr& output() { return output_; }

private:
    ErrorHandler handler_;
    StreamSource source_;
    JpegCoefficientStore coefficients_;
    ImagePtr output_;
    jpeg_progress_mgr progress_{};
    jpeg_decompress_struct info_{};
};

// Every block of every component costs at least one bit in its first scan with Huffman coding, so a file
// smaller than that cannot hold the picture it declares; refusing it here spares allocating for a header's
// word. Arithmetic coding has no such floor: a few bytes of it validly describe a flat picture of any size,
// which is then decoded like any other within the pixel and memory limits.
bool holdsDeclaredPicture(const jpeg_decompress_struct& info, uint64_t fileBytes) {
    if (info.arith_code) return true;
    uint64_t blocks = 0;
    for (int i = 0; i < info.num_components; ++i) {
        const jpeg_component_info& component = info.comp_info[i];
        blocks = std::max(blocks, uint64_t(component.width_in_blocks) * component.height_in_blocks);
    }
    return fileBytes * 8 >= blocks;
}

bool startsLikeAJpeg(std::span<const uint8_t> data, foundation::ErrorPtr* error) {
    if (data.size() >= 4 && data[0] == 0xFF && data[1] == 0xD8) return true;
    setError(error, corruptImageError("not a JPEG file"));
    return false;
}

}  // namespace

int JpegCodec::shrinkFactorFor(int width, int height, int minimumLongSide) {
    if (minimumLongSide <= 0) return 1;
    const int longSide = std::max(width, height);
    for (int factor : {8, 4, 2}) {
        // TurboJPEG rounds scaled sizes up.
        if ((longSide + factor - 1) / factor >= minimumLongSide) return factor;
    }
    return 1;
}

std::vector<uint8_t> JpegCodec::encode(const Image& image, float quality, foundation::ErrorPtr* error) {
    const int width = image.pixelWidth(), height = image.pixelHeight();
    if (width <= 0 || height <= 0 || !image.pixels()) {
        setError(error, makeImageError(ImageErrorCode::EncodeFailed, "An empty picture cannot be saved."));
        return {};
    }
    Handle handle(tjInitCompress());
    if (!handle) {
        setError(error, makeImageError(ImageErrorCode::EncodeFailed, tjGetErrorStr2(nullptr)));
        return {};
    }
    const int jpegQuality = std::clamp(int(std::lround(std::clamp(quality, 0.0f, 1.0f) * 100)), 1, 100);
    unsigned long capacity = tjBufSize(width, height, TJSAMP_420);
    std::unique_ptr<unsigned char, BufferDeleter> buffer(tjAlloc(int(capacity)));
    unsigned char* out = buffer.get();
    unsigned long size = capacity;
    const int status =
        tjCompress2(handle.get(), image.pixels(), width, int(image.bytesPerRow()), height,
                    tjFormatFor(image.format()), &out, &size, TJSAMP_420, jpegQuality, TJFLAG_NOREALLOC);
    if (status != 0) {
        setError(error, makeImageError(ImageErrorCode::EncodeFailed, tjGetErrorStr2(handle.get())));
        return {};
    }

    // The orientation segment goes after the JFIF header that TurboJPEG always writes first.
    const std::vector<uint8_t> exif = makeExifOrientationSegment(exifFromOrientation(image.orientation()));
    size_t insertAt = 2;
    if (size > 6 && out[2] == 0xFF && out[3] == 0xE0) insertAt = 4 + ((size_t(out[4]) << 8) | out[5]);
    insertAt = std::min<size_t>(insertAt, size);
    std::vector<uint8_t> bytes;
    bytes.reserve(size + exif.size());
    bytes.insert(bytes.end(), out, out + insertAt);
    bytes.insert(bytes.end(), exif.begin(), exif.end());
    bytes.insert(bytes.end(), out + insertAt, out + size);
    return bytes;
}

ImagePtr JpegCodec::decode(std::span<const uint8_t> data, const DecodeOptions& options,
                           foundation::ErrorPtr* error) {
    if (!startsLikeAJpeg(data, error)) return nullptr;
    MemoryByteSource layout(data), bytes(data);
    JpegStream stream(layout, bytes);
    return decode(
        stream, [&options](const ImageInfo&) { return options; }, error);
}

std::optional<ImageInfo> JpegCodec::readInfo(std::span<const uint8_t> data, foundation::ErrorPtr* error) {
    if (!startsLikeAJpeg(data, error)) return std::nullopt;
    MemoryByteSource layout(data), bytes(data);
    JpegStream stream(layout, bytes);
    return readInfo(stream, error);
}

ImagePtr JpegCodec::decode(JpegStream& stream, const DecodeOptionsFor& optionsFor,
                           foundation::ErrorPtr* error) {
    // Opened before the decompression, so that it closes after libjpeg has given its memory back.
    DecodeMemoryBudget::Scope memory;
    // Construction cannot fail: libjpeg only allocates, and its allocations do not fail here.
    Decompression decompression(stream);
    jpeg_decompress_struct& info = decompression.info();
    if (setjmp(decompression.handler().jump)) {
        if (decompression.handler().outOfMemory)
            setError(error, tooLargeImageError(info.image_width, info.image_height));
        else
            setError(error, corruptImageError(decompression.handler().message));
        return nullptr;
    }
    jpeg_read_header(&info, TRUE);
    const int fullWidth = int(info.image_width), fullHeight = int(info.image_height);
    if (int64_t(fullWidth) * fullHeight > kMaximumImagePixels) {
        setError(error, tooLargeImageError(fullWidth, fullHeight));
        return nullptr;
    }
    if (!holdsDeclaredPicture(info, stream.fileSize())) {
        setError(error, corruptImageError("the file is too small for the " + std::to_string(fullWidth) +
                                          " by " + std::to_string(fullHeight) + " pixels it declares"));
        return nullptr;
    }
    const ImageOrientation orientation = orientationFromExif(stream.exifOrientation());
    const DecodeOptions options =
        optionsFor(ImageInfo{ImageFileType::JPEG, fullWidth, fullHeight, orientation});
    const bool inks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // libjpeg hands printers' inks out as they are stored, four bytes a pixel like our formats: they are
    // read into the picture's rows and turned into colours there.
    info.out_color_space = inks ? JCS_CMYK : colorSpaceFor(options.format);
    info.scale_num = 1;
    info.scale_denom = unsigned(shrinkFactorFor(fullWidth, fullHeight, options.minimumLongSide));
    jpeg_calc_output_dimensions(&info);
    const LibraryMemory library = libraryMemoryFor(info);
    const size_t pixelBytes = size_t(info.output_width) * info.output_height * 4;
    memory.reserve(library.working + pixelBytes, pixelBytes, library.coefficients);
    jpeg_start_decompress(&info);
    ImagePtr& image = decompression.output();
    image =
        allocateDecodedImage(int(info.output_width), int(info.output_height), options, orientation, error);
    if (!image) return nullptr;
    const bool invertedInks = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->mutablePixels() + size_t(info.output_scanline) * image->bytesPerRow();
        jpeg_read_scanlines(&info, &row, 1);
        if (inks) inksToColours(row, image->pixelWidth(), invertedInks, options.format);
    }
    // Other warnings, such as stray bytes before a marker, still leave the whole picture, as every viewer
    // shows it; data that ends early, even only its end marker, jumps to the refusal above.
    jpeg_finish_decompress(&info);
    return std::move(image);
}

std::optional<ImageInfo> JpegCodec::readInfo(JpegStream& stream, foundation::ErrorPtr* error) {
    Decompression decompression(stream);
    jpeg_decompress_struct& info = decompression.info();
    if (setjmp(decompression.handler().jump)) {
        setError(error, corruptImageError(decompression.handler().message));
        return std::nullopt;
    }
    jpeg_read_header(&info, TRUE);
    const int width = int(info.image_width), height = int(info.image_height);
    if (int64_t(width) * height > kMaximumImagePixels) {
        setError(error, tooLargeImageError(width, height));
        return std::nullopt;
    }
    return ImageInfo{ImageFileType::JPEG, width, height, orientationFromExif(stream.exifOrientation())};
}

}  // namespace graphics
