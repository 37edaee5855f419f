#pragma once

#include <memory>

#include "app/GlFrameView.h"

namespace gpu {
class CameraSource;
}

// The live camera in a view: the camera chosen at start (the test pattern by default) drawn
// straight into the view's GL frame, which the renderer shows.
class LivePreviewView : public GlFrameView {
    TN_OBJECT(LivePreviewView, GlFrameView);

public:
    static std::shared_ptr<LivePreviewView> create(const graphics::Rect& frame);
    ~LivePreviewView() override;

    // Starts the camera; false (and a log line) when there is none to start.
    bool startCamera();
    void stopCamera();

protected:
    explicit LivePreviewView(const graphics::Rect& frame) : GlFrameView(frame) {}

private:
    std::shared_ptr<gpu::CameraSource> camera_;
};
