/*
 * Looks up an image by name, once per name per process, under a mutex. The name is split into stem
 * and extension, defaulting to ".png". On screens of scale 2 and above the "@2x" file is tried
 * first, then the plain file at scale 1. The result, including nullptr for a missing image, is
 * cached, so a missing name warns only once.
 */
#include "platform/ui/core/ImageNamed.h"

#include <map>
#include <mutex>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/ImageFile.h"
#include "platform/ui/core/DeviceProfile.h"

namespace ui {

namespace {

// Looks in the bundle first, then repeats the lookup with "images" as the third argument. It
// decodes at the given scale.
graphics::ImagePtr readResource(const std::string& stem, const std::string& extension, float scale) {
    const auto& bundle = foundation::Bundle::mainBundle();
    auto path = bundle.pathForResource(stem + extension);
    if (!path) path = bundle.pathForResource(stem + extension, {}, "images");
    if (!path) return nullptr;
    graphics::DecodeOptions options;
    options.scale = scale;
    return graphics::ImageFile::readResource(*path, options);
}

}  // namespace

graphics::ImagePtr imageNamed(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, graphics::ImagePtr> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second;

    std::string stem = name, extension = ".png";
    // A dot counts as the extension start only when at most five characters, dot included, follow
    // it. For "nav_shadow.png", dot 10 + 5 >= 14 splits the name. For "v1.2_icon", 2 + 5 < 9, so
    // the whole name is the stem and ".png" is appended.
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot + 5 >= name.size()) {
        stem = name.substr(0, dot);
        extension = name.substr(dot);
    }
    graphics::ImagePtr image;
    if (DeviceProfile::current().scale >= 2) image = readResource(stem + "@2x", extension, 2);
    if (!image) image = readResource(stem, extension, 1);
    if (!image) foundation::logWarning("ui", "no readable image named " + name);
    cache[name] = image;
    return image;
}

}  // namespace ui
