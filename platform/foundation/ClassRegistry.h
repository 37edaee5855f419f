#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

class Object;

// The one table of classes by run-time name: each class's base and a factory of a default
// instance. Every maker by name (interface files, the lens catalogue, the application loop) asks
// here. TN_OBJECT fills it while the program starts; nothing registers by hand.
class ClassRegistry {
public:
    // A default instance; nullptr for a class that cannot be made without arguments.
    using Factory = std::shared_ptr<Object> (*)();

    static ClassRegistry& shared();

    // A second class under a name already taken is refused and logged: names are data, so two
    // classes answering to one name would make whichever registered first.
    void registerClass(std::string_view name, std::string_view baseName, Factory factory);

    bool hasClass(std::string_view name) const;
    // Every registered name, sorted: for tools that go through a whole family of classes.
    std::vector<std::string> classNames() const;
    // Empty for an unknown class.
    std::string baseName(std::string_view name) const;
    // A new default instance; nullptr for an unknown class and one that needs arguments.
    std::shared_ptr<Object> make(std::string_view name) const;
    // The same, as T: nullptr also when the class named is not a T.
    template <class T>
    std::shared_ptr<T> make(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(make(name));
    }

private:
    ClassRegistry() = default;
    struct Entry {
        std::string base;
        Factory factory = nullptr;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> classes_;
};

// What TN_OBJECT leaves in each class: registering is all it does.
struct ClassRegistration {
    ClassRegistration(std::string_view name, std::string_view baseName, ClassRegistry::Factory factory) {
        ClassRegistry::shared().registerClass(name, baseName, factory);
    }
};

}  // namespace foundation
