// The properties and creation values a file may set on the toolkit's classes; the classes themselves
// are made by name through the class registry.
#include <algorithm>
#include <map>

#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/GridView.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/controls/TableView.h"
#include "platform/ui/core/PanGestureRecognizer.h"
#include "platform/ui/core/TapGestureRecognizer.h"
#include "platform/ui/core/View.h"
#include "platform/ui/interface/InterfaceClassRegistry.h"

namespace ui {

namespace {

using P = const InterfaceProperty&;

// Defers to InterfaceObject::as: BarButtonItem comes straight from barButtonItem, and any other
// type comes from a dynamic cast of the responder, then of the recognizer.
template <class T>
std::shared_ptr<T> get(const InterfaceObject& o) {
    return o.as<T>();
}

// Runs `apply` with the value when it has the shape; answers whether it did.
template <class V, class F>
bool with(const std::optional<V>& value, F apply) {
    // On the wrong shape the setter is never called and false is answered, so the object keeps its
    // current value.
    if (!value) return false;
    apply(*value);
    return true;
}

bool setContentMode(View& view, P value) {
    static const std::map<std::string, ContentMode> modes = {
        {"scaleToFill", ContentMode::ScaleToFill},
        {"scaleAspectFit", ContentMode::ScaleAspectFit},
        {"scaleAspectFill", ContentMode::ScaleAspectFill},
        {"redraw", ContentMode::Redraw},
        {"center", ContentMode::Center},
        {"top", ContentMode::Top},
        {"bottom", ContentMode::Bottom},
        {"left", ContentMode::Left},
        {"right", ContentMode::Right},
        {"topLeft", ContentMode::TopLeft},
        {"topRight", ContentMode::TopRight},
        {"bottomLeft", ContentMode::BottomLeft},
        {"bottomRight", ContentMode::BottomRight}};
    const auto name = value.string();
    // An unknown mode name such as "fill" answers false and leaves the view's mode as it was.
    if (!name || !modes.count(*name)) return false;
    view.setContentMode(modes.at(*name));
    return true;
}

// Each property setter answers false in three cases: the object is not its class, the key is not
// one of its own, or the value has the wrong shape. None of these cases is told apart from the
// others.
bool setViewProperty(const InterfaceObject& o, const std::string& key, P v) {
    auto view = get<View>(o);
    if (!view) return false;
    if (key == "backgroundColor") return with(v.color(), [&](auto c) { view->setBackgroundColor(c); });
    if (key == "backgroundPatternImage") {
        // The image is applied before the shape is checked. A value that is not a string sets
        // nullptr, then answers false. A string naming an image that cannot be read also sets
        // nullptr, but answers true.
        view->setBackgroundPatternImage(v.image());
        return v.string().has_value();
    }
    // Alpha is not clamped here. Any float-range number, such as 3 or -1, reaches setAlpha.
    if (key == "alpha") return with(v.number(), [&](float a) { view->setAlpha(a); });
    if (key == "hidden") return with(v.boolean(), [&](bool b) { view->setHidden(b); });
    if (key == "opaque") return with(v.boolean(), [&](bool b) { view->setOpaque(b); });
    if (key == "clipsToBounds") return with(v.boolean(), [&](bool b) { view->setClipsToBounds(b); });
    if (key == "tag") return with(v.integer(), [&](int t) { view->setTag(t); });
    if (key == "userInteractionEnabled")
        return with(v.boolean(), [&](bool b) { view->setUserInteractionEnabled(b); });
    if (key == "multipleTouchEnabled")
        return with(v.boolean(), [&](bool b) { view->setMultipleTouchEnabled(b); });
    if (key == "exclusiveTouch") return with(v.boolean(), [&](bool b) { view->setExclusiveTouch(b); });
    if (key == "accessibilityLabel") return with(v.string(), [&](auto s) { view->setAccessibilityLabel(s); });
    if (key == "contentMode") return setContentMode(*view, v);
    // The corner and border keys go to the view's layer, not to the view itself.
    if (key == "cornerRadius") return with(v.number(), [&](float r) { view->layer()->setCornerRadius(r); });
    if (key == "borderWidth") return with(v.number(), [&](float w) { view->layer()->setBorderWidth(w); });
    if (key == "borderColor") return with(v.color(), [&](auto c) { view->layer()->setBorderColor(c); });
    return false;
}

// Runs for any object that casts to Control, so these keys work on every control subclass.
bool setControlProperty(const InterfaceObject& o, const std::string& key, P v) {
    auto control = get<Control>(o);
    if (!control) return false;
    if (key == "enabled") return with(v.boolean(), [&](bool b) { control->setEnabled(b); });
    if (key == "selected") return with(v.boolean(), [&](bool b) { control->setSelected(b); });
    if (key == "highlighted") return with(v.boolean(), [&](bool b) { control->setHighlighted(b); });
    return false;
}

// A nullopt name compares unequal to each literal, so a value that is not a string answers
// nullopt.
std::optional<TextAlignment> alignmentNamed(const std::optional<std::string>& name) {
    if (name == "left") return TextAlignment::Left;
    if (name == "center") return TextAlignment::Center;
    if (name == "right") return TextAlignment::Right;
    return std::nullopt;
}

bool setLabelProperty(const InterfaceObject& o, const std::string& key, P v) {
    auto label = get<Label>(o);
    if (!label) return false;
    if (key == "text") return with(v.string(), [&](auto s) { label->setText(s); });
    if (key == "font") return with(v.font(), [&](auto f) { label->setFont(f); });
    if (key == "textColor") return with(v.color(), [&](auto c) { label->setTextColor(c); });
    if (key == "textAlignment")
        return with(alignmentNamed(v.string()), [&](auto a) { label->setTextAlignment(a); });
    // Any int is accepted here, negative ones included; the label decides what they mean.
    if (key == "numberOfLines") return with(v.integer(), [&](int n) { label->setNumberOfLines(n); });
    if (key == "adjustsFontSizeToFitWidth") {
        return with(v.boolean(), [&](bool b) { label->setAdjustsFontSizeToFitWidth(b); });
    }
    if (key == "minimumFontSize") return with(v.number(), [&](float s) { label->setMinimumFontSize(s); });
    if (key == "shadowColor") return with(v.color(), [&](auto c) { label->setShadowColor(c); });
    return false;
}

std::optional<uint32_t> stateNamed(const std::string& name) {
    if (name == "normal") return ControlStateNormal;
    if (name == "highlighted") return ControlStateHighlighted;
    if (name == "disabled") return ControlStateDisabled;
    if (name == "selected") return ControlStateSelected;
    return std::nullopt;
}

// A value for the normal state, or {"normal": ..., "selected": ...}.
template <class F>
bool perState(P v, F apply) {
    // A value that is not an object, or an object that reads as a font (it has a numeric "size"),
    // goes whole to the normal state instead of being split per state.
    if (!v.isObject() || v.font()) return apply(v, ControlStateNormal);
    bool ok = true;
    // Every key must name a state and apply must succeed. Once ok is false, && skips apply, so
    // later states are left unset. Keys arrive sorted, so {"selected": "B", "normal": "A"} sets
    // normal first.
    for (const auto& key : v.keys()) {
        const auto state = stateNamed(key);
        ok = ok && state && apply(*v.member(key), *state);
    }
    return ok;
}

bool setButtonProperty(const InterfaceObject& o, const std::string& key, P v) {
    auto button = get<Button>(o);
    if (!button) return false;
    // The type is read when the button is created. Here any string is accepted without being
    // applied again.
    if (key == "type") return v.string().has_value();  // used at creation
    if (key == "title") {
        return perState(
            v, [&](P s, uint32_t st) { return with(s.string(), [&](auto t) { button->setTitle(t, st); }); });
    }
    if (key == "titleColor") {
        return perState(v, [&](P s, uint32_t st) {
            return with(s.color(), [&](auto c) { button->setTitleColor(c, st); });
        });
    }
    if (key == "image" || key == "backgroundImage") {
        return perState(v, [&](P s, uint32_t st) {
            if (!s.string()) return false;
            // The captured key picks the setter for each state. An image that cannot be read still
            // sets nullptr and counts as success.
            key == "image" ? button->setImage(s.image(), st) : button->setBackgroundImage(s.image(), st);
            return true;
        });
    }
    // The font goes to the title label, not to the button.
    if (key == "font") return with(v.font(), [&](auto f) { button->titleLabel()->setFont(f); });
    if (key == "adjustsImageWhenHighlighted") {
        return with(v.boolean(), [&](bool b) { button->setAdjustsImageWhenHighlighted(b); });
    }
    if (key == "showsTouchWhenHighlighted") {
        return with(v.boolean(), [&](bool b) { button->setShowsTouchWhenHighlighted(b); });
    }
    return false;
}

bool setImageViewProperty(const InterfaceObject& o, const std::string& key, P v) {
    auto imageView = get<ImageView>(o);
    if (!imageView) return false;
    // with only checks that the value is a string; the image itself comes from v.image(). An
    // unreadable name sets nullptr and answers true.
    if (key == "image") return with(v.string(), [&](auto) { imageView->setImage(v.image()); });
    if (key == "highlightedImage")
        return with(v.string(), [&](auto) { imageView->setHighlightedImage(v.image()); });
    if (key == "highlighted") return with(v.boolean(), [&](bool b) { imageView->setHighlighted(b); });
    return false;
}

bool setActivityIndicatorProperty(const InterfaceObject& o, const std::string& key, P v) {
    auto spinner = get<ActivityIndicatorView>(o);
    if (!spinner) return false;
    if (key == "hidesWhenStopped") return with(v.boolean(), [&](bool b) { spinner->setHidesWhenStopped(b); });
    if (key == "animating") {
        // true starts the animation and false stops it, so the key acts at load time rather than
        // storing a flag.
        return with(v.boolean(), [&](bool b) { b ? spinner->startAnimating() : spinner->stopAnimating(); });
    }
    return false;
}

bool setRecognizerProperty(const InterfaceObject& o, const std::string& key, P v) {
    auto recognizer = o.recognizer;
    if (!recognizer) return false;
    // The keys shared by all recognizers are tested first, so "enabled" on a tap recognizer is
    // handled here.
    if (key == "enabled") return with(v.boolean(), [&](bool b) { recognizer->setEnabled(b); });
    if (key == "cancelsTouchesInView")
        return with(v.boolean(), [&](bool b) { recognizer->setCancelsTouchesInView(b); });
    if (auto tap = std::dynamic_pointer_cast<TapGestureRecognizer>(recognizer)) {
        // Tap counts use the default int range, so negative numbers reach the recognizer.
        if (key == "numberOfTapsRequired")
            return with(v.integer(), [&](int n) { tap->setNumberOfTapsRequired(n); });
        if (key == "numberOfTouchesRequired") {
            return with(v.integer(), [&](int n) { tap->setNumberOfTouchesRequired(n); });
        }
    }
    if (auto pan = std::dynamic_pointer_cast<PanGestureRecognizer>(recognizer)) {
        if (key == "minimumNumberOfTouches")
            return with(v.integer(0), [&](int n) { pan->setMinimumNumberOfTouches(size_t(n)); });
        if (key == "maximumNumberOfTouches")
            return with(v.integer(0), [&](int n) { pan->setMaximumNumberOfTouches(size_t(n)); });
    }
    return false;
}

std::optional<BarButtonSystemItem> systemItemNamed(const std::string& name) {
    // The two spaces show no words, so they go by their own names.
    if (name == "FlexibleSpace") return BarButtonSystemItem::FlexibleSpace;
    if (name == "FixedSpace") return BarButtonSystemItem::FixedSpace;
    // Tries every enum value from 0 through PageCurl, comparing nameOfSystemItem's text. The first
    // match wins.
    for (int i = 0; i <= int(BarButtonSystemItem::PageCurl); ++i) {
        const auto item = static_cast<BarButtonSystemItem>(i);
        if (BarButtonItem::nameOfSystemItem(item) == name) return item;
    }
    return std::nullopt;
}

bool setBarItemProperty(const InterfaceObject& o, const std::string& key, P v) {
    auto item = o.barButtonItem;
    if (!item) return false;
    // Both keys are consumed by setUpBarItem when the item is created, so here they are only
    // accepted.
    if (key == "systemItem" || key == "style") return true;  // used at creation
    if (key == "title") return with(v.string(), [&](auto t) { item->setTitle(t); });
    if (key == "image") return with(v.string(), [&](auto) { item->setImage(v.image()); });
    if (key == "enabled") return with(v.boolean(), [&](bool b) { item->setEnabled(b); });
    if (key == "tag") return with(v.integer(), [&](int t) { item->setTag(t); });
    if (key == "width") return with(v.number(), [&](float w) { item->setWidth(w); });
    return false;
}

// The creation step for bar items: it reads "style" and "systemItem" straight from the
// description's "properties" member.
bool setUpBarItem(const InterfaceObject& o, P d) {
    const auto properties = d.member("properties");
    // A key that is missing, or whose value is not a string, reads as absent.
    auto property = [&](const char* key) -> std::optional<std::string> {
        if (!properties) return std::nullopt;
        auto m = properties->member(key);
        return m ? m->string() : std::nullopt;
    };
    // "done" gives Done and "bordered" gives Bordered. Anything else, or no style at all, gives
    // Plain.
    const auto style = property("style") == "done"       ? BarButtonItemStyle::Done
                       : property("style") == "bordered" ? BarButtonItemStyle::Bordered
                                                         : BarButtonItemStyle::Plain;
    // A systemItem takes precedence and the style is then ignored. An unknown name such as "Foo"
    // answers false.
    if (auto name = property("systemItem")) {
        const auto item = systemItemNamed(*name);
        if (!item) return false;
        // barButtonItem is used without a check, so this may only run on objects made as bar
        // items.
        o.barButtonItem->setSystemItem(*item);
    } else {
        o.barButtonItem->setStyle(style);
    }
    return true;
}

bool setSliderProperty(const InterfaceObject& o, const std::string& key, P v) {
    auto slider = get<Slider>(o);
    if (!slider) return false;
    if (key == "minimumValue") return with(v.number(), [&](float x) { slider->setMinimumValue(x); });
    if (key == "maximumValue") return with(v.number(), [&](float x) { slider->setMaximumValue(x); });
    if (key == "value") return with(v.number(), [&](float x) { slider->setValue(x); });
    if (key == "continuous") return with(v.boolean(), [&](bool b) { slider->setContinuous(b); });
    // The thumb image is set only for the normal state.
    if (key == "thumbImage")
        return with(v.string(), [&](auto) { slider->setThumbImage(v.image(), ControlStateNormal); });
    return false;
}

bool setSwitchProperty(const InterfaceObject& o, const std::string& key, P v) {
    auto control = get<Switch>(o);
    if (!control) return false;
    if (key == "on") return with(v.boolean(), [&](bool b) { control->setOn(b); });
    if (key == "onTintColor") return with(v.color(), [&](auto c) { control->setOnTintColor(c); });
    return false;
}

bool setPageControlProperty(const InterfaceObject& o, const std::string& key, P v) {
    auto pages = get<PageControl>(o);
    if (!pages) return false;
    // Page counts take any int, negative ones included.
    if (key == "numberOfPages") return with(v.integer(), [&](int n) { pages->setNumberOfPages(n); });
    if (key == "currentPage") return with(v.integer(), [&](int n) { pages->setCurrentPage(n); });
    if (key == "hidesForSinglePage")
        return with(v.boolean(), [&](bool b) { pages->setHidesForSinglePage(b); });
    return false;
}

bool setSegmentedProperty(const InterfaceObject& o, const std::string& key, P v) {
    auto segments = get<SegmentedControl>(o);
    if (!segments) return false;
    // Segment titles are inserted by the creation setter, so here the key is only accepted.
    if (key == "segments") return true;  // used at creation
    if (key == "selectedSegmentIndex")
        return with(v.integer(), [&](int n) { segments->setSelectedSegmentIndex(n); });
    if (key == "momentary") return with(v.boolean(), [&](bool b) { segments->setMomentary(b); });
    return false;
}

bool setScrollViewProperty(const InterfaceObject& o, const std::string& key, P v) {
    auto scroll = get<ScrollView>(o);
    if (!scroll) return false;
    if (key == "pagingEnabled") return with(v.boolean(), [&](bool b) { scroll->setPagingEnabled(b); });
    if (key == "scrollEnabled") return with(v.boolean(), [&](bool b) { scroll->setScrollEnabled(b); });
    if (key == "bounces") return with(v.boolean(), [&](bool b) { scroll->setBounces(b); });
    if (key == "showsHorizontalScrollIndicator") {
        return with(v.boolean(), [&](bool b) { scroll->setShowsHorizontalScrollIndicator(b); });
    }
    if (key == "contentSize") {
        // The content size is read in the point shape [w, h] and converted into a size.
        return with(v.point(), [&](graphics::Point p) { scroll->setContentSize({p.x, p.y}); });
    }
    return false;
}

bool setTableViewProperty(const InterfaceObject& o, const std::string& key, P v) {
    auto table = get<TableView>(o);
    if (!table) return false;
    if (key == "style") return true;  // used at creation
    if (key == "rowHeight") return with(v.number(), [&](float h) { table->setRowHeight(h); });
    if (key == "allowsSelection") return with(v.boolean(), [&](bool b) { table->setAllowsSelection(b); });
    return false;
}

// Checks the outlets specific to tables and grids first. A TableView's "delegate" is claimed by
// the table branch. A GridView's "delegate" falls through to the generic scroll delegate.
bool setScrollOutlet(const InterfaceObject& o, const std::string& outlet, const InterfaceObject& d) {
    auto scroll = get<ScrollView>(o);
    if (!scroll) return false;
    if (auto table = std::dynamic_pointer_cast<TableView>(scroll)) {
        if (outlet == "dataSource") {
            auto source = d.as<TableViewDataSource>();
            // The setter is called even when the target lacks the interface. It then receives
            // nullptr, clearing any earlier source, and false is answered.
            table->setDataSource(source);
            return bool(source);
        }
        if (outlet == "delegate") {
            auto delegate = d.as<TableViewDelegate>();
            table->setTableDelegate(delegate);
            return bool(delegate);
        }
    }
    if (auto grid = std::dynamic_pointer_cast<GridView>(scroll)) {
        if (outlet == "dataSource") {
            auto source = d.as<GridViewDataSource>();
            grid->setDataSource(source);
            return bool(source);
        }
        if (outlet == "actionDelegate") {
            auto delegate = d.as<GridViewActionDelegate>();
            grid->setActionDelegate(delegate);
            return bool(delegate);
        }
    }
    if (outlet == "delegate") {
        auto delegate = d.as<ScrollViewDelegate>();
        scroll->setDelegate(delegate);
        return bool(delegate);
    }
    return false;
}

}  // namespace

// Binds each toolkit class name to its setters. Button, SegmentedControl, TableView and
// BarButtonItem also get creation setters, which read creation values from the description's
// "properties".
void registerToolkitInterfaceClasses(InterfaceClassRegistry& r) {
    r.registerProperties("View", setViewProperty);
    r.registerProperties("Control", setControlProperty);
    r.registerProperties("Label", setLabelProperty);
    r.registerProperties("ImageView", setImageViewProperty);
    r.registerCreationSetter("Button", [](const InterfaceObject& o, P d) {
        static const std::map<std::string, ButtonType> types = {
            {"custom", ButtonType::Custom},
            {"roundedRect", ButtonType::RoundedRect},
            {"detailDisclosure", ButtonType::DetailDisclosure},
            {"infoLight", ButtonType::InfoLight},
            {"infoDark", ButtonType::InfoDark},
            {"contactAdd", ButtonType::ContactAdd}};
        // A type that is missing or unknown falls back to Custom without failing.
        ButtonType type = ButtonType::Custom;
        if (auto props = d.member("properties")) {
            if (auto t = props->member("type"); t && t->string() && types.count(*t->string())) {
                type = types.at(*t->string());
            }
        }
        // Answers true even when the object is not a Button, so this step never rejects a
        // description.
        if (auto button = get<Button>(o)) button->setButtonType(type);
        return true;
    });
    r.registerProperties("Button", setButtonProperty);
    r.registerProperties("ActivityIndicatorView", setActivityIndicatorProperty);
    r.registerProperties("Slider", setSliderProperty);
    r.registerProperties("Switch", setSwitchProperty);
    r.registerProperties("PageControl", setPageControlProperty);
    r.registerCreationSetter("SegmentedControl", [](const InterfaceObject& o, P d) {
        std::vector<std::string> titles;
        if (auto props = d.member("properties")) {
            if (auto list = props->member("segments")) titles = list->strings();
        }
        auto segments = get<SegmentedControl>(o);
        // An object that is not a SegmentedControl is left alone, and the step still succeeds.
        if (!segments) return true;
        // Titles are inserted at indices 0..n-1 in list order. Entries that are not strings were
        // already dropped by strings(), so the indices close up. Three titles give a frame 210 by
        // 44; none gives 70 by 44, because of the max with 1.
        for (size_t i = 0; i < titles.size(); ++i) segments->insertSegmentWithTitle(titles[i], int(i));
        // The size a control with these segments is made with; a frame in the file replaces it.
        segments->setFrame(graphics::Rect::make(0, 0, std::max<float>(1, titles.size()) * 70.0f, 44));
        return true;
    });
    r.registerProperties("SegmentedControl", setSegmentedProperty);
    r.registerProperties("ScrollView", setScrollViewProperty);
    r.registerOutlets("ScrollView", setScrollOutlet);
    r.registerCreationSetter("TableView", [](const InterfaceObject& o, P d) {
        if (auto props = d.member("properties")) {
            auto table = get<TableView>(o);
            // Only "grouped" changes the style. Any other text, or none, keeps the table's
            // default.
            if (auto s = props->member("style"); table && s && s->string() == "grouped") {
                table->setStyle(TableViewStyle::Grouped);
            }
        }
        return true;
    });
    r.registerProperties("TableView", setTableViewProperty);
    r.registerCreationSetter("BarButtonItem", setUpBarItem);
    r.registerProperties("BarButtonItem", setBarItemProperty);
    r.registerProperties("GestureRecognizer", setRecognizerProperty);
}

}  // namespace ui
