#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "platform/ui/interface/InterfaceObject.h"
#include "platform/ui/interface/InterfaceProperty.h"

namespace ui {

// Classes that interface files may name, by their run-time class name. Each class has a
// factory and may add property setters; a property it does not know goes to its base class.
// The toolkit's own classes are registered on first use; the application registers its
// classes at start-up (static libraries drop self-registering objects, so nothing registers
// itself).
class InterfaceClassRegistry {
public:
    // `description` is the object's whole entry, for values needed at creation (a button type).
    using Factory = std::function<InterfaceObject(const InterfaceProperty& description)>;
    // Answers false when the property is unknown to this class or its value has the wrong shape.
    using PropertySetter =
        std::function<bool(const InterfaceObject& object, const std::string& key, const InterfaceProperty& value)>;

    // Outlets of classes that cannot declare them themselves (the toolkit's delegates).
    using OutletSetter = std::function<bool(const InterfaceObject& object, const std::string& outlet,
                                            const InterfaceObject& destination)>;

    static InterfaceClassRegistry& shared();

    void registerClass(const std::string& name, const std::string& baseName, Factory factory,
                       PropertySetter setter = {});
    // A view class made with T::create(frame); the frame is set by the loader.
    template <class T>
    void registerViewClass(const std::string& name, const std::string& baseName, PropertySetter setter = {}) {
        registerClass(
            name, baseName,
            [name](const InterfaceProperty&) { return InterfaceObject{{}, name, T::create(), nullptr, nullptr}; },
            std::move(setter));
    }

    void registerOutlets(const std::string& name, OutletSetter setter);
    // Tries the class's outlet setter, then its base classes'.
    bool setOutlet(const std::string& className, const InterfaceObject& object, const std::string& outlet,
                   const InterfaceObject& destination) const;

    bool hasClass(const std::string& name) const;
    InterfaceObject make(const std::string& name, const InterfaceProperty& description) const;
    // Tries the class's setter, then its base classes'.
    bool setProperty(const std::string& className, const InterfaceObject& object, const std::string& key,
                     const InterfaceProperty& value) const;

private:
    InterfaceClassRegistry();
    struct Entry {
        std::string base;
        Factory factory;
        PropertySetter setter;
        OutletSetter outlets;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Entry> classes_;
};

// Registers the toolkit's views, controls, controllers and gesture recognizers.
void registerToolkitInterfaceClasses(InterfaceClassRegistry& registry);

}  // namespace ui
