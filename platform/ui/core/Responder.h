#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/ui/core/Touch.h"

namespace ui {

// Anything that can take touches. Unhandled touches travel along nextResponder(): a view hands
// them to its controller (when it is a controller's root view) or else to its superview.
class Responder : public foundation::Object, public std::enable_shared_from_this<Responder> {
    TN_ROOT_OBJECT(Responder);

public:
    virtual ~Responder() = default;

    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    // The defaults pass the touches on to the next responder.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);

protected:
    Responder() = default;
};

}  // namespace ui
