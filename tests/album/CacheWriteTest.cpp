#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

#include "AlbumTestSupport.h"
#include "album/AlbumManager.h"
#include "album/CacheManager.h"

namespace {

// Every flush of this test program comes through here and is counted.
std::atomic<int> gFlushes{0};

}  // namespace

extern "C" int fsync(int fd) {
    gFlushes.fetch_add(1);
    return int(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd) {
    gFlushes.fetch_add(1);
    return int(::syscall(SYS_fdatasync, fd));
}

namespace {

namespace fs = std::filesystem;

class CacheWriteTest : public album::testing::AlbumTest {};

// A flush costs milliseconds on a phone's storage, and the grid writes a thumbnail for every photo it
// shows; a cache lost in a crash is simply made again.
TEST_F(CacheWriteTest, CacheEntriesAreWrittenWholeWithoutWaitingForTheDisk) {
    auto cache = CacheManager::defaultManager();
    cache->cacheData({1, 2, 3}, "warm-up.jpg", kThumbCacheSubpath);  // makes the folders first
    gFlushes = 0;
    cache->cacheImage(*makePhoto(16, 16), "a.jpg", kThumbCacheSubpath);
    cache->cacheData({4, 5, 6}, "b.jpg", kPreviewCacheSubpath);
    EXPECT_EQ(gFlushes.load(), 0);
    EXPECT_EQ(cache->cachedDataForKey("b.jpg", kPreviewCacheSubpath), (std::vector<uint8_t>{4, 5, 6}));
    EXPECT_TRUE(cache->cachedImageForKey("a.jpg", kThumbCacheSubpath));
    EXPECT_EQ(std::distance(fs::directory_iterator(caches() + "/_thumb"), fs::directory_iterator()), 2)
        << "no temporary file is left beside the entries";

    // Photos still reach the disk before they count as written.
    AlbumManager::defaultManager()->writeImage(makePhoto(8, 8), nullptr, {});
    EXPECT_GT(gFlushes.load(), 0);
}

}  // namespace
