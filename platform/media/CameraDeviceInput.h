#pragma once

#include <memory>
#include <mutex>

#include "platform/foundation/Error.h"
#include "platform/graphics/Geometry.h"
#include "platform/media/CameraDescriptor.h"

namespace media {

// The platform's numbering of focus modes.
enum class FocusMode { Locked = 0, AutoFocus = 1, ContinuousAutoFocus = 2 };

// The focus side of a camera. A webcam is driven through its V4L2 focus controls where it has them;
// the test pattern records what it is asked so that callers can read it back. Changes are made
// between lockForConfiguration and unlockForConfiguration; outside the lock they are ignored.
// The camera screen configures it while the camera's threads run; its state is under mutex_.
class CameraDeviceInput {
public:
    static std::shared_ptr<CameraDeviceInput> create(const CameraDescriptor& descriptor);
    ~CameraDeviceInput();

    // Fails when another holder has the lock, the device node cannot be opened, or (for the test
    // pattern) refusal was asked for with setRefusesConfigurationLock.
    bool lockForConfiguration(foundation::ErrorPtr* error = nullptr);
    void unlockForConfiguration();

    bool isFocusPointOfInterestSupported() const;
    bool isFocusModeSupported(FocusMode mode) const;

    // Normalised sensor coordinates: (0, 0) top left, (1, 1) bottom right, landscape as the sensor.
    graphics::Point focusPointOfInterest() const;
    void setFocusPointOfInterest(graphics::Point point);
    FocusMode focusMode() const;
    void setFocusMode(FocusMode mode);

    // Test-pattern only: makes the next locks fail, as a camera held by another program does.
    void setRefusesConfigurationLock(bool refuses);

private:
    explicit CameraDeviceInput(const CameraDescriptor& descriptor);
    void probeControls();
    bool setControl(unsigned id, int value) const;

    CameraDescriptor descriptor_;
    mutable std::mutex mutex_;
    bool locked_ = false;
    bool refusesLock_ = false;
    int fd_ = -1;  // the webcam's node, open while locked
    bool hasAutoFocusSwitch_ = false;
    bool hasAutoFocusStart_ = false;
    graphics::Point point_{0.5f, 0.5f};
    FocusMode mode_ = FocusMode::ContinuousAutoFocus;
};

}  // namespace media
