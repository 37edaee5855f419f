/*
 * Drives a camera's focus: a webcam through V4L2 ioctls on its device node, a test pattern by
 * recording what it is asked, a video file not at all. create probes once which focus controls the
 * webcam has and reads its auto-focus switch. lockForConfiguration opens the node into fd_ and
 * unlockForConfiguration closes it; the setters act only between the two. All mutable state is
 * read and written under mutex_.
 */
#include "platform/media/CameraDeviceInput.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/foundation/Log.h"

namespace media {

namespace {
constexpr const char* kDomain = "media.camera";

// A control counts only when the driver answers the query and does not mark it disabled; any ioctl
// failure, such as an unknown id, reads as absent.
bool hasControl(int fd, unsigned id) {
    v4l2_queryctrl query{};
    query.id = id;
    return ::ioctl(fd, VIDIOC_QUERYCTRL, &query) == 0 && !(query.flags & V4L2_CTRL_FLAG_DISABLED);
}
}  // namespace

std::shared_ptr<CameraDeviceInput> CameraDeviceInput::create(const CameraDescriptor& descriptor) {
    std::shared_ptr<CameraDeviceInput> input(new CameraDeviceInput(descriptor));
    // When the node cannot be opened, both capabilities stay false and the focus mode keeps its
    // default.
    input->probeControls();
    return input;
}

CameraDeviceInput::CameraDeviceInput(const CameraDescriptor& descriptor) : descriptor_(descriptor) {}

CameraDeviceInput::~CameraDeviceInput() {
    if (fd_ >= 0) ::close(fd_);
}

void CameraDeviceInput::probeControls() {
    if (descriptor_.kind != CameraDescriptor::Kind::Webcam) return;
    // Opened non-blocking and closed again before returning, so nothing stays open until a lock is
    // taken.
    const int fd = ::open(descriptor_.location.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    hasAutoFocusSwitch_ = hasControl(fd, V4L2_CID_FOCUS_AUTO);
    hasAutoFocusStart_ = hasControl(fd, V4L2_CID_AUTO_FOCUS_START);
    if (hasAutoFocusSwitch_) {
        v4l2_control control{V4L2_CID_FOCUS_AUTO, 0};
        // A switch value of 0 reads as Locked and any other as ContinuousAutoFocus; if the read
        // fails, the default mode stays.
        if (::ioctl(fd, VIDIOC_G_CTRL, &control) == 0)
            mode_ = control.value ? FocusMode::ContinuousAutoFocus : FocusMode::Locked;
    }
    ::close(fd);
}

bool CameraDeviceInput::lockForConfiguration(foundation::ErrorPtr* error) {
    std::lock_guard lock(mutex_);
    auto fail = [&](int code, std::string text) {
        if (error) *error = foundation::makeError(kDomain, code, std::move(text));
        return false;
    };
    // The lock is not reentrant: a second lock fails even for the holder of the first.
    if (locked_) return fail(1, "The camera is being configured by someone else.");
    // refusesLock_ is honoured only for the test pattern; other kinds ignore it.
    if (descriptor_.kind == CameraDescriptor::Kind::TestPattern && refusesLock_)
        return fail(2, "The camera refused to be configured.");
    if (descriptor_.kind == CameraDescriptor::Kind::Webcam) {
        // On failure locked_ stays false and fd_ negative, so nothing needs unlocking.
        fd_ = ::open(descriptor_.location.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return fail(3, "The camera cannot be opened: " + std::string(std::strerror(errno)));
    }
    locked_ = true;
    return true;
}

void CameraDeviceInput::unlockForConfiguration() {
    std::lock_guard lock(mutex_);
    locked_ = false;
    // Unlocking without a lock is harmless: fd_ is -1 then and nothing is closed.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool CameraDeviceInput::isFocusPointOfInterestSupported() const {
    // V4L2 has no general control for a focus point, so only the test pattern takes one.
    return descriptor_.kind == CameraDescriptor::Kind::TestPattern;
}

bool CameraDeviceInput::isFocusModeSupported(FocusMode mode) const {
    switch (descriptor_.kind) {
        case CameraDescriptor::Kind::TestPattern:
            return true;
        case CameraDescriptor::Kind::VideoFile:
            return false;
        case CameraDescriptor::Kind::Webcam:
            // Single-shot focus needs the start control; Locked and ContinuousAutoFocus need only
            // the switch.
            if (mode == FocusMode::AutoFocus) return hasAutoFocusStart_;
            return hasAutoFocusSwitch_;
    }
    return false;
}

graphics::Point CameraDeviceInput::focusPointOfInterest() const {
    std::lock_guard lock(mutex_);
    return point_;
}

void CameraDeviceInput::setFocusPointOfInterest(graphics::Point point) {
    std::lock_guard lock(mutex_);
    if (!locked_) {
        foundation::logWarning(kDomain, "focus point set without the configuration lock; ignored");
        return;
    }
    if (!isFocusPointOfInterestSupported()) return;
    // Out-of-range coordinates clamp to the edge: (1.3, -0.2) is stored as (1, 0).
    point_ = {std::clamp(point.x, 0.0f, 1.0f), std::clamp(point.y, 0.0f, 1.0f)};
}

FocusMode CameraDeviceInput::focusMode() const {
    std::lock_guard lock(mutex_);
    return mode_;
}

void CameraDeviceInput::setFocusMode(FocusMode mode) {
    std::lock_guard lock(mutex_);
    if (!locked_) {
        foundation::logWarning(kDomain, "focus mode set without the configuration lock; ignored");
        return;
    }
    if (!isFocusModeSupported(mode)) return;
    if (descriptor_.kind == CameraDescriptor::Kind::Webcam) {
        bool ok = true;
        // Locked and AutoFocus turn the switch off; ContinuousAutoFocus turns it on.
        if (hasAutoFocusSwitch_) ok = setControl(V4L2_CID_FOCUS_AUTO, mode == FocusMode::ContinuousAutoFocus);
        // A single-shot focus is the continuous switch off and one focus run started.
        if (ok && mode == FocusMode::AutoFocus) ok = setControl(V4L2_CID_AUTO_FOCUS_START, 1);
        // When a control is refused, mode_ keeps its old value and the refusal is only logged.
        if (!ok) return;
    }
    mode_ = mode;
}

void CameraDeviceInput::setRefusesConfigurationLock(bool refuses) {
    std::lock_guard lock(mutex_);
    refusesLock_ = refuses;
}

bool CameraDeviceInput::setControl(unsigned id, int value) const {
    v4l2_control control{id, value};
    // fd_ is valid here only because setFocusMode calls this for webcams while locked.
    if (::ioctl(fd_, VIDIOC_S_CTRL, &control) == 0) return true;
    foundation::logWarning(kDomain, "focus control refused: " + std::string(std::strerror(errno)));
    return false;
}

}  // namespace media
