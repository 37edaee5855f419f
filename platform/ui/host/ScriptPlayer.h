#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/host/DeviceInput.h"

namespace ui {

// What a script needs from whoever shows the window: the window, time passing with the window
// alive, what the window shows, and the device's keys and turns.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual std::shared_ptr<Window> scriptWindow() = 0;
    // Lets `seconds` pass while input, queued work and drawing go on.
    virtual void wait(double seconds) = 0;
    // The pixels the window shows now.
    virtual graphics::ImagePtr screenshot() = 0;
    virtual void turnDevice(DeviceTurn turn) = 0;
    virtual void pressKey(DeviceKey key) = 0;
    // Gives the window a new size in points, as a person resizing it would, and answers the size it
    // took. Where no real window shows it, the window's view tree simply takes the size.
    virtual graphics::Size resize(graphics::Size points);
};

// Plays a list of steps, one per line, words split on blanks, "double quotes" around words with
// blanks, a line that starts with # is a comment:
//   tap NAME                     (outlet name, accessibility label or shown text)
//   tap-at X Y
//   drag X1 Y1 X2 Y2
//   pinch X Y DISTANCE SCALE
//   rotate X Y DISTANCE DEGREES  (clockwise)
//   wait SECONDS                 (only to let time pass; a check waits for its condition instead)
//   wait-for NAME [SECONDS]      (until a view on the screen has that name or shows that text; 30 s at
//                                 most)
//   wait-gone NAME [SECONDS]     (until no view on the screen has that name or shows that text)
//   wait-for-color NAME #RRGGBB [TOLERANCE [SECONDS]]   (until the window shows it at the view's centre)
//   settle [SECONDS]             (until every animation that comes to an end has ended and no scroll
//                                 view moves)
//   wait-for-frames [SECONDS]    (until every live picture on the screen, a preview or a web page,
//                                 has drawn a frame at the size it shows)
//   wait-for-image NAME [SECONDS]  (until the view on the screen of that name shows an image)
//   turn ORIENTATION             (a DeviceTurn by name: portrait, upside-down, landscape-left...)
//   screenshot FILE.png
//   key NAME                     (a DeviceKey by name: volume-up, background, memory-warning...)
//   expect-text TEXT             (some visible view shows exactly TEXT)
//   expect-color NAME #RRGGBB [TOLERANCE]   (the last screenshot at the centre of the view)
//   present CLASS [navigation] [KEY=VALUE]...   (a view controller made by class name, given the
//                                 properties its class lets interface files set, shown over what is
//                                 in front; in a navigation controller when asked)
//   resize W H                   (the window becomes W × H points; the device stays what it was)
// A NAME written "class:NAME" is any visible view of that class. Coordinates are window points.
class ScriptPlayer {
public:
    struct Step {
        int line = 0;
        std::vector<std::string> words;
    };

    // nullptr with `error` set when a line is not a step this player knows.
    static std::shared_ptr<ScriptPlayer> parse(const std::string& text, std::string* error);
    static std::shared_ptr<ScriptPlayer> load(const std::string& path, std::string* error);

    const std::vector<Step>& steps() const { return steps_; }
    // Plays every step, printing each; stops at the first that cannot be done and answers false.
    bool play(ScriptHost& host, std::ostream& out);

private:
    explicit ScriptPlayer(std::vector<Step> steps) : steps_(std::move(steps)) {}
    bool perform(const Step& step, ScriptHost& host, std::string& failure);

    std::vector<Step> steps_;
    graphics::ImagePtr lastScreenshot_;
};

}  // namespace ui
