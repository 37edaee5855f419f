#include "platform/media/CameraDevice.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/foundation/Log.h"
#include "platform/foundation/Thread.h"
#include "platform/graphics/ImageScaling.h"
#include "platform/media/GstSupport.h"
#include "platform/media/SensorRotation.h"
#include "platform/media/StillQueue.h"

namespace media {

namespace {

constexpr const char* kDomain = "media.camera";
constexpr int kPatternWidth = 1280;
constexpr int kPatternHeight = 960;
constexpr GstClockTime kStateTimeout = 10 * GST_SECOND;
constexpr GstClockTime kErrorWait = GST_SECOND;

// The camera whose frame handler runs on this thread, if any.
thread_local const void* deliveringCamera = nullptr;

// The buffer behind a frame image stays mapped, and referenced by the mapping, until the image goes.
// The sample it came in is not kept: the sink hands out one sample object again and again and
// writes the next caps into it, which it may only do while nobody else holds it.
struct MappedFrame {
    GstVideoFrame frame{};
    bool mapped = false;
    ~MappedFrame() {
        if (mapped) gst_video_frame_unmap(&frame);
    }
};

struct SampleRelease {
    void operator()(GstSample* sample) const { gst_sample_unref(sample); }
};

// The test pattern stands in for a sensor mounted as its rotation says: the scene is made upright
// and turned the way such a sensor would deliver it, at the sensor's own landscape size.
std::string testPatternDescription(int sensorRotation) {
    const bool sideways = sensorRotation == 90 || sensorRotation == 270;
    const int width = sideways ? kPatternHeight : kPatternWidth;
    const int height = sideways ? kPatternWidth : kPatternHeight;
    const char* mounting = sensorRotation == 90    ? " ! videoflip video-direction=90r"
                           : sensorRotation == 180 ? " ! videoflip video-direction=180"
                           : sensorRotation == 270 ? " ! videoflip video-direction=90l"
                                                   : "";
    return "videotestsrc name=src is-live=true ! video/x-raw,format=BGRx,width=" + std::to_string(width) +
           ",height=" + std::to_string(height) + ",framerate=30/1,pixel-aspect-ratio=1/1" + mounting +
           " ! appsink name=sink";
}

std::string pipelineDescription(const CameraDescriptor& d, int sensorRotation) {
    switch (d.kind) {
        case CameraDescriptor::Kind::TestPattern:
            return testPatternDescription(sensorRotation);
        case CameraDescriptor::Kind::Webcam:
            return "v4l2src name=src ! capsfilter name=caps ! decodebin ! videoconvert ! "
                   "video/x-raw,format=BGRx ! appsink name=sink";
        case CameraDescriptor::Kind::VideoFile:
            return "filesrc name=src ! decodebin ! videoconvert ! video/x-raw,format=BGRx ! appsink "
                   "name=sink";
    }
    return {};
}

// What the user is told when the camera does not start: the reason in a few words, and which camera.
// GStreamer's own detail is for the log.
std::string startFailure(const CameraDescriptor& d, const std::optional<gst::BusError>& error) {
    const bool file = d.kind == CameraDescriptor::Kind::VideoFile;
    if (error && error->domain == GST_RESOURCE_ERROR) {
        switch (error->code) {
            case GST_RESOURCE_ERROR_NOT_FOUND:
                return file ? "No video file found at " + d.location + "."
                            : "No camera found at " + d.location + ".";
            case GST_RESOURCE_ERROR_BUSY:
                return "The camera at " + d.location + " is in use by another program.";
            case GST_RESOURCE_ERROR_OPEN_READ:
            case GST_RESOURCE_ERROR_OPEN_WRITE:
            case GST_RESOURCE_ERROR_OPEN_READ_WRITE:
                return (file ? "The video file " : "The camera at ") + d.location + " cannot be opened.";
            default:
                break;
        }
    }
    if (error && file && error->domain == GST_STREAM_ERROR)
        return "The file " + d.location + " cannot be played as a video.";
    if (error && !error->message.empty()) return "The camera cannot start: " + error->message;
    return "The camera cannot start.";
}

// The still redrawn with square pixels; the still itself when its pixels are square already.
graphics::ImagePtr squarePixels(const graphics::ImagePtr& still, double pixelAspectRatio) {
    const auto size = squarePixelSize(still->pixelWidth(), still->pixelHeight(), pixelAspectRatio);
    if (int(size.width) == still->pixelWidth()) return still;
    auto square = graphics::resizeImage(*still, int(size.width), int(size.height),
                                        graphics::InterpolationQuality::High);
    return square ? square : still;
}

}  // namespace

class CameraDevice::Impl {
public:
    explicit Impl(const CameraDescriptor& d)
        : descriptor(d), input(CameraDeviceInput::create(d)), sensorRotation(SensorRotation::forCamera(d)) {
        if (d.kind == CameraDescriptor::Kind::TestPattern) width = kPatternWidth, height = kPatternHeight;
        stillThread = foundation::startThread([queue = stills] { queue->run(); });
    }

