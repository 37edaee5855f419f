/*
 * Turns an interface file into objects. The text is parsed by InterfaceJsonReader, every value is
 * checked against its key's limits, objects are made through InterfaceClassRegistry, and they are
 * then wired together. Loader::load makes each top-level entry recursively, remembers named
 * objects, attaches gesture recognizers once all objects exist, applies outlet and action
 * connections through per-object binders, and finally calls awakeFromNib on the views. Every
 * refusal is thrown as LoadFailure and caught in loadString. There it becomes an error: code 1 for
 * malformed JSON, 2 for a refused file, 3 for a file that cannot be found or read. A failed load
 * returns no objects.
 */
#include "platform/ui/interface/InterfaceLoader.h"

#include <map>
#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/core/View.h"
#include "platform/ui/interface/InterfaceBinder.h"
#include "platform/ui/interface/InterfaceClassRegistry.h"
#include "platform/ui/interface/InterfaceJsonReader.h"
#include "platform/ui/interface/InterfaceLimits.h"
#include "platform/ui/interface/InterfaceProperty.h"

namespace ui {

namespace {

using nlohmann::json;

// Caught only in loadString, where its message becomes an error of code 2.
struct LoadFailure {
    std::string message;
};

// Being noreturn lets callers place it on paths that would otherwise need to return a value, as
// lookup and autoresizingNamed do.
[[noreturn]] void fail(const std::string& message) {
    throw LoadFailure{message};
}

// Runs `read`, which reads the value of `key` of the object `name`; a value its property cannot take fails
// the load with the key and the object named.
template <class F>
auto checked(const std::string& name, const std::string& key, F read) {
    // The return type is whatever `read` returns. Both handlers end in fail, which never returns,
    // so no value is needed after them.
    try {
        return read();
    } catch (const InterfaceValueError& e) {
        // For a key "alpha" on an object named "title" the message starts with "alpha" of "title"
        // followed by the error's own words.
        fail("\"" + key + "\" of \"" + name + "\" " + e.what());
    } catch (const json::exception& e) {
        // A setter that took a member of the wrong type for another; the library says which type it wanted.
        fail("\"" + key + "\" of \"" + name + "\" has a value of the wrong type: " + e.what());
    }
}

// An unknown name fails the load instead of being ignored, so a misspelt mask is never silently
// dropped.
uint32_t autoresizingNamed(const std::string& name) {
    static const std::map<std::string, uint32_t> masks = {
        {"flexibleLeftMargin", FlexibleLeftMargin},   {"flexibleWidth", FlexibleWidth},
        {"flexibleRightMargin", FlexibleRightMargin}, {"flexibleTopMargin", FlexibleTopMargin},
        {"flexibleHeight", FlexibleHeight},           {"flexibleBottomMargin", FlexibleBottomMargin}};
    auto it = masks.find(name);
    if (it == masks.end()) fail("unknown autoresizing \"" + name + "\"");
    return it->second;
}

// Names map to the control's event bits. connect uses "touchUpInside" when a connection gives no
// event.
uint32_t controlEventNamed(const std::string& name) {
    static const std::map<std::string, uint32_t> events = {{"touchDown", ControlEventTouchDown},
                                                           {"touchDownRepeat", ControlEventTouchDownRepeat},
                                                           {"touchDragInside", ControlEventTouchDragInside},
                                                           {"touchDragOutside", ControlEventTouchDragOutside},
                                                           {"touchUpInside", ControlEventTouchUpInside},
                                                           {"touchUpOutside", ControlEventTouchUpOutside},
                                                           {"touchCancel", ControlEventTouchCancel},
                                                           {"valueChanged", ControlEventValueChanged},
                                                           {"allTouchEvents", ControlEventAllTouchEvents}};
    auto it = events.find(name);
    if (it == events.end()) fail("unknown control event \"" + name + "\"");
    return it->second;
}

// Views inside views are made by recursion, one level a call: deeper than any screen needs, a file is
// refused before it can overflow the stack.
constexpr int kMaximumNesting = 100;

// How many levels of objects hold one another through "subviews" and "items", counted without recursion.
int nestingDepth(const json& topLevel) {
    // The top-level list is level 1, and each "subviews" or "items" list inside an entry adds one.
    // A toolbar in "objects" whose items hold a view with subviews gives a depth of 3. A level
    // only counts if its list has at least one entry, and values that are not lists are skipped.
    int deepest = 0;
    std::vector<std::pair<const json*, int>> pending{{&topLevel, 1}};
    while (!pending.empty()) {
        const auto [list, level] = pending.back();
        pending.pop_back();
        if (!list->is_array()) continue;
        for (const auto& entry : *list) {
            if (level > deepest) deepest = level;
            if (!entry.is_object()) continue;
            for (const char* key : {"subviews", "items"})
                if (auto it = entry.find(key); it != entry.end()) pending.emplace_back(&*it, level + 1);
        }
    }
    return deepest;
}

class Loader {
public:
    // The owner can be named "owner" in connections. A file object with the id "owner" therefore
    // fails as a duplicate.
    explicit Loader(const std::shared_ptr<Responder>& owner) {
        if (owner) objects_["owner"] = InterfaceObject{"owner", owner->className(), owner, nullptr, nullptr};
    }

