/*
 * Reads values from an interface file's JSON in the shapes that properties need. Each
 * InterfaceProperty holds an untyped pointer to a nlohmann::json node, and J turns it back into
 * that type. Accessors answer nullopt when the value has the wrong shape, and throw
 * InterfaceValueError when a number cannot fit a float or the int range asked for; single is the
 * float guard they share. member hands out properties that point into the same document, so that
 * document must outlive every property made from it. checkWithin walks a whole value, however
 * deep, against an InterfaceLimit.
 */
#include "platform/ui/interface/InterfaceProperty.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/ui/core/ImageNamed.h"
#include "platform/ui/interface/InterfaceLimits.h"

namespace ui {

namespace {
// The pointer given to the constructor must address a nlohmann::json, because this cast depends on
// it.
const nlohmann::json& J(const void* p) {
    return *static_cast<const nlohmann::json*>(p);
}

// Uses the stream's default six significant digits, so an error shows 3.5e+38 rather than every
// digit of the value.
std::string written(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Converting a number beyond the target type is undefined for integers and makes an infinity of a float,
// which later turns into an integer somewhere in layout or drawing: both are refused here.
float single(const nlohmann::json& number) {
    const double value = number.get<double>();
    // The negated form also refuses NaN, since fabs(NaN) <= max is false. An infinity and 1e39
    // fail the comparison too.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        throw InterfaceValueError("is out of range: " + written(value) + " is beyond the range of a float");
    return float(value);
}
}  // namespace

std::optional<std::string> InterfaceProperty::string() const {
    if (!J(json_).is_string()) return std::nullopt;
    return J(json_).get<std::string>();
}

std::optional<float> InterfaceProperty::number() const {
    if (!J(json_).is_number()) return std::nullopt;
    // Whole JSON numbers also pass through double, so 1e40 throws here instead of becoming an
    // infinite float.
    return single(J(json_));
}

std::optional<int> InterfaceProperty::integer(int minimum, int maximum) const {
    if (!J(json_).is_number()) return std::nullopt;
    // Truncates toward zero: 2.9 becomes 2 and -2.9 becomes -2, so -2.9 passes when the minimum is
    // -2.
    const double value = std::trunc(J(json_).get<double>());
    // The bounds are compared as doubles, so 3e9 is caught before the int conversion, which would
    // be undefined.
    if (!(value >= minimum && value <= maximum)) {
        // The message shows the value as written, not the truncated one.
        throw InterfaceValueError("is out of range: " + written(J(json_).get<double>()) +
                                  " is not a whole number from " + std::to_string(minimum) + " to " +
                                  std::to_string(maximum));
    }
    return int(value);
}

std::optional<bool> InterfaceProperty::boolean() const {
    if (!J(json_).is_boolean()) return std::nullopt;
    return J(json_).get<bool>();
}

std::optional<graphics::Color> InterfaceProperty::color() const {
    const auto& j = J(json_);
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Takes only "#rrggbb" (7 bytes) or "#rrggbbaa" (9 bytes). A short form such as "#fff"
        // answers nothing.
        if (s.size() != 7 && s.size() != 9) return std::nullopt;
        if (s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            return std::nullopt;
        // Each pair of hex digits is scaled to 0..1. For example, "#ff8000" gives 1.0, 128/255 ≈
        // 0.502 and 0.
        auto byte = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
        return graphics::Color{byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    }
    // Array components are not clamped to 0..1. Only the float range is checked, so [2, 0, 0] is
    // accepted.
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        for (const auto& v : j) {
            if (!v.is_number()) return std::nullopt;
        }
        return graphics::Color{single(j[0]), single(j[1]), single(j[2]), j.size() == 4 ? single(j[3]) : 1.0f};
    }
    return std::nullopt;
}

std::optional<graphics::Rect> InterfaceProperty::rect() const {
    const auto& j = J(json_);
    if (!j.is_array() || j.size() != 4) return std::nullopt;
    for (const auto& v : j) {
        if (!v.is_number()) return std::nullopt;
    }
    return graphics::Rect::make(single(j[0]), single(j[1]), single(j[2]), single(j[3]));
}

std::optional<graphics::Point> InterfaceProperty::point() const {
    const auto& j = J(json_);
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return std::nullopt;
    return graphics::Point{single(j[0]), single(j[1])};
}

std::optional<Font> InterfaceProperty::font() const {
    const auto& j = J(json_);
    // An object with no numeric "size" is not a font and quietly answers nothing. A "bold" or
    // "family" that is present but has the wrong type throws instead.
    if (!j.is_object() || !j.contains("size") || !j["size"].is_number()) return std::nullopt;
    const float size = single(j["size"]);
    const auto bold = j.find("bold");
    if (bold != j.end() && !bold->is_boolean())
        throw InterfaceValueError("has a \"bold\" that is not true or false");
    const auto family = j.find("family");
    if (family != j.end() && !family->is_string())
        throw InterfaceValueError("has a \"family\" that is not a text");
    // When "bold" is missing or false, the plain system font of that size is used.
    Font font = bold != j.end() && bold->get<bool>() ? Font::boldSystemFont(size) : Font::systemFont(size);
    if (family != j.end()) font.family = family->get<std::string>();
    return font;
}

graphics::ImagePtr InterfaceProperty::image() const {
    const auto name = string();
    // A value that is not a string gives nullptr without any lookup. A caller must check string()
    // to tell that case apart from an image that could not be read.
    return name ? imageNamed(*name) : nullptr;
}

std::optional<InterfaceProperty> InterfaceProperty::member(const std::string& key) const {
    const auto& j = J(json_);
    if (!j.is_object()) return std::nullopt;
    auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    // The returned property points at the child node inside this same document.
    return InterfaceProperty(&*it);
}

std::vector<std::string> InterfaceProperty::keys() const {
    std::vector<std::string> keys;
    if (J(json_).is_object()) {
        // nlohmann::json stores object members in a sorted map, so the keys come out in
        // alphabetical order, not file order.
        for (auto it = J(json_).begin(); it != J(json_).end(); ++it) keys.push_back(it.key());
    }
    return keys;
}

std::vector<std::string> InterfaceProperty::strings() const {
    std::vector<std::string> list;
    if (J(json_).is_array()) {
        for (const auto& v : J(json_)) {
            // Entries that are not strings are dropped: ["a", 1, "b"] gives {"a", "b"}.
            if (v.is_string()) list.push_back(v.get<std::string>());
        }
    }
    return list;
}

bool InterfaceProperty::isObject() const {
    return J(json_).is_object();
}

void InterfaceProperty::checkWithin(const InterfaceLimit& limit) const {
    const auto text = [&](const std::string& s) {
        // The size is counted in bytes, not characters, so a multibyte character counts more than
        // once.
        if (s.size() > limit.longestText) {
            throw InterfaceValueError("is out of range: a text of " + std::to_string(s.size()) +
                                      " bytes is longer than " + std::to_string(limit.longestText));
        }
    };
    // Without recursion: a value may be nested as deep as the file likes.
    std::vector<const nlohmann::json*> pending{&J(json_)};
    // A depth-first walk with an explicit stack. The first value that fails throws, and this may
    // not be the first such value in file order.
    while (!pending.empty()) {
        const nlohmann::json& v = *pending.back();
        pending.pop_back();
        // Booleans and null pass without any check.
        if (v.is_number()) {
            const double n = v.get<double>();
            if (!(n >= limit.minimum && n <= limit.maximum)) {
                throw InterfaceValueError("is out of range: " + written(n) + " is not from " +
                                          written(limit.minimum) + " to " + written(limit.maximum));
            }
        } else if (v.is_string()) {
            text(v.get_ref<const std::string&>());
        } else if (v.is_structured()) {
            // The size is checked before any children are pushed, so an oversized list is refused
            // without its entries being queued.
            if (v.size() > limit.mostEntries) {
                throw InterfaceValueError("is out of range: " + std::to_string(v.size()) +
                                          " entries are more than " + std::to_string(limit.mostEntries));
            }
            for (auto it = v.begin(); it != v.end(); ++it) {
                // Object keys are checked against the text limit as well as the values.
                if (v.is_object()) text(it.key());
                pending.push_back(&*it);
            }
        }
    }
}

}  // namespace ui
