/*
 * A Touch keeps its current and previous window locations and converts them into a view on
 * request; an Event picks out touches by the view they began in.
 */
#include "platform/ui/core/Touch.h"

#include "platform/ui/core/View.h"
#include "platform/ui/core/Window.h"

namespace ui {

std::shared_ptr<Touch> Touch::create(int identifier, const std::shared_ptr<Window>& window,
                                     graphics::Point location, foundation::TimeInterval timestamp) {
    std::shared_ptr<Touch> t(new Touch());
    t->identifier_ = identifier;
    t->window_ = window;
    // Until the first update, the previous and current locations agree.
    t->location_ = t->previous_ = location;
    t->timestamp_ = timestamp;
    return t;
}

graphics::Point Touch::locationInView(const View* view) const {
    return view ? view->convertPointFromView(location_, nullptr) : location_;
}

graphics::Point Touch::previousLocationInView(const View* view) const {
    return view ? view->convertPointFromView(previous_, nullptr) : previous_;
}

void Touch::update(TouchPhase phase, graphics::Point location, foundation::TimeInterval timestamp) {
    // The old location must be saved before it is overwritten.
    previous_ = location_;
    location_ = location;
    phase_ = phase;
    timestamp_ = timestamp;
}

TouchSet Event::touchesForView(const View* view) const {
    TouchSet out;
    for (const auto& t : all_) {
        // A touch whose view is gone yields nullptr here, so passing nullptr collects those
        // touches.
        if (t->view().get() == view) out.push_back(t);
    }
    return out;
}

}  // namespace ui
