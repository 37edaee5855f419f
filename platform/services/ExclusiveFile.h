#pragma once

#include "platform/foundation/Error.h"

#include <string>
#include <string_view>

namespace services {

// Writes `bytes` as a new file `stem`.`extension` in `folder` and never replaces anything: the data is
// written to a temporary file, flushed, and then linked under the first free name of stem.ext,
// stem_1.ext, stem_2.ext... so a reader never sees a partial file and two writers that chose the same
// stem both keep their pictures. On success *path holds the name taken; on failure it holds the name
// that was tried first. Answers nullptr on success.
foundation::ErrorPtr writeNewFile(const std::string& folder, const std::string& stem, const std::string& extension,
                                  std::string_view bytes, std::string* path);

}  // namespace services
