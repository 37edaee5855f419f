#pragma once

#include <gst/gst.h>

#include <optional>
#include <string>

#include "platform/foundation/Error.h"

// Small GStreamer helpers shared by the camera sources; only camera code includes this.
namespace media::gst {

// Initialises GStreamer once for the process; an error when it cannot be.
foundation::ErrorPtr initialize();

// The text of an error message, with its debug detail.
std::string describeError(GstMessage* message);

// An error GStreamer reported: its kind (domain and code), its message, and the detail for the log.
struct BusError {
    GQuark domain = 0;
    int code = 0;
    std::string message;
    std::string detail;
};

// The first error on the element's bus, waiting up to `wait` for it: a failed state change may be
// reported before the streaming thread's error reaches the bus.
std::optional<BusError> popError(GstElement* pipeline, GstClockTime wait);

// Caps for the largest picture a V4L2 source offers at a usable frame rate (15 per second or
// more where any size reaches it); nullptr when the device cannot be asked.
GstCaps* largestWebcamCaps(GstElement* v4l2src);

}  // namespace media::gst
