#pragma once

#include <string>

namespace ui {

// A font request: the renderer turns it into a real face. The family "System" is the
// toolkit's default sans-serif face.
struct Font {
    std::string family = "System";
    float pointSize = 17;
    bool bold = false;

    bool operator==(const Font&) const = default;
    static Font systemFont(float size) { return Font{"System", size, false}; }
    static Font boldSystemFont(float size) { return Font{"System", size, true}; }
    Font withSize(float size) const { return Font{family, size, bold}; }
};

}  // namespace ui
