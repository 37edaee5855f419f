/*
 * Picks the camera for the back and the front position. An option string, set in code or taken
 * from the TWINKLENOOK_CAMERA environment variable, names both entries. Without one, the
 * /dev/video nodes that capture pictures are used in node-number order. With none at all, both
 * positions get the test descriptor. deviceAt runs the whole choice again on each call, rereading
 * the option and rescanning /dev.
 */
#include "platform/media/CameraDescriptor.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

namespace media {

namespace {

std::mutex& optionMutex() {
    static std::mutex mutex;
    return mutex;
}

// Once set, even to an empty string, this wins and the environment variable is no longer read.
std::optional<std::string>& explicitOption() {
    static std::optional<std::string> option;
    return option;
}

bool isCaptureNode(const std::string& path) {
    // The node is opened only to ask its capabilities and is closed again before the answer is
    // used.
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    v4l2_capability cap{};
    const bool ok = ::ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0;
    ::close(fd);
    if (!ok) return false;
    // Metadata nodes of the same camera answer too; only nodes that capture pictures count.
    const uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    return (caps & V4L2_CAP_VIDEO_CAPTURE) != 0;
}

int nodeNumber(const std::string& path) {
    // "/dev/video10" gives 10, so video2 sorts before video10, where string order would not; no
    // digits gives 0.
    const auto digits = path.find_first_of("0123456789");
    return digits == std::string::npos ? 0 : std::atoi(path.c_str() + digits);
}

CameraDescriptor describe(const std::string& entry, CameraPosition position) {
    CameraDescriptor d;
    d.position = position;
    // Empty or "test" leaves location and kind at their defaults.
    if (entry.empty() || entry == "test") return d;
    d.location = entry;
    d.kind = entry.rfind("/dev/video", 0) == 0 ? CameraDescriptor::Kind::Webcam
                                               : CameraDescriptor::Kind::VideoFile;
    return d;
}

}  // namespace

std::string CameraSelection::option() {
    std::lock_guard lock(optionMutex());
    if (explicitOption()) return *explicitOption();
    const char* env = std::getenv("TWINKLENOOK_CAMERA");
    return env ? env : "";
}

void CameraSelection::setOption(std::string option) {
    std::lock_guard lock(optionMutex());
    explicitOption() = std::move(option);
}

std::vector<std::string> CameraSelection::webcamNodes() {
    std::vector<std::string> nodes;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
        const std::string path = entry.path().string();
        if (path.rfind("/dev/video", 0) == 0 && isCaptureNode(path)) nodes.push_back(path);
    }
    std::sort(nodes.begin(), nodes.end(),
              [](const std::string& a, const std::string& b) { return nodeNumber(a) < nodeNumber(b); });
    return nodes;
}

std::vector<CameraDescriptor> CameraSelection::devices(const std::string& option) {
    if (!option.empty()) {
        // "/dev/video2,clip.mp4" gives back /dev/video2 and front clip.mp4; without a comma both
        // positions use the same entry.
        const auto comma = option.find(',');
        const std::string back = option.substr(0, comma);
        const std::string front = comma == std::string::npos ? back : option.substr(comma + 1);
        return {describe(back, CameraPosition::Back), describe(front, CameraPosition::Front)};
    }
    const auto nodes = webcamNodes();
    if (nodes.empty())
        return {describe("test", CameraPosition::Back), describe("test", CameraPosition::Front)};
    // A laptop has one camera; both positions then use it, since only one camera runs at a time.
    return {describe(nodes[0], CameraPosition::Back),
            describe(nodes.size() > 1 ? nodes[1] : nodes[0], CameraPosition::Front)};
}

CameraDescriptor CameraSelection::deviceAt(CameraPosition position) {
    const auto all = devices(option());
    // devices always returns two entries, back first and front second.
    return position == CameraPosition::Front ? all[1] : all[0];
}

}  // namespace media
