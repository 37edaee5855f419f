#include "platform/ui/host/ScriptPlayer.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/foundation/AtomicFile.h"
#include "platform/graphics/PngCodec.h"
#include "platform/ui/core/ViewQuery.h"

namespace ui {

using graphics::Point;

namespace {

// Each verb and how many words it takes after it (min, max).
const std::map<std::string, std::pair<size_t, size_t>>& verbs() {
    static const std::map<std::string, std::pair<size_t, size_t>> table = {
        {"tap", {1, 1}},  {"tap-at", {2, 2}},     {"drag", {4, 4}},        {"pinch", {4, 4}},
        {"rotate", {4, 4}}, {"wait", {1, 1}},     {"turn", {1, 1}},        {"screenshot", {1, 1}},
        {"key", {1, 1}},  {"expect-text", {1, 1}}, {"expect-color", {2, 3}},
    };
    return table;
}

bool splitLine(const std::string& line, std::vector<std::string>& words) {
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
        } else if (line[i] == '#' && words.empty()) {
            break;  // a comment line; later words may start with # (colours)
        } else if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos) return false;
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

bool number(const std::string& word, float& value) {
    char* end = nullptr;
    value = std::strtof(word.c_str(), &end);
    return end && *end == 0 && end != word.c_str() && std::isfinite(value);
}

bool hexColor(const std::string& word, int rgb[3]) {
    if (word.size() != 7 || word[0] != '#') return false;
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        const std::string part = word.substr(size_t(1 + 2 * i), 2);
        rgb[i] = int(std::strtol(part.c_str(), &end, 16));
        if (!end || *end) return false;
    }
    return true;
}

// Red, green and blue of a pixel of a BGRA or BGRX picture, taken as shown (upright).
bool pixelAt(const graphics::Image& image, Point point, int rgb[3]) {
    const int x = int(std::floor(point.x * image.scale())), y = int(std::floor(point.y * image.scale()));
    if (x < 0 || y < 0 || x >= image.pixelWidth() || y >= image.pixelHeight()) return false;
    const uint8_t* p = image.pixels() + size_t(y) * image.bytesPerRow() + size_t(x) * 4;
    rgb[0] = p[2];
    rgb[1] = p[1];
    rgb[2] = p[0];
    return true;
}

}  // namespace

std::shared_ptr<ScriptPlayer> ScriptPlayer::parse(const std::string& text, std::string* error) {
    std::vector<Step> steps;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        return nullptr;
    };
    while (std::getline(in, line)) {
        ++number;
        Step step{number, {}};
        if (!splitLine(line, step.words)) return fail("unclosed quote");
        if (step.words.empty()) continue;
        const auto verb = verbs().find(step.words[0]);
        if (verb == verbs().end()) return fail("unknown step \"" + step.words[0] + "\"");
        const size_t count = step.words.size() - 1;
        if (count < verb->second.first || count > verb->second.second)
            return fail("wrong number of words for \"" + step.words[0] + "\"");
        steps.push_back(std::move(step));
    }
    return std::shared_ptr<ScriptPlayer>(new ScriptPlayer(std::move(steps)));
}

std::shared_ptr<ScriptPlayer> ScriptPlayer::load(const std::string& path, std::string* error) {
    std::ifstream file(path);
    if (!file) {
        if (error) *error = "cannot read " + path;
        return nullptr;
    }
    std::stringstream text;
    text << file.rdbuf();
    return parse(text.str(), error);
}

bool ScriptPlayer::play(ScriptHost& host, std::ostream& out) {
    for (const auto& step : steps_) {
        out << "step " << step.line << ":";
        for (const auto& w : step.words) out << ' ' << w;
        out << std::endl;
        std::string failure;
        if (!perform(step, host, failure)) {
            out << "step " << step.line << " failed: " << failure << std::endl;
            return false;
        }
    }
    return true;
}

void ScriptPlayer::touch(ScriptHost& host, const std::vector<std::vector<Point>>& paths) {
    // Every finger follows its own path, all moving in the same input steps, a frame apart.
    auto window = host.scriptWindow();
    const size_t moves = paths.front().size();
    for (size_t i = 0; i < moves; ++i) {
        std::vector<TouchInput> changes;
        const TouchPhase phase = i == 0 ? TouchPhase::Began : TouchPhase::Moved;
        for (size_t f = 0; f < paths.size(); ++f) changes.push_back({int(900 + f), phase, paths[f][i]});
        window->handleTouches(changes);
        host.wait(1.0 / 60);
    }
    std::vector<TouchInput> up;
    for (size_t f = 0; f < paths.size(); ++f) up.push_back({int(900 + f), TouchPhase::Ended, paths[f].back()});
    window->handleTouches(up);
    host.wait(1.0 / 60);
}

