#pragma once

namespace media {
struct CameraFrame;
}

namespace gpu {

// Told of every frame the camera is about to deliver, on the GL queue.
class CameraSourceDelegate {
public:
    virtual ~CameraSourceDelegate() = default;
    virtual void willOutputSampleBuffer(const media::CameraFrame& frame) = 0;
};

}  // namespace gpu
