#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"

namespace foundation {

// Whether a write must be on the disk before it counts. Files that are made again when lost (caches)
// skip the flushes, which cost milliseconds each on a phone's storage, and keep the atomic rename, so
// a reader still sees a whole file or none.
enum class Durability { Synced, Rebuildable };

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and renames it into place,
// so a crash at any moment leaves either the old file or the new one. Creates missing folders.
// Answers nullptr on success.
ErrorPtr writeFileAtomically(const std::string& path, std::string_view bytes,
                             Durability durability = Durability::Synced);

// Temporary files are named by their prefix and this many random letters or digits.
inline constexpr std::size_t kTemporarySuffixLength = 6;

// Writes `bytes` into a new temporary file in `folder` named `prefix` plus a random suffix, with
// the usual permissions (the process's umask applied), and flushes it to disk unless it is Rebuildable.
// On success `temporaryPath` names it and the caller renames or links it into place; on failure nothing
// is left behind.
ErrorPtr writeTemporaryFile(const std::string& folder, const std::string& prefix, std::string_view bytes,
                            std::string* temporaryPath, Durability durability = Durability::Synced);

// Writes all of `bytes` to `fd`, resuming after interruptions. Answers false with errno set on failure.
bool writeAll(int fd, std::string_view bytes);

// A rename or link in `folder` survives a crash only once the folder itself is on disk.
void syncFolder(const std::string& folder);

// The domain of the errors the system's file calls give, their codes errno's.
inline constexpr const char* kPosixErrorDomain = "NSPOSIXErrorDomain";

// An error of the POSIX domain: "<what> <path>: <reason>".
ErrorPtr posixError(const std::string& what, const std::string& path, int code);

// The whole file, or nothing when it cannot be read. A plain file is read at the size it has when opened.
std::optional<std::string> readFile(const std::string& path);

}  // namespace foundation