    ~Impl() {
        teardown();
        stills->quit();
        if (stillThread.get_id() == std::this_thread::get_id())
            stillThread.detach();  // the last owner let go inside a still completion
        else
            stillThread.join();
    }

    foundation::ErrorPtr start();
    void teardown();
    void setPaused(bool paused);
    void captureStill(StillCompletion completion);

    CameraDescriptor descriptor;
    std::shared_ptr<CameraDeviceInput> input;
    const int sensorRotation;
    std::atomic<int> width{0}, height{0};
    std::atomic<bool> running{false}, paused{false};
    std::mutex controlMutex;  // start, stop, pause, resume one at a time

    std::mutex handlerMutex;
    std::shared_ptr<const FrameHandler> handler;

private:
    static GstFlowReturn onNewSample(GstAppSink* sink, gpointer self);
    void deliver(GstSample* sample);
    void configureWebcamCaps();
    void busLoop();

    GstElement* pipeline = nullptr;
    std::thread busThread;

    std::shared_ptr<StillQueue> stills = std::make_shared<StillQueue>();
    std::thread stillThread;
};

foundation::ErrorPtr CameraDevice::Impl::start() {
    if (auto error = gst::initialize()) return error;
    GError* parseError = nullptr;
    pipeline = gst_parse_launch(pipelineDescription(descriptor, sensorRotation).c_str(), &parseError);
    if (!pipeline || parseError) {
        auto error = foundation::makeError(
            kDomain, 10,
            std::string("The camera cannot be set up: ") + (parseError ? parseError->message : "unknown"));
        if (parseError) g_error_free(parseError);
        if (pipeline) gst_object_unref(pipeline);
        pipeline = nullptr;
        return error;
    }
    GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    // Paths go in as properties, never into the pipeline text, so a file name cannot add elements.
    if (descriptor.kind == CameraDescriptor::Kind::TestPattern) {
        if (descriptor.position == CameraPosition::Front) {
            gst_util_set_object_arg(G_OBJECT(src), "pattern", "ball");
            gst_util_set_object_arg(G_OBJECT(src), "background-color", "0xff203048");
        } else {
            gst_util_set_object_arg(G_OBJECT(src), "pattern", "smpte");
            g_object_set(src, "horizontal-speed", 4, nullptr);
        }
    } else {
        g_object_set(src, descriptor.kind == CameraDescriptor::Kind::Webcam ? "device" : "location",
                     descriptor.location.c_str(), nullptr);
    }
    gst_object_unref(src);
    if (descriptor.kind == CameraDescriptor::Kind::Webcam) configureWebcamCaps();

    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    // One buffer, dropping the older: a busy consumer sees the newest frame, never a backlog.
    gst_app_sink_set_max_buffers(GST_APP_SINK(sink), 1);
    gst_app_sink_set_drop(GST_APP_SINK(sink), TRUE);
    g_object_set(sink, "sync", descriptor.kind == CameraDescriptor::Kind::VideoFile, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &Impl::onNewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
    gst_object_unref(sink);

    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    if (gst_element_get_state(pipeline, nullptr, nullptr, kStateTimeout) == GST_STATE_CHANGE_FAILURE) {
        const auto reported = gst::popError(pipeline, kErrorWait);
        if (reported)
            foundation::log(foundation::LogLevel::Debug, kDomain,
                            reported->message + " (" + reported->detail + ")");
        auto error = foundation::makeError(kDomain, 11, startFailure(descriptor, reported));
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        pipeline = nullptr;
        return error;
    }
    running = true;
    paused = false;
    busThread = foundation::startThread([this] { busLoop(); });
    return nullptr;
}

void CameraDevice::Impl::configureWebcamCaps() {
    GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    GstElement* filter = gst_bin_get_by_name(GST_BIN(pipeline), "caps");
    if (GstCaps* best = gst::largestWebcamCaps(src)) {
        g_object_set(filter, "caps", best, nullptr);
        gst_caps_unref(best);
    }
    gst_object_unref(filter);
    gst_object_unref(src);
}

void CameraDevice::Impl::teardown() {
    if (!pipeline) return;
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_post(bus, gst_message_new_application(nullptr, gst_structure_new_empty("quit")));
    gst_object_unref(bus);
    if (busThread.joinable()) busThread.join();
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    pipeline = nullptr;
    running = false;
    paused = false;
    stills->failPending(20, "The camera stopped before the picture was taken.");
}

void CameraDevice::Impl::setPaused(bool pause) {
    if (!pipeline || paused == pause) return;
    gst_element_set_state(pipeline, pause ? GST_STATE_PAUSED : GST_STATE_PLAYING);
    paused = pause;
    if (pause) stills->failPending(21, "The camera was paused before the picture was taken.");
}

void CameraDevice::Impl::busLoop() {
    GstBus* bus = gst_element_get_bus(pipeline);
    const auto types = GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR | GST_MESSAGE_APPLICATION);
    for (;;) {
        GstMessage* message = gst_bus_timed_pop_filtered(bus, GST_CLOCK_TIME_NONE, types);
        if (!message) continue;
        const auto type = GST_MESSAGE_TYPE(message);
        if (type == GST_MESSAGE_APPLICATION) {
            gst_message_unref(message);
            break;
        }
        if (type == GST_MESSAGE_EOS) {
            // A video file stands in for a camera, so it never ends: play it again from the start.
            gst_element_seek_simple(pipeline, GST_FORMAT_TIME,
                                    GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
        } else if (type == GST_MESSAGE_ERROR) {
            const auto error = gst::describeError(message);
            foundation::logError(kDomain, error);
            running = false;
            stills->failPending(22, "The camera failed: " + error);
        }
        gst_message_unref(message);
    }
    gst_object_unref(bus);
}

GstFlowReturn CameraDevice::Impl::onNewSample(GstAppSink* sink, gpointer self) {
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_OK;
    deliveringCamera = self;
    static_cast<Impl*>(self)->deliver(sample);
    deliveringCamera = nullptr;
    return GST_FLOW_OK;
}

void CameraDevice::Impl::deliver(GstSample* pulled) {
    // Let go of before the sink's next frame, which is pushed on this thread after we return.
    const std::unique_ptr<GstSample, SampleRelease> sample(pulled);
    auto mapped = std::make_shared<MappedFrame>();
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample.get());
    if (!buffer || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample.get()))) return;
    // Mapping as a video frame honours the buffer's own layout (row padding included), and takes a
    // reference of the buffer of its own.
    if (!gst_video_frame_map(&mapped->frame, &info, buffer, GST_MAP_READ)) return;
    mapped->mapped = true;

    const int w = GST_VIDEO_FRAME_WIDTH(&mapped->frame), h = GST_VIDEO_FRAME_HEIGHT(&mapped->frame);
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&mapped->frame, 0);
    if (w <= 0 || h <= 0 || stride < w * 4) return;
    width = w;
    height = h;
    auto* base = static_cast<uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped->frame, 0));
    auto image = graphics::Image::wrap(w, h, graphics::PixelFormat::BGRX, size_t(stride),
                                       std::shared_ptr<uint8_t>(base, [mapped](uint8_t*) {}));
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    const double aspect = info.par_n > 0 && info.par_d > 0 ? double(info.par_n) / info.par_d : 1.0;
    const CameraFrame frame{image, GST_CLOCK_TIME_IS_VALID(pts) ? double(pts) / GST_SECOND : 0.0, aspect};

    auto waiting = stills->takePending();
    if (!waiting.empty()) {
        // The still owns its pixels: camera memory is reused as soon as this frame is released.
        // The copy is tightly packed, exactly `w` pixels a row, whatever padding the camera had.
        auto still = image->convertedTo(graphics::PixelFormat::BGRX);
        stills->post([waiting = std::move(waiting), still, aspect] {
            // Non-square pixels are drawn square on the still thread, so the photo keeps the
            // picture's shape as the preview shows it.
            const auto shown = squarePixels(still, aspect);
            for (const auto& completion : waiting) completion(shown, nullptr);
        });
    }

    std::shared_ptr<const FrameHandler> current;
    {
        std::lock_guard lock(handlerMutex);
        current = handler;
    }
    if (current && *current) (*current)(frame);
}

