#pragma once

namespace gpu {

// When a frame was captured, in seconds; stills carry an indefinite time.
struct FrameTime {
    double seconds = 0;
    bool indefinite = true;

    static FrameTime still() { return {}; }
    static FrameTime at(double seconds) { return {seconds, false}; }
};

}  // namespace gpu
