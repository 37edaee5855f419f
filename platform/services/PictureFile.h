#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/graphics/ImageCoding.h"

namespace services {

// A picture file held open to be copied as it is, and what it was when opened: its file, size and
// modification and status-change times. A caller that looks at the content meanwhile (decodes it to know
// it is a whole picture) knows, when the copy finds all of that the same and the path still naming the
// file, that the copy holds what it looked at: every write to a file and every rename over it changes one
// of them. Read from one thread at a time.
class PictureFile {
public:
    ~PictureFile();
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    // nullptr and *error when the path is missing, unreadable or not a plain file (a pipe named like a
    // photo would hold its reader for ever).
    static std::shared_ptr<PictureFile> open(const std::string& path, foundation::ErrorPtr* error = nullptr);

    const std::string& path() const { return path_; }
    // The size it had when opened.
    int64_t size() const { return int64_t(opened_.st_size); }
    // JPEG or PNG by the first bytes, as a decoder tells them.
    graphics::ImageFileType type() const { return type_; }

    // Whether the file is still as it was when opened and the path still names it.
    bool isUnchanged() const;
    // Copies the whole file as it was opened into `to`, at its position: nullptr, the system's error of
    // the copy (naming this file when reading it failed, `toName` when writing `to` did), or Changed
    // when the file is no longer as it was opened (what was copied is then not the picture that was
    // looked at).
    foundation::ErrorPtr copyTo(int to, const std::string& toName) const;

    static constexpr const char* kErrorDomain = "PictureFile";
    enum Code { Unreadable = 1, Changed = 2 };

private:
    PictureFile(std::string path, int fd, const struct stat& opened);

    std::string path_;
    int fd_ = -1;
    struct stat opened_ {};
    graphics::ImageFileType type_ = graphics::ImageFileType::Unknown;
};

}  // namespace services
