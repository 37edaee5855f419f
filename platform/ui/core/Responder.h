#pragma once

#include <memory>
#include <string>

#include "platform/ui/core/Touch.h"

namespace ui {

// Anything that can take touches. Unhandled touches travel along nextResponder(): a view hands
// them to its controller (when it is a controller's root view) or else to its superview.
class Responder : public std::enable_shared_from_this<Responder> {
public:
    virtual ~Responder() = default;

    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }
    virtual std::string className() const { return "Responder"; }
    // "Is this class or a subclass of it", by run-time class name.
    virtual bool isKindOfClass(const std::string& name) const { return name == "Responder"; }

    // The defaults pass the touches on to the next responder.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);

protected:
    Responder() = default;
};

}  // namespace ui
