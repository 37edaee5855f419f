#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/core/GestureRecognizer.h"
#include "platform/ui/core/Responder.h"

namespace ui {

// One object made by an interface file: a view or controller, a gesture recognizer or a bar item.
struct InterfaceObject {
    std::string identifier;  // the name the file gives it (outlets and actions refer to it)
    std::string className;
    std::shared_ptr<Responder> responder;
    std::shared_ptr<GestureRecognizer> recognizer;
    std::shared_ptr<BarButtonItem> barButtonItem;

    explicit operator bool() const { return responder || recognizer || barButtonItem; }
    // The object for weak references (action targets).
    std::shared_ptr<void> object() const {
        if (responder) return responder;
        if (recognizer) return recognizer;
        return barButtonItem;
    }

    // The object as T (a class or an interface it implements), or nullptr.
    template <class T>
    std::shared_ptr<T> as() const {
        if constexpr (std::is_same_v<T, BarButtonItem>) {
            return barButtonItem;
        } else {
            return cast<T>();
        }
    }

private:
    template <class T>
    std::shared_ptr<T> cast() const {
        static_assert(std::is_polymorphic_v<T>, "outlets are polymorphic types");
        if (responder) {
            if (auto t = std::dynamic_pointer_cast<T>(responder)) return t;
        }
        if (recognizer) return std::dynamic_pointer_cast<T>(recognizer);
        return nullptr;
    }
};

}  // namespace ui
