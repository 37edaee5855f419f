#pragma once

#include <glib.h>

namespace media::testing {

// A GLib or GStreamer critical is a misuse of the library, never noise: in a test executable that
// includes this, the first one stops the run where it happens, however the tests are started.
inline const bool kCriticalsAreFatal = [] {
    g_log_set_always_fatal(G_LOG_LEVEL_CRITICAL);
    return true;
}();

}  // namespace media::testing
