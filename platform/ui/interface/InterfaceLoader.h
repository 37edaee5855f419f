#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/ui/interface/InterfaceObject.h"

namespace ui {

class Responder;

// Loads an interface file: a JSON document in the bundle's "ui" folder that lists a screen's
// objects (class, frame, autoresizing, properties, subviews, gesture recognizers, tags) and
// its connections (outlets and actions), where "owner" names the object passed in. Outlet
// names become the views' accessibility identifiers, so a test can find a view by outlet.
// After every connection is made, every loaded view hears awakeFromNib.
class InterfaceLoader {
public:
    // The top-level objects, in file order; empty with `error` set when the file is missing,
    // malformed, names an unknown class, property, outlet or action.
    static std::vector<InterfaceObject> loadNamed(const std::string& name,
                                                  const std::shared_ptr<Responder>& owner,
                                                  foundation::ErrorPtr* error = nullptr);
    static std::vector<InterfaceObject> loadFile(const std::string& path,
                                                 const std::shared_ptr<Responder>& owner,
                                                 foundation::ErrorPtr* error = nullptr);
    static std::vector<InterfaceObject> loadString(const std::string& document,
                                                   const std::shared_ptr<Responder>& owner,
                                                   foundation::ErrorPtr* error = nullptr);

    static constexpr const char* kErrorDomain = "InterfaceLoader";
};

}  // namespace ui