    std::vector<InterfaceObject> load(const json& document) {
        if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
            fail("the document has no \"objects\" list");
        }
        // Checked before anything is made, so the recursion in make never goes deeper than this
        // bound.
        if (const int depth = nestingDepth(document["objects"]); depth > kMaximumNesting) {
            fail("objects are nested " + std::to_string(depth) + " levels deep; at most " +
                 std::to_string(kMaximumNesting) + " are allowed");
        }
        std::vector<InterfaceObject> topLevel;
        // Every top-level entry is made and kept, in the file's order, whether or not it has an
        // id.
        for (const auto& entry : document["objects"]) topLevel.push_back(make(entry, nullptr));
        // Recognizers are attached only after every object exists, so a view can name a recognizer
        // declared later in the file. Each name must belong to a gesture recognizer.
        for (const auto& [view, ids] : pendingRecognizers_) {
            for (const auto& id : ids) {
                auto recognizer = lookup(id).recognizer;
                if (!recognizer) fail("\"" + id + "\" is not a gesture recognizer");
                view->addGestureRecognizer(recognizer);
            }
        }
        // Connections run after all objects exist. They may name any object with an id, plus
        // "owner", wherever it appears in the tree.
        if (document.contains("connections")) {
            if (!document["connections"].is_array()) fail("\"connections\" is not a list");
            for (const auto& c : document["connections"]) connect(c);
        }
        // Runs after all connections, in creation order. A view is recorded before its subviews
        // are made, so a parent wakes before its children.
        for (const auto& view : views_) view->awakeFromNib();
        return topLevel;
    }

private:
    InterfaceObject make(const json& entry, View* superview) {
        if (!entry.is_object() || !entry.contains("class") || !entry["class"].is_string()) {
            fail("an object without a class");
        }
        const std::string className = entry["class"].get<std::string>();
        if (entry.contains("id") && !entry["id"].is_string())
            fail("an \"id\" of \"" + className + "\" is not a text");
        // An entry without an id cannot be found by connections or recognizers. Messages then name
        // it by its class.
        const std::string identifier = entry.value("id", std::string());
        const std::string name = identifier.empty() ? className : identifier;
        // Every value is held to its key's limits before any reaches an object, creation values included.
        if (entry.contains("frame"))
            checked(name, "frame",
                    [&] { InterfaceProperty(&entry["frame"]).checkWithin(interfaceLimitOf("frame")); });
        if (entry.contains("properties")) {
            const auto& properties = entry["properties"];
            if (!properties.is_object()) fail("\"properties\" of \"" + name + "\" is not an object");
            for (auto it = properties.begin(); it != properties.end(); ++it) {
                checked(name, it.key(),
                        [&] { InterfaceProperty(&it.value()).checkWithin(interfaceLimitOf(it.key())); });
            }
        }
        const InterfaceProperty description(&entry);
        auto& registry = InterfaceClassRegistry::shared();
        // Checked separately so an unknown class and a known class that cannot be made here get
        // different messages.
        if (!registry.hasClass(className)) fail("unknown class \"" + className + "\"");
        InterfaceObject object = registry.make(className, description);
        if (!object) fail("class \"" + className + "\" cannot be made from an interface file");
        object.identifier = identifier;
        if (!object.identifier.empty()) {
            // Ids are unique across the whole file, nested objects included, and they share one
            // namespace with "owner".
            if (objects_.count(object.identifier)) fail("two objects named \"" + object.identifier + "\"");
            objects_[object.identifier] = object;
            // Bar items are found by their name as views are: their buttons carry it.
            if (object.barButtonItem) object.barButtonItem->setAccessibilityIdentifier(object.identifier);
        }

        // The creation setters have already run. The frame and autoresizing come next, then the
        // properties, so a property setter sees the frame already in place.
        auto view = std::dynamic_pointer_cast<View>(object.responder);
        if (view) {
            views_.push_back(view);
            if (!object.identifier.empty()) view->setAccessibilityIdentifier(object.identifier);
            if (entry.contains("frame")) {
                const auto frame =
                    checked(name, "frame", [&] { return InterfaceProperty(&entry["frame"]).rect(); });
                // rect() gives nothing when the value is not four numbers. checked has already
                // turned values of the wrong type into a failure.
                if (!frame) fail("the frame of \"" + name + "\" is not [x, y, w, h]");
                view->setFrame(*frame);
            }
            if (entry.contains("autoresizing")) {
                uint32_t mask = 0;
                // Masks are OR'ed together: ["flexibleWidth", "flexibleHeight"] gives
                // FlexibleWidth | FlexibleHeight. An empty list sets a mask of 0.
                for (const auto& name : entry["autoresizing"]) {
                    if (!name.is_string()) fail("autoresizing names are strings");
                    mask |= autoresizingNamed(name.get<std::string>());
                }
                view->setAutoresizingMask(mask);
            }
        }
        if (entry.contains("properties")) {
            const auto& properties = entry["properties"];
            for (auto it = properties.begin(); it != properties.end(); ++it) {
                const bool set = checked(name, it.key(), [&] {
                    return registry.setProperty(className, object, it.key(), InterfaceProperty(&it.value()));
                });
                // Neither the class nor any of its bases accepted the key with this value.
                if (!set) {
                    fail("class \"" + className + "\" has no property \"" + it.key() + "\" of that kind");
                }
            }
        }
        if (entry.contains("subviews")) {
            if (!view) fail("\"" + className + "\" is not a view and cannot hold subviews");
            // Each child is fully built, including its own subviews, before it is added, and
            // children are added in list order.
            for (const auto& child : entry["subviews"]) {
                auto sub = make(child, view.get());
                auto subview = std::dynamic_pointer_cast<View>(sub.responder);
                if (!subview) fail("a subview of class \"" + sub.className + "\" is not a view");
                view->addSubview(subview);
            }
        }
        // Only a Toolbar may have "items", and every item must be a bar button item. The list is
        // handed over in a single setItems call.
        if (entry.contains("items")) {
            auto toolbar = std::dynamic_pointer_cast<Toolbar>(object.responder);
            if (!toolbar) fail("only toolbars hold items");
            std::vector<std::shared_ptr<BarButtonItem>> items;
            for (const auto& child : entry["items"]) {
                auto item = make(child, nullptr).barButtonItem;
                if (!item) fail("a toolbar item is not a bar button item");
                items.push_back(item);
            }
            toolbar->setItems(items);
        }
        if (entry.contains("gestureRecognizers")) {
            if (!view) fail("only views take gesture recognizers");
            // Only the names are stored here. load resolves them once every object has been made.
            auto& ids = pendingRecognizers_.emplace_back(view, std::vector<std::string>{}).second;
            for (const auto& id : entry["gestureRecognizers"]) {
                if (!id.is_string()) fail("\"gestureRecognizers\" of \"" + name + "\" are not all names");
                ids.push_back(id.get<std::string>());
            }
        }
        (void)superview;
        return object;
    }

