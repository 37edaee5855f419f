#pragma once

#include <climits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/core/Font.h"

namespace ui {

struct InterfaceLimit;

// A value in an interface file that its property cannot take: a number beyond the range of the property's
// type or of what a screen can draw, a text or list too long, a member of the wrong type. The message goes
// on from the key ("is out of range: ..."); the loader turns it into an error that names the key.
class InterfaceValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value read from an interface file, as the type a property needs. Each accessor answers
// nothing when the value has another shape, and throws InterfaceValueError for a number beyond the range
// of the type it answers. Colours are "#rrggbb", "#rrggbbaa" or [r, g, b, a] in 0..1;
// rectangles [x, y, w, h]; fonts {"size": 17, "bold": true}; images a resource name.
class InterfaceProperty {
public:
    explicit InterfaceProperty(const void* json) : json_(json) {}

    std::optional<std::string> string() const;
    // A number as a float.
    std::optional<float> number() const;
    // A number as an int, its fraction dropped, from minimum to maximum.
    std::optional<int> integer(int minimum = INT_MIN, int maximum = INT_MAX) const;
    std::optional<bool> boolean() const;
    std::optional<graphics::Color> color() const;
    std::optional<graphics::Rect> rect() const;
    std::optional<graphics::Point> point() const;
    std::optional<Font> font() const;
    // The named bundle image; nullptr (and a log line) when it cannot be read.
    graphics::ImagePtr image() const;
    // For values given per control state: {"normal": ..., "selected": ...}.
    std::optional<InterfaceProperty> member(const std::string& key) const;
    std::vector<std::string> keys() const;
    // A list of strings (other entries are skipped).
    std::vector<std::string> strings() const;
    bool isObject() const;
    // Throws InterfaceValueError unless every number, text and list in the value, however deep, is within
    // the limit.
    void checkWithin(const InterfaceLimit& limit) const;

private:
    const void* json_;  // a nlohmann::json, kept out of this header
};

}  // namespace ui
