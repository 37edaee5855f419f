#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace foundation {
class Timer;
}

class MultiShotTimerDelegate;

// One collage in progress: it paces the shots of a multi-shot capture on the main run loop and
// composes the collected photos into one grid image, photos in reading order, with an optional
// border of one width between them and around the grid.
//
// Threads: the pacing (start, pause, resume, the ticks, cancel, stop) belongs to the main thread.
// Photos are added on the main thread, or on the thread that delivers a still; composition runs on
// a background queue once the last photo is in. The properties and the photo list are read and
// written under one lock, so a composing thread sees a margin, padding and colour whole.
class MultiShotData : public std::enable_shared_from_this<MultiShotData> {
public:
    using ProcessCallback = std::function<void(bool success, const graphics::ImagePtr& image)>;

    // `captureFrame` is packed: columns in the low byte, rows in the next. The settings may hold any
    // number there; a frame that is not one of the capture options' layouts becomes a single photo.
    static std::shared_ptr<MultiShotData> create(std::int32_t captureFrame);
    MultiShotData(const MultiShotData&) = delete;
    MultiShotData& operator=(const MultiShotData&) = delete;

    std::int32_t captureFrame() const { return captureFrame_; }
    // Held weakly: the delegate (the camera screen) owns the record.
    std::shared_ptr<MultiShotTimerDelegate> delegate() const;
    void setDelegate(std::weak_ptr<MultiShotTimerDelegate> delegate);

    // Lengths and colours are kept within what can be drawn: a length that is no number, infinite
    // or negative is 0, colour components lie between 0 and 1.
    graphics::Color backgroundColor() const;
    void setBackgroundColor(graphics::Color color);
    float photoPadding() const;
    void setPhotoPadding(float padding);
    graphics::EdgeInsets frameMargin() const;
    void setFrameMargin(graphics::EdgeInsets margin);

    // The border as a fraction of the smaller side of the photos, at most the capture options'
    // thick border; it takes effect at composition.
    void setFrameBorderRatio(float ratio);
    // The padding between photos and all four sides of the margin.
    void setFrameBorderWidth(float width);
    bool isNeedToDrawBackground() const;
    // Appends the photo while the frame has room for it; answers whether it was kept. No photo (a
    // capture that delivered none) is refused.
    bool addPhotoImage(const graphics::ImagePtr& image);
    // The size of the photo added last, which every cell and the canvas are measured from.
    graphics::Size imageSize() const;
    graphics::Size sizeOfFullImage() const;
    graphics::Point drawPointOfCol(std::uint32_t col, std::uint32_t row) const;
    // Composes the collage and calls `callback` once, on this thread, before returning.
    void processImageWithCallback(const ProcessCallback& callback);

    // The first shot is due at once (in this thread); each further one `interval` seconds after
    // the pacing is resumed, or after the previous tick when nobody paused it. The count is at most
    // the photos the frame holds (none ticks nothing); the interval is kept within the capture
    // options' range.
    void startMultiShotTimerWithCount(std::uint32_t count, double interval);
    // Holds back the next tick; a tick already scheduled still fires.
    void pause();
    void resume();
    bool needMoreInvokingTimer() const;
    // Schedules the next tick unless one is pending, or stops after the last; answers false,
    // doing nothing, while paused.
    bool nextStep();
    void multiShotTimerInvoked(const std::shared_ptr<foundation::Timer>& timer);
    // Stops the pacing and tells the delegate.
    void cancelMultiShotTimer();
    // Stops the pacing silently.
    void stopMultiShotTimer();

private:
    struct Snapshot;

    explicit MultiShotData(std::int32_t captureFrame);
    Snapshot snapshot() const;
    void updateFrameBorderWidthUsingBorderRatio();
    graphics::ImagePtr composeImage() const;

    const std::int32_t captureFrame_;

    mutable std::mutex mutex_;
    graphics::Size sampleImageSize_;
    std::vector<graphics::ImagePtr> images_;
    float frameBorderRatio_ = 0;
    std::weak_ptr<MultiShotTimerDelegate> delegate_;
    graphics::Color backgroundColor_ = graphics::Color::blackColor();
    float photoPadding_ = 0;
    graphics::EdgeInsets frameMargin_;

    // Main thread only.
    std::shared_ptr<foundation::Timer> timer_;
    std::uint32_t timerIndex_ = 0;
    std::uint32_t timerCount_ = 0;
    double timerInterval_ = 0;
    bool paused_ = false;
};