    // Returns a reference into objects_, which stays valid because the map is not changed after
    // objects are made.
    const InterfaceObject& lookup(const std::string& id) const {
        auto it = objects_.find(id);
        if (it == objects_.end()) fail("no object named \"" + id + "\"");
        return it->second;
    }

    // One binder per object, keyed by its address, and bindInterface is called only on first use.
    // The responder is asked first, then the recognizer. An object that is neither, or that is not
    // InterfaceConnectable, gets an empty binder that finds nothing.
    const InterfaceBinder& binderOf(const InterfaceObject& object) {
        auto key = object.object().get();
        auto it = binders_.find(key);
        if (it != binders_.end()) return it->second;
        InterfaceBinder& binder = binders_[key];
        InterfaceConnectable* connectable = nullptr;
        if (object.responder) connectable = dynamic_cast<InterfaceConnectable*>(object.responder.get());
        if (!connectable && object.recognizer)
            connectable = dynamic_cast<InterfaceConnectable*>(object.recognizer.get());
        if (connectable) connectable->bindInterface(binder);
        return binder;
    }

    // A required text member of a connection. A missing or non-text member fails the load.
    static std::string field(const json& c, const char* key) {
        if (!c.contains(key)) fail(std::string("a connection without \"") + key + "\"");
        if (!c[key].is_string()) fail(std::string("\"") + key + "\" of a connection is not a text");
        return c[key].get<std::string>();
    }

