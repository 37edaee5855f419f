#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/foundation/ClassRegistry.h"

namespace foundation {

// The root of the classes whose name is data (views and controllers, gesture recognizers,
// filters, lenses, the application's delegate). A class states its identity with one line,
//   TN_OBJECT(Label, View);
// written first in its body, and a hierarchy's root with TN_ROOT_OBJECT(Responder). The macro
// answers className() and isKindOfClass() and registers the class in the ClassRegistry, whose
// factory makes it through its own create() (or a public default constructor) when that needs
// no arguments.
class Object {
public:
    virtual ~Object() = default;

    static constexpr std::string_view staticClassName() { return "Object"; }
    virtual std::string className() const { return std::string(staticClassName()); }
    // "Is this class or a subclass of it", by run-time class name.
    virtual bool isKindOfClass(std::string_view name) const { return name == staticClassName(); }

protected:
    Object() = default;
};

namespace detail {

// A create() inherited from a base makes the base, so only the class's own one counts.
template <class T>
std::shared_ptr<Object> makeDefaultObject() {
    if constexpr (requires {
                      { T::create() } -> std::same_as<std::shared_ptr<T>>;
                  }) {
        return T::create();
    } else if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        return std::make_shared<T>();
    } else {
        return nullptr;
    }
}

}  // namespace detail

}  // namespace foundation

// Leaves the class body in `public:`. The registration is an inline static member, so the
// object file that holds the class registers it at start-up; the build links the project's
// libraries whole so that a class only ever made by name is not dropped.
// clang-format off
#define TN_OBJECT(Class, Base)                                                                     \
public:                                                                                            \
    static constexpr std::string_view staticClassName() { return #Class; }                        \
    std::string className() const override {                                                       \
        (void)&tnClassRegistration_;                                                               \
        return std::string(staticClassName());                                                     \
    }                                                                                              \
    bool isKindOfClass(std::string_view name) const override {                                     \
        return name == staticClassName() || Base::isKindOfClass(name);                             \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    static std::shared_ptr<::foundation::Object> tnMakeDefault_() {                                \
        return ::foundation::detail::makeDefaultObject<Class>();                                   \
    }                                                                                              \
    inline static const ::foundation::ClassRegistration tnClassRegistration_{                      \
        staticClassName(), Base::staticClassName(), &tnMakeDefault_};                              \
                                                                                                   \
public:                                                                                            \
    static_assert(std::is_base_of_v<::foundation::Object, Base>, #Class ": the base is no object class")
// clang-format on

#define TN_ROOT_OBJECT(Class) TN_OBJECT(Class, ::foundation::Object)