void CameraDevice::Impl::captureStill(StillCompletion completion) {
    if (!completion) return;
    if (!running || paused)
        stills->fail(std::move(completion), 23, "The camera is not capturing.");
    else
        stills->addPending(std::move(completion));
}

std::shared_ptr<CameraDevice> CameraDevice::create(const CameraDescriptor& descriptor) {
    return std::shared_ptr<CameraDevice>(new CameraDevice(std::make_unique<Impl>(descriptor)));
}

std::shared_ptr<CameraDevice> CameraDevice::createForPosition(CameraPosition position) {
    return create(CameraSelection::deviceAt(position));
}

CameraDevice::CameraDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

CameraDevice::~CameraDevice() = default;

const CameraDescriptor& CameraDevice::descriptor() const {
    return impl_->descriptor;
}
const std::shared_ptr<CameraDeviceInput>& CameraDevice::input() const {
    return impl_->input;
}
int CameraDevice::sensorRotation() const {
    return impl_->sensorRotation;
}
int CameraDevice::pixelWidth() const {
    return impl_->width;
}
int CameraDevice::pixelHeight() const {
    return impl_->height;
}
bool CameraDevice::isRunning() const {
    return impl_->running;
}
bool CameraDevice::isPaused() const {
    return impl_->paused;
}

