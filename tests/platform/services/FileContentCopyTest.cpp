#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/services/FileContentCopy.h"

namespace {

// The kernel's copy where it is allowed, the buffer where it is refused (a destination opened to append,
// as copy_file_range never writes to): either way the same bytes, and no more than the length asked for
// or the source holds. Longer than the buffer, so that it is refilled.
TEST(FileContentCopyTest, CopiesTheSameBytesThroughTheKernelOrTheBuffer) {
    const foundation::testing::TemporaryFolder folder{"tn-copy"};
    std::string content(3 * 1024 * 1024 + 123, '\0');
    for (size_t i = 0; i < content.size(); ++i) content[i] = char(i * 7 + i / 4096);
    std::ofstream(folder.file("source"), std::ios::binary) << content;
    const int from = ::open(folder.file("source").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(from, 0);
    ASSERT_EQ(::lseek(from, 1000, SEEK_SET), 1000) << "the copy starts at the file's start all the same";

    struct Case {
        const char* name;
        int flags;
        int64_t length;
        size_t copied;
    };
    const int64_t size = int64_t(content.size());
    for (const Case& c :
         {Case{"kernel", 0, size, content.size()}, Case{"buffer", O_APPEND, size, content.size()},
          Case{"part", 0, 5000, 5000}, Case{"past the end", O_APPEND, size + 10, content.size()}}) {
        SCOPED_TRACE(c.name);
        const std::string target = folder.file(c.name);
        const int to = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | c.flags, 0600);
        ASSERT_GE(to, 0);
        EXPECT_EQ(services::copyFileContent(from, to, c.length), int64_t(c.copied));
        ::close(to);
        EXPECT_TRUE(foundation::readFile(target) == content.substr(0, c.copied)) << "the copy differs";
    }
    ::close(from);
}

// A copy that fails says which file failed, so that its error names that one: the full device refuses
// every write (the kernel's copy first, then the buffer's write) with ENOSPC; a source open only for
// writing cannot be read.
TEST(FileContentCopyTest, AFailedCopyTellsWhichFileFailed) {
    const foundation::testing::TemporaryFolder folder{"tn-copy"};
    std::ofstream(folder.file("source"), std::ios::binary) << std::string(100000, 's');
    struct Case {
        const char* name;
        int fromFlags;
        std::string to;
        services::CopyFailure failure;
        int code;
    };
    for (const Case& c :
         {Case{"onto a full disk", O_RDONLY, "/dev/full", services::CopyFailure::Writing, ENOSPC},
          Case{"from an unreadable file", O_WRONLY, folder.file("target"), services::CopyFailure::Reading,
               EBADF}}) {
        SCOPED_TRACE(c.name);
        const int from = ::open(folder.file("source").c_str(), c.fromFlags | O_CLOEXEC);
        const int to = ::open(c.to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(from, 0);
        ASSERT_GE(to, 0) << c.to;
        services::CopyFailure failure = services::CopyFailure::None;
        errno = 0;
        EXPECT_EQ(services::copyFileContent(from, to, 100000, &failure), -1);
        EXPECT_EQ(errno, c.code);
        EXPECT_EQ(failure, c.failure);
        ::close(from);
        ::close(to);
    }
}

}  // namespace
