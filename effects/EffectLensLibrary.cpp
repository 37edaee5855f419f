/*
 * Collects one fresh lens per registered class, skipping the two named base classes and any class
 * the catalogue already has a lens for.
 */
#include "effects/EffectLensLibrary.h"

#include "imaging/LSLens.h"
#include "imaging/LSLensCenter.h"
#include "platform/foundation/ClassRegistry.h"

std::vector<std::shared_ptr<LSLens>> makeEffectLibraryLenses() {
    const auto& registry = foundation::ClassRegistry::shared();
    const auto catalogue = LSLensCenter::defaultCenter();
    std::vector<std::shared_ptr<LSLens>> lenses;
    for (const auto& name : registry.classNames()) {
        if (name == "LSLens" || name == "LSLookupLens" || catalogue->lensForClass(name)) continue;
        // Classes that make no lens are dropped.
        if (auto lens = registry.make<LSLens>(name)) lenses.push_back(std::move(lens));
    }
    return lenses;
}
