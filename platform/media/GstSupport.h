#pragma once

#include <gst/gst.h>

#include <string>

#include "platform/foundation/Error.h"

// Small GStreamer helpers shared by the camera sources; only camera code includes this.
namespace media::gst {

// Initialises GStreamer once for the process; an error when it cannot be.
foundation::ErrorPtr initialize();

// The text of an error message, with its debug detail.
std::string describeError(GstMessage* message);

// The first error waiting on the element's bus, as an error of ours starting with `prefix`.
foundation::ErrorPtr popError(GstElement* pipeline, const char* domain, int code, const std::string& prefix);

// Caps for the largest picture a V4L2 source offers at a usable frame rate (15 per second or
// more where any size reaches it); nullptr when the device cannot be asked.
GstCaps* largestWebcamCaps(GstElement* v4l2src);

}  // namespace media::gst
