#pragma once

#include <string>

namespace graphics {

// A font request, turned into a real face when text is laid out. The family "System" is the
// default sans-serif face; a family written as "Name-Bold" asks for that family's bold face.
struct Font {
    std::string family = "System";
    float pointSize = 17;
    bool bold = false;

    bool operator==(const Font&) const = default;
    static Font systemFont(float size) { return Font{"System", size, false}; }
    static Font boldSystemFont(float size) { return Font{"System", size, true}; }
    Font withSize(float size) const { return Font{family, size, bold}; }
};

}  // namespace graphics
