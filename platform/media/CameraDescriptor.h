#pragma once

#include <string>
#include <vector>

namespace media {

// The platform's numbering: the back camera is 1, the front camera 2.
enum class CameraPosition { Unspecified = 0, Back = 1, Front = 2 };

// What a camera captures from. A test pattern stands in where the machine has no camera, so that
// the application always has a live picture.
struct CameraDescriptor {
    enum class Kind { TestPattern, Webcam, VideoFile };

    Kind kind = Kind::TestPattern;
    std::string location;  // device node or file path; empty for a test pattern
    CameraPosition position = CameraPosition::Back;

    bool operator==(const CameraDescriptor&) const = default;
};

// Which cameras the application uses. The option is "test", a /dev/video path or a video file path,
// optionally a second one after a comma for the front camera. Empty means: the first two cameras
// found on the machine, or two distinct test patterns when there is none.
class CameraSelection {
public:
    // The option from setOption, else $TWINKLENOOK_CAMERA, else empty.
    static std::string option();
    static void setOption(std::string option);

    // Back first, then front; always two entries.
    static std::vector<CameraDescriptor> devices(const std::string& option);
    static CameraDescriptor deviceAt(CameraPosition position);

    // Capture-capable V4L2 nodes, in numeric order.
    static std::vector<std::string> webcamNodes();
};

}  // namespace media
