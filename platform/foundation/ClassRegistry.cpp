/*
 * Keeps one map, guarded by a mutex, from class name to base name and factory. ClassRegistration
 * objects fill it during static initialisation, and the look-ups read it afterwards. Every method
 * takes the lock. make copies the factory out and calls it only after releasing the lock.
 */
#include "platform/foundation/ClassRegistry.h"

#include "platform/foundation/Log.h"

namespace foundation {

ClassRegistry& ClassRegistry::shared() {
    // Filled from static initialisers in any order, and read until the process ends.
    static ClassRegistry* registry = new ClassRegistry();
    return *registry;
}

void ClassRegistry::registerClass(std::string_view name, std::string_view baseName, Factory factory) {
    std::lock_guard lock(mutex_);
    // try_emplace leaves the first entry untouched when the name is taken.
    const auto [it, inserted] =
        classes_.try_emplace(std::string(name), Entry{std::string(baseName), factory});
    // Registering the same name again with the same base and factory stays silent; only a
    // differing entry is logged.
    if (!inserted && (it->second.base != baseName || it->second.factory != factory)) {
        logError("foundation",
                 "two classes are named " + std::string(name) + "; the second is not made by name");
    }
}

bool ClassRegistry::hasClass(std::string_view name) const {
    std::lock_guard lock(mutex_);
    // std::less<> lets the map be searched by string_view without building a string.
    return classes_.find(name) != classes_.end();
}

std::vector<std::string> ClassRegistry::classNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    names.reserve(classes_.size());
    // Map order makes the result sorted.
    for (const auto& entry : classes_) names.push_back(entry.first);
    return names;
}

std::string ClassRegistry::baseName(std::string_view name) const {
    std::lock_guard lock(mutex_);
    const auto it = classes_.find(name);
    return it == classes_.end() ? std::string() : it->second.base;
}

std::shared_ptr<Object> ClassRegistry::make(std::string_view name) const {
    Factory factory = nullptr;
    {
        std::lock_guard lock(mutex_);
        const auto it = classes_.find(name);
        if (it != classes_.end()) factory = it->second.factory;
    }
    // Called outside the lock, so a factory may itself use the registry without deadlocking.
    return factory ? factory() : nullptr;
}

}  // namespace foundation
