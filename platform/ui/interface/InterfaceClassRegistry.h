#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/interface/InterfaceObject.h"
#include "platform/ui/interface/InterfaceProperty.h"

namespace ui {

// What interface files may set on the classes they name. Objects are made by class name through
// foundation::ClassRegistry (any class with TN_OBJECT that needs no arguments to make); here a
// class only adds setters, and a property or outlet it does not know goes to its base class's.
// The toolkit's setters are registered on first use.
class InterfaceClassRegistry {
public:
    // Values a class takes once, right after it is made and before its frame and properties,
    // from the object's whole entry (a button's type). Answers false when a value is unusable.
    using CreationSetter =
        std::function<bool(const InterfaceObject& object, const InterfaceProperty& description)>;
    // Answers false when the property is unknown to this class or its value has the wrong shape.
    using PropertySetter = std::function<bool(const InterfaceObject& object, const std::string& key,
                                              const InterfaceProperty& value)>;

    // Outlets of classes that cannot declare them themselves (the toolkit's delegates).
    using OutletSetter = std::function<bool(const InterfaceObject& object, const std::string& outlet,
                                            const InterfaceObject& destination)>;

    static InterfaceClassRegistry& shared();

    void registerCreationSetter(const std::string& name, CreationSetter setter);
    void registerProperties(const std::string& name, PropertySetter setter);
    void registerOutlets(const std::string& name, OutletSetter setter);
    // Tries the class's outlet setter, then its base classes'.
    bool setOutlet(const std::string& className, const InterfaceObject& object, const std::string& outlet,
                   const InterfaceObject& destination) const;

    // Whether the class registry knows the name at all.
    bool hasClass(const std::string& name) const;
    // An empty object for a class that is not a view, controller, gesture recognizer or bar item,
    // or cannot be made without arguments, or whose creation values are unusable.
    InterfaceObject make(const std::string& name, const InterfaceProperty& description) const;
    // Tries the class's setter, then its base classes'.
    bool setProperty(const std::string& className, const InterfaceObject& object, const std::string& key,
                     const InterfaceProperty& value) const;

private:
    InterfaceClassRegistry();
    struct Entry {
        CreationSetter creation;
        PropertySetter setter;
        OutletSetter outlets;
    };
    // The entries of the class and its bases, the class first.
    std::vector<Entry> chain(const std::string& className) const;

    mutable std::mutex mutex_;
    std::map<std::string, Entry> classes_;
};

// Registers the setters of the toolkit's views, controls, gesture recognizers and bar items.
void registerToolkitInterfaceClasses(InterfaceClassRegistry& registry);

}  // namespace ui
