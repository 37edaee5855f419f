#pragma once

#include <cstdint>

namespace services {

// Which of the two files a copy failed on, so that its error names the right one.
enum class CopyFailure { None, Reading, Writing };

// Copies the first `length` bytes of the plain file `from`, whatever its read position, to `to` at that
// file's own position, without the bytes passing through this process where the kernel can copy them
// (copy_file_range: on one file system often no copy at all), else through a small buffer. Large photos
// go to the library this way without ever being held in memory. Answers how many bytes were copied (fewer
// when `from` ends first), or -1 with errno set and *failure telling which file failed.
int64_t copyFileContent(int from, int to, int64_t length, CopyFailure* failure = nullptr);

}  // namespace services
