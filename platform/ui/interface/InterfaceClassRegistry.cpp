#include "platform/ui/interface/InterfaceClassRegistry.h"

namespace ui {

InterfaceClassRegistry& InterfaceClassRegistry::shared() {
    static InterfaceClassRegistry* registry = new InterfaceClassRegistry();
    return *registry;
}

InterfaceClassRegistry::InterfaceClassRegistry() { registerToolkitInterfaceClasses(*this); }

void InterfaceClassRegistry::registerClass(const std::string& name, const std::string& baseName, Factory factory,
                                           PropertySetter setter) {
    std::lock_guard lock(mutex_);
    auto outlets = classes_.count(name) ? classes_[name].outlets : OutletSetter{};
    classes_[name] = Entry{baseName, std::move(factory), std::move(setter), std::move(outlets)};
}

void InterfaceClassRegistry::registerOutlets(const std::string& name, OutletSetter setter) {
    std::lock_guard lock(mutex_);
    classes_[name].outlets = std::move(setter);
}

bool InterfaceClassRegistry::setOutlet(const std::string& className, const InterfaceObject& object,
                                       const std::string& outlet, const InterfaceObject& destination) const {
    std::string name = className;
    for (int depth = 0; depth < 32 && !name.empty(); ++depth) {
        OutletSetter setter;
        {
            std::lock_guard lock(mutex_);
            auto it = classes_.find(name);
            if (it == classes_.end()) return false;
            setter = it->second.outlets;
            name = it->second.base;
        }
        if (setter && setter(object, outlet, destination)) return true;
    }
    return false;
}

bool InterfaceClassRegistry::hasClass(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return classes_.count(name) != 0;
}

InterfaceObject InterfaceClassRegistry::make(const std::string& name, const InterfaceProperty& description) const {
    Factory factory;
    {
        std::lock_guard lock(mutex_);
        auto it = classes_.find(name);
        if (it == classes_.end() || !it->second.factory) return {};
        factory = it->second.factory;
    }
    auto object = factory(description);
    object.className = name;
    return object;
}

bool InterfaceClassRegistry::setProperty(const std::string& className, const InterfaceObject& object,
                                         const std::string& key, const InterfaceProperty& value) const {
    std::string name = className;
    // A chain of bases; the bound stops a registration loop from spinning.
    for (int depth = 0; depth < 32 && !name.empty(); ++depth) {
        PropertySetter setter;
        {
            std::lock_guard lock(mutex_);
            auto it = classes_.find(name);
            if (it == classes_.end()) return false;
            setter = it->second.setter;
            name = it->second.base;
        }
        if (setter && setter(object, key, value)) return true;
    }
    return false;
}

}  // namespace ui
