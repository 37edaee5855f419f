#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"

namespace services {

// The calls by which a finished temporary file takes its name; each answers 0, or -1 with errno set, as
// the system calls do. Tests put their own in to reach what only other file systems do.
struct NameClaimCalls {
    int (*renameNoReplace)(const char* from, const char* to);
    int (*link)(const char* from, const char* to);

    static const NameClaimCalls& system();
};

// Writes `bytes` as a new file `stem`.`extension` in `folder` and never replaces anything: the data is
// written to a temporary file, flushed, and then moved under the first free name of stem.ext,
// stem_1.ext, stem_2.ext... so a reader never sees a partial file and two writers that chose the same
// stem both keep their pictures. On success *path holds the name taken; on failure it holds the name
// that was tried first. Answers nullptr on success.
foundation::ErrorPtr writeNewFile(const std::string& folder, const std::string& stem,
                                  const std::string& extension, std::string_view bytes, std::string* path,
                                  const NameClaimCalls& calls = NameClaimCalls::system());

// Fills a new file, open for writing and empty: nullptr, or why it could not.
using FileContentWriter = std::function<foundation::ErrorPtr(int fd)>;

// The same, with the content written by `write` into the temporary file, for content that is not held in
// memory (a file copied as it is). Its error is answered as it is, and nothing is left behind.
foundation::ErrorPtr writeNewFile(const std::string& folder, const std::string& stem,
                                  const std::string& extension, const FileContentWriter& write,
                                  std::string* path, const NameClaimCalls& calls = NameClaimCalls::system());

// Removes the temporary files that writes of writeNewFile into `folder` left when the process died
// inside them: regular files of its hidden naming pattern last modified at least `minimumAge` seconds
// before `now` (seconds since the epoch). A write still in progress, in this or another process, touched
// its file moments ago and is left alone. Answers how many were removed.
int removeStaleTemporaryFiles(const std::string& folder, double now, double minimumAge);

}  // namespace services