bool ScriptPlayer::perform(const Step& step, ScriptHost& host, std::string& failure) {
    const auto& w = step.words;
    const std::string& verb = w[0];
    std::vector<float> n;
    auto numbers = [&](size_t from, size_t count) {
        n.assign(count, 0);
        for (size_t i = 0; i < count; ++i) {
            if (!number(w[from + i], n[i])) {
                failure = "\"" + w[from + i] + "\" is not a number";
                return false;
            }
        }
        return true;
    };
    auto window = host.scriptWindow();
    const ViewQuery query(window);

    if (verb == "tap") {
        const auto view = query.find(w[1]);
        if (!view) {
            failure = "no visible view named \"" + w[1] + "\"";
            return false;
        }
        const auto f = view->frameInWindow();
        touch(host, {{Point{f.midX(), f.midY()}}});
    } else if (verb == "tap-at") {
        if (!numbers(1, 2)) return false;
        touch(host, {{Point{n[0], n[1]}}});
    } else if (verb == "drag") {
        if (!numbers(1, 4)) return false;
        std::vector<Point> path;
        for (int i = 0; i <= 10; ++i)
            path.push_back({n[0] + (n[2] - n[0]) * float(i) / 10, n[1] + (n[3] - n[1]) * float(i) / 10});
        touch(host, {path});
    } else if (verb == "pinch" || verb == "rotate") {
        if (!numbers(1, 4)) return false;
        const float half = n[2] / 2;
        const float endHalf = verb == "pinch" ? half * n[3] : half;
        const float turn = verb == "rotate" ? n[3] * float(M_PI) / 180 : 0;
        std::vector<Point> a, b;
        for (int i = 0; i <= 10; ++i) {
            const float t = float(i) / 10, r = half + (endHalf - half) * t, angle = turn * t;
            const Point d{r * std::cos(angle), r * std::sin(angle)};
            a.push_back({n[0] - d.x, n[1] - d.y});
            b.push_back({n[0] + d.x, n[1] + d.y});
        }
        touch(host, {a, b});
    } else if (verb == "wait") {
        if (!numbers(1, 1)) return false;
        if (n[0] < 0) {
            failure = "a wait cannot be negative";
            return false;
        }
        host.wait(n[0]);
    } else if (verb == "turn") {
        if (!host.turnDevice(w[1])) {
            failure = "no orientation \"" + w[1] + "\"";
            return false;
        }
        host.wait(0.1);
    } else if (verb == "key") {
        if (!host.pressKey(w[1])) {
            failure = "no key \"" + w[1] + "\"";
            return false;
        }
        host.wait(0.05);
    } else if (verb == "screenshot") {
        lastScreenshot_ = host.screenshot();
        if (!lastScreenshot_) {
            failure = "the window could not be read";
            return false;
        }
        foundation::ErrorPtr error;
        const auto png = graphics::PngCodec::encode(*lastScreenshot_, &error);
        if (png.empty() ||
            foundation::writeFileAtomically(w[1], std::string_view(reinterpret_cast<const char*>(png.data()),
                                                                   png.size()))) {
            failure = "could not write " + w[1];
            return false;
        }
    } else if (verb == "expect-text") {
        host.wait(0);
        for (const auto& text : query.visibleTexts())
            if (text == w[1]) return true;
        failure = "no visible view shows \"" + w[1] + "\"";
        return false;
    } else if (verb == "expect-color") {
        int want[3], got[3];
        float tolerance = 8;
        if (!hexColor(w[2], want)) {
            failure = "\"" + w[2] + "\" is not a colour like #RRGGBB";
            return false;
        }
        if (w.size() > 3 && !number(w[3], tolerance)) {
            failure = "\"" + w[3] + "\" is not a number";
            return false;
        }
        if (!lastScreenshot_) {
            failure = "no screenshot taken yet";
            return false;
        }
        const auto view = query.find(w[1]);
        if (!view) {
            failure = "no visible view named \"" + w[1] + "\"";
            return false;
        }
        const auto f = view->frameInWindow();
        const float s = lastScreenshot_->scale();
        const auto shown = lastScreenshot_->withScaleAndOrientation(s, graphics::ImageOrientation::Up);
        if (!pixelAt(*shown, {f.midX(), f.midY()}, got)) {
            failure = "the view's centre is off the screen";
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            if (std::abs(got[i] - want[i]) > tolerance) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "#%02x%02x%02x", got[0], got[1], got[2]);
                failure = "\"" + w[1] + "\" shows " + hex + ", not " + w[2];
                return false;
            }
        }
    }
    return true;
}

}  // namespace ui
