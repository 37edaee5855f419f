/*
 * Checks that classes declared with the object macros enter themselves in the shared ClassRegistry
 * under their names with their base, that the registry makes an object by name only when it can do
 * so without arguments, and that kind checks follow the chain of bases.
 */
#include <gtest/gtest.h>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Object.h"

namespace {

class Shape : public foundation::Object {
    TN_ROOT_OBJECT(Shape);

public:
    static std::shared_ptr<Shape> create() { return std::shared_ptr<Shape>(new Shape()); }

protected:
    Shape() = default;
};

class Circle : public Shape {
    TN_OBJECT(Circle, Shape);

public:
    static std::shared_ptr<Circle> create() { return std::shared_ptr<Circle>(new Circle()); }

protected:
    Circle() = default;
};

// Without a create() of its own: the inherited one would make a Circle.
class Ring : public Circle {
    TN_OBJECT(Ring, Circle);

protected:
    Ring() = default;
};

// Made through its public default constructor.
struct Dot : Shape {
    TN_OBJECT(Dot, Shape);
};

class Polygon : public Shape {
    TN_OBJECT(Polygon, Shape);

public:
    static std::shared_ptr<Polygon> create(int sides) { return std::shared_ptr<Polygon>(new Polygon(sides)); }

protected:
    explicit Polygon(int /*sides*/) {}
};

TEST(ClassRegistryTest, ClassesRegisterThemselvesAndAreMadeWhenTheyNeedNoArguments) {
    struct Case {
        const char* name;
        const char* base;  // empty: not registered
        bool made;
    };
    // Ring and Polygon are registered but cannot be made: Ring has only a protected constructor,
    // and Polygon's create needs a side count; Hexagon is never declared, so it has no base
    // either.
    const Case cases[] = {
        {"Shape", "Object", true}, {"Circle", "Shape", true},   {"Ring", "Circle", false},
        {"Dot", "Shape", true},    {"Polygon", "Shape", false}, {"Hexagon", "", false},
    };
    const auto& registry = foundation::ClassRegistry::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(registry.hasClass(c.name), *c.base != '\0');
        EXPECT_EQ(registry.baseName(c.name), c.base);
        const auto made = registry.make(c.name);
        ASSERT_EQ(bool(made), c.made);
        if (made) {
            EXPECT_EQ(made->className(), c.name);
        }
    }
    // The typed make also checks the made object's kind: a Circle is a Shape, but a plain Shape is
    // not a Circle, so the second call gives nothing.
    EXPECT_TRUE(registry.make<Shape>("Circle"));
    EXPECT_FALSE(registry.make<Circle>("Shape"));
}

TEST(ClassRegistryTest, KindOfClassFollowsTheBases) {
    const auto dot = foundation::ClassRegistry::shared().make<Dot>("Dot");
    ASSERT_TRUE(dot);
    for (const char* name : {"Dot", "Shape", "Object"}) EXPECT_TRUE(dot->isKindOfClass(name)) << name;
    for (const char* name : {"Circle", "Ring", "", "dot"}) EXPECT_FALSE(dot->isKindOfClass(name)) << name;
}

}  // namespace
