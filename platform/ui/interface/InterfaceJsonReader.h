#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace ui {

// Parses an interface file's JSON. Unlike a plain parse it refuses a key given twice in one object
// (a plain parse keeps the last one without a word), and every fault says where it lies as a path of
// keys and indexes, so a number too large for any type ("1e309") names its key.
class InterfaceJsonReader {
public:
    // The document; nothing, with `error` set, when the text is no JSON or repeats a key.
    static std::optional<nlohmann::json> read(const std::string& text, std::string* error);
};

}  // namespace ui
