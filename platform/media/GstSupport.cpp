/*
 * Helpers that start GStreamer once per process, turn bus error messages into plain text or
 * structured values, and choose a V4L2 camera's capture caps. largestWebcamCaps briefly opens the
 * source to query its formats, then uses largestInt and fastestRate to reduce each offered
 * structure's width, height and frame rate to single values before comparing them.
 */
#include "platform/media/GstSupport.h"

#include <algorithm>
#include <mutex>

namespace media::gst {

namespace {

// Reduces a caps value to one integer: a plain int, the top of a range, or the largest element of
// a list, recursively. Any other type gives 0, so such a dimension loses every area comparison.
int largestInt(const GValue* value) {
    if (G_VALUE_HOLDS_INT(value)) return g_value_get_int(value);
    if (GST_VALUE_HOLDS_INT_RANGE(value)) return gst_value_get_int_range_max(value);
    int best = 0;
    if (GST_VALUE_HOLDS_LIST(value))
        for (guint i = 0; i < gst_value_list_get_size(value); ++i)
            best = std::max(best, largestInt(gst_value_list_get_value(value, i)));
    return best;
}

// The fastest rate a structure offers, as numerator and denominator.
void fastestRate(const GValue* value, int& num, int& den) {
    auto consider = [&](int n, int d) {
        // den == 0 means nothing has been considered yet. Rates with a non-positive denominator
        // are ignored.
        if (d > 0 && (den == 0 || double(n) / d > double(num) / den)) num = n, den = d;
    };
    if (!value) return;
    if (GST_VALUE_HOLDS_FRACTION(value)) {
        consider(gst_value_get_fraction_numerator(value), gst_value_get_fraction_denominator(value));
    } else if (GST_VALUE_HOLDS_FRACTION_RANGE(value)) {
        // A range counts only by its maximum, which the recursion reads as a single fraction.
        fastestRate(gst_value_get_fraction_range_max(value), num, den);
    } else if (GST_VALUE_HOLDS_LIST(value)) {
        for (guint i = 0; i < gst_value_list_get_size(value); ++i)
            fastestRate(gst_value_list_get_value(value, i), num, den);
    }
}

}  // namespace

foundation::ErrorPtr initialize() {
    static std::once_flag once;
    static std::string failure;
    // Only the first call tries gst_init_check; later calls reuse the stored text and get a fresh
    // error object with the same message, or nullptr after a successful start.
    std::call_once(once, [] {
        GError* error = nullptr;
        if (!gst_init_check(nullptr, nullptr, &error)) {
            failure = error ? error->message : "GStreamer cannot start";
            if (error) g_error_free(error);
        }
    });
    return failure.empty() ? nullptr : foundation::makeError("media.gstreamer", 1, failure);
}

std::string describeError(GstMessage* message) {
    GError* error = nullptr;
    gchar* debug = nullptr;
    // Frees only the parsed GError and debug string; the message itself stays owned by the caller.
    gst_message_parse_error(message, &error, &debug);
    std::string text = error ? error->message : "unknown error";
    if (debug) text += std::string(" (") + debug + ")";
    if (error) g_error_free(error);
    g_free(debug);
    return text;
}

std::optional<BusError> popError(GstElement* pipeline, GstClockTime wait) {
    GstBus* bus = gst_element_get_bus(pipeline);
    // With a filter, the bus drops the other message types it pops while waiting, and returns
    // nullptr on timeout. The bus reference taken above is released here.
    GstMessage* message = gst_bus_timed_pop_filtered(bus, wait, GST_MESSAGE_ERROR);
    gst_object_unref(bus);
    if (!message) return std::nullopt;
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    BusError found;
    if (error) {
        found.domain = error->domain;
        found.code = error->code;
        found.message = error->message;
        g_error_free(error);
    }
    if (debug) found.detail = debug;
    g_free(debug);
    gst_message_unref(message);
    return found;
}

GstCaps* largestWebcamCaps(GstElement* v4l2src) {
    // READY opens the device so the pad query reports the formats the hardware really offers; the
    // source goes back to NULL before returning.
    if (gst_element_set_state(v4l2src, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) return nullptr;
    GstPad* pad = gst_element_get_static_pad(v4l2src, "src");
    GstCaps* offered = gst_pad_query_caps(pad, nullptr);
    gst_object_unref(pad);
    gst_element_set_state(v4l2src, GST_STATE_NULL);

    struct Choice {
        std::string media;
        int width = 0, height = 0, num = 0, den = 0;
        // Fluent means at least 15 frames per second: 30/1 passes because 30 >= 15 * 1, and 25/2
        // fails because 25 < 30.
        bool fluent() const { return den > 0 && num >= 15 * den; }
        long area() const { return long(width) * height; }
    } best;
    for (guint i = 0; offered && i < gst_caps_get_size(offered); ++i) {
        const GstStructure* s = gst_caps_get_structure(offered, i);
        const std::string media = gst_structure_get_name(s);
        if (media != "video/x-raw" && media != "image/jpeg") continue;
        const GValue* w = gst_structure_get_value(s, "width");
        const GValue* h = gst_structure_get_value(s, "height");
        if (!w || !h) continue;
        Choice c{media, largestInt(w), largestInt(h)};
        fastestRate(gst_structure_get_value(s, "framerate"), c.num, c.den);
        // Fluency outranks size: 1920x1080 at 5/1 loses to 1280x720 at 30/1, while between two
        // fluent candidates the larger area wins, and a tie keeps the earlier one.
        const bool better = c.fluent() != best.fluent() ? c.fluent() : c.area() > best.area();
        // The first usable structure is always taken, so later ones only have to beat it.
        if (best.media.empty() || better) best = c;
    }
    if (offered) gst_caps_unref(offered);
    if (best.media.empty()) return nullptr;
    // The returned caps belong to the caller. Frame rate is added only when some rate was found,
    // so a structure without one still fixes the size.
    GstCaps* caps = gst_caps_new_simple(best.media.c_str(), "width", G_TYPE_INT, best.width, "height",
                                        G_TYPE_INT, best.height, nullptr);
    if (best.den > 0) gst_caps_set_simple(caps, "framerate", GST_TYPE_FRACTION, best.num, best.den, nullptr);
    return caps;
}

}  // namespace media::gst
