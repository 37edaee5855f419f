#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/graphics/ImageCoding.h"

namespace graphics {

// Pictures in files: the type is told by the content, not the file name. Only plain files are read: a pipe,
// a device or a link to one is refused at once, whatever its name. A file is read at the size it has when
// opened, a piece at a time as its decoder takes it, without the parts no decoder looks at (JpegStream,
// PngStream): a decode holds its working memory, never the file. Bytes in memory go the same way.
class ImageFile {
public:
    static ImageFileType typeOf(std::span<const uint8_t> data);

    // Decodes a JPEG or PNG file; nullptr and *error when it is missing, unreadable, damaged or too large.
    // Files beyond what any picture we accept could need are refused by their size before anything is read.
    static ImagePtr read(const std::string& path, const DecodeOptions& options = {},
                         foundation::ErrorPtr* error = nullptr);
    // The same for the application's own pictures (lookup images, icons), decoded outside the photos'
    // decode budget: the interface waits for these, and must never wait for a photo's decode.
    static ImagePtr readResource(const std::string& path, const DecodeOptions& options = {},
                                 foundation::ErrorPtr* error = nullptr);
    // Decodes with the options chosen from the file's header (its size and orientation), in one read.
    static ImagePtr readWithOptionsFor(const std::string& path, const DecodeOptionsFor& optionsFor,
                                       foundation::ErrorPtr* error = nullptr);
    static ImagePtr decode(std::span<const uint8_t> data, const DecodeOptions& options = {},
                           foundation::ErrorPtr* error = nullptr);

    // Size, type and orientation without decoding pixels; reads no further than the header.
    static std::optional<ImageInfo> readInfo(const std::string& path, foundation::ErrorPtr* error = nullptr);
    // The same for bytes already in memory.
    static std::optional<ImageInfo> infoOf(std::span<const uint8_t> data,
                                           foundation::ErrorPtr* error = nullptr);
};

}  // namespace graphics
