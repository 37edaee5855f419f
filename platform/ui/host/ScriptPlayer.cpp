#include "platform/ui/host/ScriptPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/graphics/PngCodec.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/ViewQuery.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/interface/InterfaceClassRegistry.h"

namespace ui {

using graphics::Point;

namespace {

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

// One step being played: its words, the host, the window read as a person would read it, the
// screenshot that colours are checked against, and why the step could not be done.
struct Play {
    const std::vector<std::string>& words;
    ScriptHost& host;
    const ViewQuery& query;
    graphics::ImagePtr& lastScreenshot;
    std::string& failure;

    bool fail(std::string why) {
        failure = std::move(why);
        return false;
    }
    // `count` words from `from` on, as numbers.
    bool numbers(size_t from, size_t count, std::vector<float>& n) {
        n.assign(count, 0);
        for (size_t i = 0; i < count; ++i)
            if (!number(words[from + i], n[i])) return fail("\"" + words[from + i] + "\" is not a number");
        return true;
    }
    std::shared_ptr<View> visibleView(const std::string& name) {
        auto view = query.find(name);
        if (!view) fail("no visible view named \"" + name + "\"");
        return view;
    }
};

void touch(ScriptHost& host, const std::vector<std::vector<Point>>& paths) {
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
    for (size_t f = 0; f < paths.size(); ++f)
        up.push_back({int(900 + f), TouchPhase::Ended, paths[f].back()});
    window->handleTouches(up);
    host.wait(1.0 / 60);
}

// Two fingers `distance` apart about `centre` that move apart by `scale` and turn clockwise by
// `degrees` on the way.
void twoFingers(ScriptHost& host, Point centre, float distance, float scale, float degrees) {
    const float half = distance / 2;
    const float endHalf = half * scale;
    const float turn = degrees * float(M_PI) / 180;
    std::vector<Point> a, b;
    for (int i = 0; i <= 10; ++i) {
        const float t = float(i) / 10, r = half + (endHalf - half) * t, angle = turn * t;
        const Point d{r * std::cos(angle), r * std::sin(angle)};
        a.push_back({centre.x - d.x, centre.y - d.y});
        b.push_back({centre.x + d.x, centre.y + d.y});
    }
    touch(host, {a, b});
}

bool tap(Play& p) {
    const auto view = p.visibleView(p.words[1]);
    if (!view) return false;
    const auto f = view->frameInWindow();
    touch(p.host, {{Point{f.midX(), f.midY()}}});
    return true;
}

bool tapAt(Play& p) {
    std::vector<float> n;
    if (!p.numbers(1, 2, n)) return false;
    touch(p.host, {{Point{n[0], n[1]}}});
    return true;
}

bool drag(Play& p) {
    std::vector<float> n;
    if (!p.numbers(1, 4, n)) return false;
    std::vector<Point> path;
    for (int i = 0; i <= 10; ++i)
        path.push_back({n[0] + (n[2] - n[0]) * float(i) / 10, n[1] + (n[3] - n[1]) * float(i) / 10});
    touch(p.host, {path});
    return true;
}

bool pinch(Play& p) {
    std::vector<float> n;
    if (!p.numbers(1, 4, n)) return false;
    twoFingers(p.host, {n[0], n[1]}, n[2], n[3], 0);
    return true;
}

bool rotate(Play& p) {
    std::vector<float> n;
    if (!p.numbers(1, 4, n)) return false;
    twoFingers(p.host, {n[0], n[1]}, n[2], 1, n[3]);
    return true;
}

bool wait(Play& p) {
    std::vector<float> n;
    if (!p.numbers(1, 1, n)) return false;
    if (n[0] < 0) return p.fail("a wait cannot be negative");
    p.host.wait(n[0]);
    return true;
}

bool turn(Play& p) {
    const auto named = deviceTurnNamed(p.words[1]);
    if (!named) return p.fail("no orientation \"" + p.words[1] + "\"");
    p.host.turnDevice(*named);
    p.host.wait(0.1);
    return true;
}

bool key(Play& p) {
    const auto named = deviceKeyNamed(p.words[1]);
    if (!named) return p.fail("no key \"" + p.words[1] + "\"");
    p.host.pressKey(*named);
    p.host.wait(0.05);
    return true;
}

bool screenshot(Play& p) {
    p.lastScreenshot = p.host.screenshot();
    if (!p.lastScreenshot) return p.fail("the window could not be read");
    foundation::ErrorPtr error;
    const auto png = graphics::PngCodec::encode(*p.lastScreenshot, &error);
    if (png.empty() ||
        foundation::writeFileAtomically(
            p.words[1], std::string_view(reinterpret_cast<const char*>(png.data()), png.size())))
        return p.fail("could not write " + p.words[1]);
    return true;
}

// Whether a person would see a view that answers to `name`: shown, and on the screen (not on a page
// of a scroll view that lies beside it).
bool shows(Play& p, const std::string& name) {
    const graphics::Rect screen = p.host.scriptWindow()->bounds();
    for (const auto& view : p.query.findAll([&](const View& v) { return ViewQuery::answersTo(v, name); })) {
        const graphics::Rect seen = view->frameInWindow().intersection(screen);
        if (view->isVisibleInTree() && !seen.size.isEmpty()) return true;
    }
    return false;
}

// The optional last word of a waiting step: the most seconds it waits (30 unless given).
bool timeoutWord(Play& p, size_t index, double& timeout) {
    timeout = 30;
    if (p.words.size() <= index) return true;
    std::vector<float> n;
    if (!p.numbers(index, 1, n)) return false;
    if (n[0] < 0) return p.fail("a wait cannot be negative");
    timeout = n[0];
    return true;
}

// Lets time pass until `holds` answers true. Work whose length depends on the machine (a shot being
// stored, a screen opening, a page loading) is waited for, never guessed at: a loaded machine would
// overrun any guess. `what` says what did not happen in time.
bool waitUntil(Play& p, double timeout, double poll, const std::function<bool()>& holds,
               const std::string& what) {
    for (double waited = 0; !holds(); waited += poll) {
        if (waited >= timeout) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%g", timeout);
            return p.fail(what + " within " + seconds + " s");
        }
        p.host.wait(poll);
    }
    return true;
}

constexpr double kPoll = 0.05;

bool waitFor(Play& p) {
    double timeout = 0;
    if (!timeoutWord(p, 2, timeout)) return false;
    return waitUntil(
        p, timeout, kPoll, [&] { return shows(p, p.words[1]); }, "\"" + p.words[1] + "\" did not show");
}

bool waitGone(Play& p) {
    double timeout = 0;
    if (!timeoutWord(p, 2, timeout)) return false;
    return waitUntil(
        p, timeout, kPoll, [&] { return !shows(p, p.words[1]); }, "\"" + p.words[1] + "\" did not go");
}

// Whether something on the screen is still on its way: an animation that comes to an end, or a
// scroll view gliding, paging or zooming.
bool moving(const ViewQuery& query) {
    if (Animator::shared().hasEndingAnimations()) return true;
    return !query
                .findAll([](const View& v) {
                    const auto* scroll = dynamic_cast<const ScrollView*>(&v);
                    return scroll && scroll->isMoving();
                })
                .empty();
}

// Until everything on its way has arrived: a screen sliding in, a sheet rising, icons turning, a
// page of a scroll view coming to rest. Seen still twice a poll apart, so a movement that a finished
// one starts is not missed.
bool settle(Play& p) {
    double timeout = 0;
    if (!timeoutWord(p, 1, timeout)) return false;
    int stillPolls = 0;
    return waitUntil(
        p, timeout, kPoll,
        [&] {
            stillPolls = moving(p.query) ? 0 : stillPolls + 1;
            return stillPolls >= 2;
        },
        "the screen did not come to rest");
}

// Until every moving picture on the screen (a lens's live preview, a web page) has drawn a frame at
// the size it shows: a preview attached a moment ago, or put back after a scroll, shows black until
// its first frame comes through its lens.
bool waitForFrames(Play& p) {
    double timeout = 0;
    if (!timeoutWord(p, 1, timeout)) return false;
    return waitUntil(
        p, timeout, kPoll, [&] { return p.query.liveContentDrawn(); },
        "a picture on the screen drew no frame at its size");
}

// A colour like #RRGGBB and an optional tolerance, from `index` on.
bool colourWords(Play& p, size_t index, int want[3], float& tolerance) {
    const auto& w = p.words;
    tolerance = 8;
    if (!hexColor(w[index], want)) return p.fail("\"" + w[index] + "\" is not a colour like #RRGGBB");
    if (w.size() > index + 1 && !number(w[index + 1], tolerance))
        return p.fail("\"" + w[index + 1] + "\" is not a number");
    return true;
}

// Whether the last screenshot shows `want` at the centre of the view named `name`; `shown` tells
// what it shows instead.
bool showsColour(Play& p, const std::string& name, const int want[3], float tolerance, std::string& shown) {
    int got[3];
    const auto view = p.visibleView(name);
    if (!view) return false;
    const auto f = view->frameInWindow();
    const float s = p.lastScreenshot->scale();
    const auto upright = p.lastScreenshot->withScaleAndOrientation(s, graphics::ImageOrientation::Up);
    if (!pixelAt(*upright, {f.midX(), f.midY()}, got)) {
        shown = "nothing: its centre is off the screen";
        return false;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", got[0], got[1], got[2]);
    shown = hex;
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > tolerance) return false;
    return true;
}

// A picture decoded off the main thread arrives some time after its view shows.
bool waitForImage(Play& p) {
    double timeout = 0;
    if (!timeoutWord(p, 2, timeout)) return false;
    return waitUntil(
        p, timeout, kPoll, [&] { return p.query.imageOf(p.words[1]) != nullptr; },
        "\"" + p.words[1] + "\" showed no image");
}

bool expectText(Play& p) {
    p.host.wait(0);
    for (const auto& text : p.query.visibleTexts())
        if (text == p.words[1]) return true;
    return p.fail("no visible view shows \"" + p.words[1] + "\"");
}

bool expectColor(Play& p) {
    int want[3];
    float tolerance = 0;
    if (!colourWords(p, 2, want, tolerance)) return false;
    if (!p.lastScreenshot) return p.fail("no screenshot taken yet");
    std::string shown;
    if (showsColour(p, p.words[1], want, tolerance, shown)) return true;
    return p.failure.empty() ? p.fail("\"" + p.words[1] + "\" shows " + shown + ", not " + p.words[2])
                             : false;
}

// Until the window shows the colour at the view's centre: a page or a picture that arrives when it is
// ready. The last look stays the screenshot later colour checks read.
bool waitForColor(Play& p) {
    int want[3];
    float tolerance = 0;
    if (!colourWords(p, 2, want, tolerance)) return false;
    double timeout = 0;
    if (!timeoutWord(p, 4, timeout)) return false;
    std::string shown = "nothing";
    // A screenshot costs a whole frame: looked at less often than a view tree.
    const bool seen = waitUntil(
        p, timeout, 0.2,
        [&] {
            p.lastScreenshot = p.host.screenshot();
            return p.lastScreenshot && p.query.isVisible(p.words[1]) &&
                   showsColour(p, p.words[1], want, tolerance, shown);
        },
        "\"" + p.words[1] + "\" did not show " + p.words[2]);
    if (!seen) p.failure += " (it shows " + shown + ")";
    return seen;
}

// Screens are reached by class name, so a script can open one before the screen that opens it in
// the application exists. It goes over whatever is in front, animated as the application presents
// its screens: the screen behind finishes its disappearance (the camera screen stops the camera then)
// before the new one has appeared (the lens picker starts it again).
bool present(Play& p) {
    const auto& w = p.words;
    auto controller = foundation::ClassRegistry::shared().make<ViewController>(w[1]);
    if (!controller) return p.fail("no view controller class \"" + w[1] + "\"");
    std::shared_ptr<ViewController> shown = controller;
    for (size_t i = 2; i < w.size(); ++i) {
        const size_t equals = w[i].find('=');
        if (equals == std::string::npos) {
            if (w[i] != "navigation")
                return p.fail("\"" + w[i] + "\" is neither \"navigation\" nor KEY=VALUE");
            shown = NavigationController::create(controller);
            continue;
        }
        const nlohmann::json value = w[i].substr(equals + 1);
        const std::string key = w[i].substr(0, equals);
        InterfaceObject object;
        object.className = w[1];
        object.responder = controller;
        if (!InterfaceClassRegistry::shared().setProperty(w[1], object, key, InterfaceProperty(&value)))
            return p.fail("\"" + w[1] + "\" takes no property \"" + key + "\" of that value");
    }
    auto presenter = p.host.scriptWindow()->rootViewController();
    if (!presenter) return p.fail("the window has no root view controller");
    while (auto next = presenter->presentedViewController()) presenter = next;
    presenter->presentViewController(shown, true);
    p.host.wait(0);
    return true;
}

bool resize(Play& p) {
    std::vector<float> n;
    if (!p.numbers(1, 2, n)) return false;
    if (n[0] < 1 || n[1] < 1) return p.fail("a window must be at least one point wide and high");
    const graphics::Size asked{std::round(n[0]), std::round(n[1])};
    const graphics::Size took = p.host.resize(asked);
    p.host.wait(0);
    if (took == asked) return true;
    char why[128];
    std::snprintf(why, sizeof why, "the window took %g x %g points, not %g x %g", took.width, took.height,
                  asked.width, asked.height);
    return p.fail(why);
}

// Every verb: how many words it takes after it (fewest, most) and what it does.
struct Verb {
    size_t fewestWords;
    size_t mostWords;
    bool (*perform)(Play&);
};

const std::map<std::string, Verb, std::less<>>& verbs() {
    static const std::map<std::string, Verb, std::less<>> table = {
        {"tap", {1, 1, tap}},
        {"tap-at", {2, 2, tapAt}},
        {"drag", {4, 4, drag}},
        {"pinch", {4, 4, pinch}},
        {"rotate", {4, 4, rotate}},
        {"wait", {1, 1, wait}},
        {"wait-for", {1, 2, waitFor}},
        {"wait-gone", {1, 2, waitGone}},
        {"wait-for-color", {2, 4, waitForColor}},
        {"settle", {0, 1, settle}},
        {"wait-for-frames", {0, 1, waitForFrames}},
        {"wait-for-image", {1, 2, waitForImage}},
        {"turn", {1, 1, turn}},
        {"screenshot", {1, 1, screenshot}},
        {"key", {1, 1, key}},
        {"expect-text", {1, 1, expectText}},
        {"expect-color", {2, 3, expectColor}},
        {"present", {1, 8, present}},
        {"resize", {2, 2, resize}},
    };
    return table;
}

}  // namespace

graphics::Size ScriptHost::resize(graphics::Size points) {
    const auto window = scriptWindow();
    window->setFrame(graphics::Rect{{0, 0}, points});
    window->layoutTree();
    return window->bounds().size;
}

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
        if (count < verb->second.fewestWords || count > verb->second.mostWords)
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

bool ScriptPlayer::perform(const Step& step, ScriptHost& host, std::string& failure) {
    const ViewQuery query(host.scriptWindow());
    Play play{step.words, host, query, lastScreenshot_, failure};
    // parse() let no unknown verb through.
    return verbs().at(step.words[0]).perform(play);
}

}  // namespace ui
