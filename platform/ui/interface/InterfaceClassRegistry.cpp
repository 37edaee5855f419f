/*
 * Keeps, per class name, up to three optional setters: one for creation values, one for properties
 * and one for outlets. It answers requests by walking the class's base chain in
 * foundation::ClassRegistry. make builds the object through that registry, casts it to the kinds
 * an interface file can hold, and runs every creation setter in the chain. setProperty and
 * setOutlet stop at the first setter in the chain that accepts. All access to the map is under one
 * mutex.
 */
#include "platform/ui/interface/InterfaceClassRegistry.h"

#include "platform/foundation/ClassRegistry.h"

namespace ui {

InterfaceClassRegistry& InterfaceClassRegistry::shared() {
    // Allocated once and never deleted, so the registry stays usable while other statics are being
    // destroyed.
    static InterfaceClassRegistry* registry = new InterfaceClassRegistry();
    return *registry;
}

InterfaceClassRegistry::InterfaceClassRegistry() {
    registerToolkitInterfaceClasses(*this);
}

void InterfaceClassRegistry::registerCreationSetter(const std::string& name, CreationSetter setter) {
    std::lock_guard lock(mutex_);
    // operator[] adds an empty entry for a new name. Each register method replaces only its own
    // kind of setter, so a class can register the three kinds separately, and a second
    // registration of one kind replaces the first.
    classes_[name].creation = std::move(setter);
}

void InterfaceClassRegistry::registerProperties(const std::string& name, PropertySetter setter) {
    std::lock_guard lock(mutex_);
    classes_[name].setter = std::move(setter);
}

void InterfaceClassRegistry::registerOutlets(const std::string& name, OutletSetter setter) {
    std::lock_guard lock(mutex_);
    classes_[name].outlets = std::move(setter);
}

// Collects the registered entries from the class to its root, skipping classes with nothing
// registered. For C deriving from B deriving from A, with only C and A registered, the result is
// [C, A]. Entries are copied under the lock, so the setters run later without holding it.
std::vector<InterfaceClassRegistry::Entry> InterfaceClassRegistry::chain(const std::string& className) const {
    const auto& classes = foundation::ClassRegistry::shared();
    std::vector<Entry> entries;
    std::string name = className;
    // The bound stops a registration loop from spinning.
    for (int depth = 0; depth < 32 && !name.empty(); ++depth) {
        {
            std::lock_guard lock(mutex_);
            if (auto it = classes_.find(name); it != classes_.end()) entries.push_back(it->second);
        }
        name = classes.baseName(name);
    }
    return entries;
}

bool InterfaceClassRegistry::setOutlet(const std::string& className, const InterfaceObject& object,
                                       const std::string& outlet, const InterfaceObject& destination) const {
    for (const auto& entry : chain(className)) {
        // The most derived class whose setter answers true wins; its bases are not asked.
        if (entry.outlets && entry.outlets(object, outlet, destination)) return true;
    }
    return false;
}

bool InterfaceClassRegistry::hasClass(const std::string& name) const {
    return foundation::ClassRegistry::shared().hasClass(name);
}

InterfaceObject InterfaceClassRegistry::make(const std::string& name,
                                             const InterfaceProperty& description) const {
    const auto made = foundation::ClassRegistry::shared().make(name);
    InterfaceObject object{{},
                           name,
                           std::dynamic_pointer_cast<Responder>(made),
                           std::dynamic_pointer_cast<GestureRecognizer>(made),
                           std::dynamic_pointer_cast<BarButtonItem>(made)};
    // None of the three casts succeeded, or the class registry made nothing.
    if (!object) return {};
    for (const auto& entry : chain(name)) {
        // Creation setters run from the class down to its root, and the first refusal discards the
        // whole object.
        if (entry.creation && !entry.creation(object, description)) return {};
    }
    return object;
}

bool InterfaceClassRegistry::setProperty(const std::string& className, const InterfaceObject& object,
                                         const std::string& key, const InterfaceProperty& value) const {
    for (const auto& entry : chain(className)) {
        if (entry.setter && entry.setter(object, key, value)) return true;
    }
    return false;
}

}  // namespace ui