    void connect(const json& c) {
        if (!c.is_object()) fail("a connection is not an object");
        // An outlet connection first tries the source's own binder. Only if the binder does not
        // know the name does the registry's outlet setter for the source's class chain get a try.
        if (c.contains("outlet")) {
            const std::string name = field(c, "outlet");
            const auto& source = lookup(field(c, "source"));
            const auto& destination = lookup(field(c, "destination"));
            const auto* setter = binderOf(source).findOutlet(name);
            if (setter) {
                // The binder knows the outlet, but the destination is not of the class it holds.
                if (!(*setter)(destination)) {
                    fail("outlet \"" + name + "\" cannot hold a \"" + destination.className + "\"");
                }
            } else if (!InterfaceClassRegistry::shared().setOutlet(source.className, source, name,
                                                                   destination)) {
                fail("\"" + source.className + "\" has no outlet \"" + name + "\" for a \"" +
                     destination.className + "\"");
            }
            // Views are found by the owner's outlet name as well.
            if (auto view = std::dynamic_pointer_cast<View>(destination.responder);
                view && source.identifier == "owner") {
                if (name != "view" || view->accessibilityIdentifier().empty())
                    view->setAccessibilityIdentifier(name);
            }
            return;
        }
        // Any connection without "outlet" is taken as an action. The action is looked up in the
        // target's binder, and the source's kind decides which map is searched.
        const std::string name = field(c, "action");
        const auto& source = lookup(field(c, "source"));
        const auto& target = lookup(field(c, "target"));
        const auto& binder = binderOf(target);
        // The target is handed to the source only as a weak pointer.
        const std::weak_ptr<void> weakTarget = target.object();
        // A control is checked first, then a gesture recognizer, then a bar item. An object of
        // none of these kinds sends no actions.
        if (auto control = std::dynamic_pointer_cast<Control>(source.responder)) {
            const auto* action = binder.findAction(name);
            if (!action) fail("\"" + target.className + "\" has no control action \"" + name + "\"");
            const uint32_t events =
                controlEventNamed(c.contains("event") ? field(c, "event") : "touchUpInside");
            control->addTarget(weakTarget, *action, events);
        } else if (source.recognizer) {
            const auto* action = binder.findGestureAction(name);
            if (!action) fail("\"" + target.className + "\" has no gesture action \"" + name + "\"");
            source.recognizer->addTarget(weakTarget, *action);
        } else if (source.barButtonItem) {
            const auto* action = binder.findBarAction(name);
            if (!action) fail("\"" + target.className + "\" has no bar item action \"" + name + "\"");
            source.barButtonItem->setAction(*action, weakTarget);
        } else {
            fail("\"" + source.className + "\" sends no actions");
        }
    }

    std::map<std::string, InterfaceObject> objects_;
    std::map<const void*, InterfaceBinder> binders_;
    std::vector<std::shared_ptr<View>> views_;
    std::vector<std::pair<std::shared_ptr<View>, std::vector<std::string>>> pendingRecognizers_;
};

// Does nothing when the caller passed no error pointer.
void setError(foundation::ErrorPtr* error, int code, const std::string& message) {
    if (error) *error = foundation::makeError(InterfaceLoader::kErrorDomain, code, message);
}

}  // namespace

std::vector<InterfaceObject> InterfaceLoader::loadString(const std::string& document,
                                                         const std::shared_ptr<Responder>& owner,
                                                         foundation::ErrorPtr* error) {
    // Cleared first, so a successful load leaves the error null.
    if (error) *error = nullptr;
    std::string fault;
    const auto parsed = InterfaceJsonReader::read(document, &fault);
    if (!parsed) {
        setError(error, 1, "malformed interface file: " + fault);
        return {};
    }
    try {
        return Loader(owner).load(*parsed);
    } catch (const json::exception& e) {
        setError(error, 1, std::string("malformed interface file: ") + e.what());
    } catch (const LoadFailure& f) {
        setError(error, 2, f.message);
    }
    return {};
}

std::vector<InterfaceObject> InterfaceLoader::loadFile(const std::string& path,
                                                       const std::shared_ptr<Responder>& owner,
                                                       foundation::ErrorPtr* error) {
    // An unreadable file gives code 3 without being parsed.
    const auto text = foundation::readFile(path);
    if (!text) {
        setError(error, 3, "cannot read the interface file " + path);
        return {};
    }
    auto objects = loadString(*text, owner, error);
    // Keeps the code and prefixes the path to the message, as in "path: unknown class "X"".
    if (error && *error)
        *error = foundation::makeError(kErrorDomain, (*error)->code(),
                                       path + ": " + (*error)->localizedDescription());
    return objects;
}

std::vector<InterfaceObject> InterfaceLoader::loadNamed(const std::string& name,
                                                        const std::shared_ptr<Responder>& owner,
                                                        foundation::ErrorPtr* error) {
    // The file is found by name in the main bundle. A missing one is reported with code 3, the
    // same as an unreadable file.
    const auto path = foundation::Bundle::mainBundle().pathForResource(name, "json", "ui");
    if (!path) {
        setError(error, 3, "no interface file named " + name);
        return {};
    }
    return loadFile(*path, owner, error);
}

}  // namespace ui