void CameraDevice::setFrameHandler(FrameHandler handler) {
    auto shared = handler ? std::make_shared<const FrameHandler>(std::move(handler)) : nullptr;
    std::lock_guard lock(impl_->handlerMutex);
    impl_->handler = std::move(shared);
}

foundation::ErrorPtr CameraDevice::start() {
    std::lock_guard lock(impl_->controlMutex);
    if (impl_->running) return nullptr;
    impl_->teardown();  // a camera that failed while running is started afresh
    return impl_->start();
}

void CameraDevice::stop() {
    if (deliveringCamera == impl_.get()) {
        // Stopping waits for the streaming thread, which is this one; let another thread do it.
        foundation::logWarning(kDomain, "camera stopped from its own frame handler; stopping asynchronously");
        foundation::startThread([self = shared_from_this()] { self->stop(); }).detach();
        return;
    }
    std::lock_guard lock(impl_->controlMutex);
    impl_->teardown();
}

void CameraDevice::pause() {
    std::lock_guard lock(impl_->controlMutex);
    impl_->setPaused(true);
}

void CameraDevice::resume() {
    std::lock_guard lock(impl_->controlMutex);
    impl_->setPaused(false);
}

void CameraDevice::captureStillImage(StillCompletion completion) {
    impl_->captureStill(std::move(completion));
}

}  // namespace media
