#pragma once

#include <memory>

#include "platform/gpu/SobelEdgeDetectionFilter.h"

// A two-tone pencil sketch: the Sobel edge filter with an edge pass of its own that draws black
// where 1 - the edge strength falls below `threshold` and white elsewhere, so a higher threshold
// draws heavier lines.
//
// Threads: the threshold is set on the main thread; the uniform reaches the edge pass's program
// on the GL queue.
class EdgeSketchFilter : public gpu::SobelEdgeDetectionFilter {
    TN_OBJECT(EdgeSketchFilter, gpu::SobelEdgeDetectionFilter);

public:
    // nullptr when a program does not build.
    static std::shared_ptr<EdgeSketchFilter> create();

    float threshold() const { return threshold_; }
    void setThreshold(float threshold);

    static const char* const kEdgeSketchFragmentShader;

protected:
    EdgeSketchFilter() = default;

private:
    float threshold_ = 0.6f;
};
