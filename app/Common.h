#pragma once

#include <string>

// Device capability and the rendering scale that follows from it.
class Common {
public:
    // Whether the device is fast enough for full-quality lens previews and the fine countdown
    // tick. Asked once per process from the device model.
    static bool canPerformMaxium();
    // The same check for a given hardware model identifier ("iPhone4,1").
    static bool canPerformMaxiumForModel(const std::string& identifier);
    // The main screen's scale on a capable device, else 1.
    static float preperedScale();
    // "Possible", "Began", "Changed", "Ended", "Cancelled", "Failed" for states 0 to 5, else "Unknown".
    static std::string descriptionOfGestureRecognizerState(int state);
};
