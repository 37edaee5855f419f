/*
 * Checks that textures kept in the GPU pool are freed when the application enters the background
 * or gets a memory warning, while a texture still held is left alone. Pool size is read on the GL
 * queue.
 */
#include <gtest/gtest.h>

#include "app/KeptTextures.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/Texture.h"
#include "platform/ui/controllers/Application.h"

namespace {

std::size_t keptBytes() {
    std::size_t bytes = 0;
    gpu::GlQueue::shared().runSync([&] { bytes = gpu::texturePoolBytes(); });
    return bytes;
}

TEST(KeptTexturesTest, GoBackWhenTheWindowIsHiddenOrMemoryRunsShortButNotWhileInUse) {
    // Without a GL context there is no pool, so the test is skipped with the reason.
    if (!gpu::GlQueue::shared().hasContext()) GTEST_SKIP() << gpu::GlQueue::shared().contextError();
    for (const char* event : {ui::kApplicationDidEnterBackgroundNotification,
                              ui::kApplicationDidReceiveMemoryWarningNotification}) {
        SCOPED_TRACE(event);
        const auto center = foundation::NotificationCenter::create();
        const auto tokens = releaseKeptTexturesWhenIdle(*center);
        auto inUse = gpu::Texture::create(48, 32);
        // Dropped at once, so its 64×64×4 bytes go into the pool.
        gpu::Texture::create(64, 64).reset();
        ASSERT_GE(keptBytes(), 64u * 64 * 4);

        center->post(event);
        EXPECT_EQ(keptBytes(), 0u);
        // A texture still held is not touched, and comes back to the pool when let go.
        inUse.reset();
        // Released after the purge, the held texture adds its 48×32×4 = 6144 bytes to the pool.
        EXPECT_EQ(keptBytes(), 48u * 32 * 4);
        // Empties the pool so the next event starts from nothing.
        gpu::GlQueue::shared().runSync([] { gpu::purgeTexturePool(); });
    }
}

}  // namespace
