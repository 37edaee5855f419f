#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"

namespace foundation {

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and renames it into place,
// so a crash at any moment leaves either the old file or the new one. Creates missing folders.
// Answers nullptr on success.
ErrorPtr writeFileAtomically(const std::string& path, std::string_view bytes);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> readFile(const std::string& path);

}  // namespace foundation
