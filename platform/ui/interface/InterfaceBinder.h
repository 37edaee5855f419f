#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/controls/Control.h"
#include "platform/ui/interface/InterfaceObject.h"

namespace ui {

// What an object offers an interface file by name: outlets it can be given and actions it can
// be the target of. Classes declare them in InterfaceConnectable::bindInterface.
class InterfaceBinder {
public:
    // Answers false when the object is of the wrong class for the outlet.
    using Setter = std::function<bool(const InterfaceObject&)>;

    void outlet(const std::string& name, Setter setter) { outlets_[name] = std::move(setter); }
    template <class T>
    void outlet(const std::string& name, std::shared_ptr<T>& field) {
        outlet(name, [&field](const InterfaceObject& o) { return bool(field = o.as<T>()); });
    }
    template <class T>
    void outlet(const std::string& name, std::weak_ptr<T>& field) {
        outlet(name, [&field](const InterfaceObject& o) {
            auto t = o.as<T>();
            field = t;
            return bool(t);
        });
    }
    void action(const std::string& name, Control::Action action) {
        controlActions_[name] = std::move(action);
    }
    void gestureAction(const std::string& name, GestureRecognizer::Action action) {
        gestureActions_[name] = std::move(action);
    }

    void barAction(const std::string& name, BarButtonItem::Action action) {
        barActions_[name] = std::move(action);
    }

    const Setter* findOutlet(const std::string& name) const;
    const Control::Action* findAction(const std::string& name) const;
    const GestureRecognizer::Action* findGestureAction(const std::string& name) const;
    const BarButtonItem::Action* findBarAction(const std::string& name) const;

private:
    std::map<std::string, Setter> outlets_;
    std::map<std::string, Control::Action> controlActions_;
    std::map<std::string, GestureRecognizer::Action> gestureActions_;
    std::map<std::string, BarButtonItem::Action> barActions_;
};

// Mixed into any class that an interface file connects: owners, views with outlets of their own.
// An override calls its base class's bindInterface first.
class InterfaceConnectable {
public:
    virtual ~InterfaceConnectable() = default;
    virtual void bindInterface(InterfaceBinder& /*binder*/) {}
};

}  // namespace ui
