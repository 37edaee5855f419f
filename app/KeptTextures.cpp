#include "app/KeptTextures.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/Texture.h"
#include "platform/ui/controllers/Application.h"

std::vector<std::shared_ptr<foundation::ObserverToken>> releaseKeptTexturesWhenIdle(
    foundation::NotificationCenter& center) {
    // Textures in use are not kept, so a photo still being filtered loses nothing.
    const auto release = [](const foundation::Notification&) {
        gpu::GlQueue::shared().runAsync([] { gpu::purgeTexturePool(); });
    };
    return {center.addObserver(ui::kApplicationDidEnterBackgroundNotification, release),
            center.addObserver(ui::kApplicationDidReceiveMemoryWarningNotification, release)};
}
