#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/ImageCoding.h"

namespace graphics {

// Pictures in files: the type is told by the content, not the file name. Only plain files are read: a pipe,
// a device or a link to one is refused at once, whatever its name. A file is read at the size it has when
// opened, without the parts no decoder looks at (ImageFileReader).
class ImageFile {
public:
    static ImageFileType typeOf(std::span<const uint8_t> data);

    // Decodes a JPEG or PNG file; nullptr and *error when it is missing, unreadable, damaged or too large.
    static ImagePtr read(const std::string& path, const DecodeOptions& options = {},
                         foundation::ErrorPtr* error = nullptr);
    // The same for the application's own pictures (lookup images, icons), decoded outside the photos'
    // decode budget: the interface waits for these, and must never wait for a photo's decode.
    static ImagePtr readResource(const std::string& path, const DecodeOptions& options = {},
                                 foundation::ErrorPtr* error = nullptr);
    static ImagePtr decode(std::span<const uint8_t> data, const DecodeOptions& options = {},
                           foundation::ErrorPtr* error = nullptr);

    // Size, type and orientation without decoding pixels; reads only the start of the file when that
    // suffices.
    static std::optional<ImageInfo> readInfo(const std::string& path, foundation::ErrorPtr* error = nullptr);
    // The same for bytes already in memory.
    static std::optional<ImageInfo> infoOf(std::span<const uint8_t> data,
                                           foundation::ErrorPtr* error = nullptr);

    // The file's bytes as a decoder reads them: JPEG segments and PNG chunks that no decoder looks at are
    // left out. Files beyond what any picture we accept could need are refused by their size before
    // anything is read.
    static std::optional<std::vector<uint8_t>> readBytes(const std::string& path,
                                                         foundation::ErrorPtr* error = nullptr);
};

}  // namespace graphics
