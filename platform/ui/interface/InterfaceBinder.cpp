/*
 * Looks up an outlet or action by name in one of the binder's four maps, each filled by its own
 * registering method. The result is a pointer into that map, or null when nothing was registered
 * under the name.
 */
#include "platform/ui/interface/InterfaceBinder.h"

namespace ui {

namespace {
template <class Map>
const typename Map::mapped_type* find(const Map& map, const std::string& name) {
    auto it = map.find(name);
    // The pointer lives as long as the binder does. A later registration under the same name
    // changes the value it points to.
    return it == map.end() ? nullptr : &it->second;
}
}  // namespace

const InterfaceBinder::Setter* InterfaceBinder::findOutlet(const std::string& name) const {
    return find(outlets_, name);
}
const Control::Action* InterfaceBinder::findAction(const std::string& name) const {
    return find(controlActions_, name);
}
const GestureRecognizer::Action* InterfaceBinder::findGestureAction(const std::string& name) const {
    return find(gestureActions_, name);
}
const BarButtonItem::Action* InterfaceBinder::findBarAction(const std::string& name) const {
    return find(barActions_, name);
}

}  // namespace ui
