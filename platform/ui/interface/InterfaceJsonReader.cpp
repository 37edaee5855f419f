#include "platform/ui/interface/InterfaceJsonReader.h"

#include <vector>

namespace ui {

namespace {

using nlohmann::json;

// Builds the document from the parser's events, knowing at each moment which key or index it reads.
class Builder : public nlohmann::json_sax<json> {
public:
    json document;
    std::string error;

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t&) override { return add(value); }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t& value) override { return add(json::binary(std::move(value))); }

    bool start_object(std::size_t) override { return open(json::object()); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& name) override {
        Level& level = open_.back();
        if (level.container->contains(name)) {
            error = "the key \"" + name + "\" appears twice in " + where(open_.size() - 1);
            return false;
        }
        level.key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) override {
        // The library's own words, without its "[json.exception...] " tag.
        std::string message = e.what();
        if (const size_t tag = message.find("] ");
            message.rfind("[json.exception", 0) == 0 && tag != message.npos)
            message.erase(0, tag + 2);
        const std::string at = where(open_.size());
        error = at.empty() ? message : at + ": " + message;
        return false;
    }

private:
    struct Level {
        json* container;
        std::string key;  // of the member being read, in an object
    };

    // The path of the value being read inside the first `levels` open containers: objects[0].frame[2].
    std::string where(size_t levels) const {
        std::string path;
        for (size_t i = 0; i < levels; ++i) {
            const Level& level = open_[i];
            if (level.container->is_array()) {
                // An open container is its parent's last entry; a value being read is not in it yet.
                const size_t index = level.container->size() - (i + 1 < open_.size() ? 1 : 0);
                path += "[" + std::to_string(index) + "]";
            } else if (!level.key.empty()) {
                path += (path.empty() ? "" : ".") + level.key;
            }
        }
        return path;
    }

    json* place(json&& value) {
        if (open_.empty()) {
            document = std::move(value);
            return &document;
        }
        json& container = *open_.back().container;
        if (container.is_array()) {
            container.push_back(std::move(value));
            return &container.back();
        }
        return &(container[open_.back().key] = std::move(value));
    }

    bool add(json&& value) {
        place(std::move(value));
        if (!open_.empty()) open_.back().key.clear();  // a fault after this value is not in it
        return true;
    }

    // A container stays where it was placed while it is open: nothing else joins its parent until it
    // closes, so the pointer to it holds.
    bool open(json&& container) {
        open_.push_back({place(std::move(container)), {}});
        return true;
    }

    bool close() {
        open_.pop_back();
        if (!open_.empty()) open_.back().key.clear();
        return true;
    }

    std::vector<Level> open_;
};

}  // namespace

std::optional<json> InterfaceJsonReader::read(const std::string& text, std::string* error) {
    Builder builder;
    if (json::sax_parse(text, &builder)) return std::move(builder.document);
    if (error) *error = builder.error;
    return std::nullopt;
}

}  // namespace ui
