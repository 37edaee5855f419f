#pragma once

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <string>

namespace media::testing {

// Writes a short motion-JPEG clip of the test pattern, in the given raw video caps, to `path`: a
// video file that can stand in as a camera. `pattern` sets the pattern's properties, such as a scroll
// that makes each frame differ from the others.
inline void writeTestClip(const std::string& path, const std::string& caps, const std::string& pattern = "") {
    ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
    GstElement* writer = gst_parse_launch(
        ("videotestsrc num-buffers=4 " + pattern + " ! " + caps + " ! jpegenc ! avimux ! filesink name=out")
            .c_str(),
        nullptr);
    ASSERT_NE(writer, nullptr);
    GstElement* out = gst_bin_get_by_name(GST_BIN(writer), "out");
    g_object_set(out, "location", path.c_str(), nullptr);
    gst_object_unref(out);
    gst_element_set_state(writer, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(writer);
    GstMessage* done =
        gst_bus_timed_pop_filtered(bus, 20 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    EXPECT_TRUE(done && GST_MESSAGE_TYPE(done) == GST_MESSAGE_EOS);
    if (done) gst_message_unref(done);
    gst_object_unref(bus);
    gst_element_set_state(writer, GST_STATE_NULL);
    gst_object_unref(writer);
}

}  // namespace media::testing
