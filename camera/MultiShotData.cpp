#include "camera/MultiShotData.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "app/Setting.h"
#include "camera/CaptureOptionLimits.h"
#include "camera/MultiShotTimerDelegate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/DrawingContext.h"
#include "platform/graphics/ImageCoding.h"

// Everything composition reads, taken at once under the lock.
struct MultiShotData::Snapshot {
    graphics::Size sample;
    float padding = 0;
    graphics::EdgeInsets margin;
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    std::vector<graphics::ImagePtr> images;
    graphics::Color color;

    // Single precision summed in this order, rounded half away from zero: the worked sizes of
    // collages (a 7.5-point border becomes 8) depend on it.
    graphics::Size canvasSize() const {
        if (sample.width == 0 && sample.height == 0) return {};
        return {std::roundf((margin.left + margin.right) + padding * float(columns - 1) +
                            sample.width * float(columns)),
                std::roundf((margin.top + margin.bottom) + padding * float(rows - 1) +
                            sample.height * float(rows))};
    }
    // Every cell is measured from the last photo's size, whatever the size of the photo drawn in it.
    graphics::Point cellOrigin(std::uint32_t col, std::uint32_t row) const {
        return {std::roundf(margin.left + float(col) * (sample.width + padding)),
                std::roundf(margin.top + float(row) * (sample.height + padding))};
    }
    bool needsBackground() const {
        return padding > 0 || margin.top > 0 || margin.left > 0 || margin.bottom > 0 || margin.right > 0;
    }
};

std::shared_ptr<MultiShotData> MultiShotData::create(std::int32_t captureFrame) {
    return std::shared_ptr<MultiShotData>(new MultiShotData(captureFrame));
}

namespace {

// Cairo's largest surface side.
constexpr float kMaximumCanvasSide = 32767;

// Border widths and gaps are lengths: a value that is no number, infinite or negative draws no border.
float borderLength(float length) {
    return std::isfinite(length) && length > 0 ? length : 0;
}

// A colour component that is no number counts as none of it; an alpha that is no number as opaque.
float colorComponent(float value, float fallback) {
    return std::isnan(value) ? fallback : std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

MultiShotData::MultiShotData(std::int32_t captureFrame) : captureFrame_(clampedCaptureFrame(captureFrame)) {}

MultiShotData::Snapshot MultiShotData::snapshot() const {
    const std::lock_guard lock(mutex_);
    return {sampleImageSize_,
            photoPadding_,
            frameMargin_,
            Setting::numberOfColumns_CaptureFrame(captureFrame_),
            Setting::numberOfRows_CaptureFrame(captureFrame_),
            images_,
            backgroundColor_};
}

std::shared_ptr<MultiShotTimerDelegate> MultiShotData::delegate() const {
    const std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void MultiShotData::setDelegate(std::weak_ptr<MultiShotTimerDelegate> delegate) {
    const std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

graphics::Color MultiShotData::backgroundColor() const {
    const std::lock_guard lock(mutex_);
    return backgroundColor_;
}

void MultiShotData::setBackgroundColor(graphics::Color color) {
    const std::lock_guard lock(mutex_);
    backgroundColor_ = {colorComponent(color.red, 0), colorComponent(color.green, 0),
                        colorComponent(color.blue, 0), colorComponent(color.alpha, 1)};
}

float MultiShotData::photoPadding() const {
    const std::lock_guard lock(mutex_);
    return photoPadding_;
}

void MultiShotData::setPhotoPadding(float padding) {
    const std::lock_guard lock(mutex_);
    photoPadding_ = borderLength(padding);
}

graphics::EdgeInsets MultiShotData::frameMargin() const {
    const std::lock_guard lock(mutex_);
    return frameMargin_;
}

void MultiShotData::setFrameMargin(graphics::EdgeInsets margin) {
    const std::lock_guard lock(mutex_);
    frameMargin_ = {borderLength(margin.top), borderLength(margin.left), borderLength(margin.bottom),
                    borderLength(margin.right)};
}

void MultiShotData::setFrameBorderRatio(float ratio) {
    const std::lock_guard lock(mutex_);
    frameBorderRatio_ = clampedFrameBorderRatio(ratio);
}

void MultiShotData::setFrameBorderWidth(float width) {
    const std::lock_guard lock(mutex_);
    const float length = borderLength(width);
    photoPadding_ = length;
    frameMargin_ = {length, length, length, length};
}

void MultiShotData::updateFrameBorderWidthUsingBorderRatio() {
    float ratio = 0;
    graphics::Size sample;
    {
        const std::lock_guard lock(mutex_);
        ratio = frameBorderRatio_;
        sample = sampleImageSize_;
    }
    if (ratio > 0) setFrameBorderWidth(std::roundf(ratio * std::min(sample.width, sample.height)));
}

bool MultiShotData::isNeedToDrawBackground() const {
    return snapshot().needsBackground();
}

bool MultiShotData::addPhotoImage(const graphics::ImagePtr& image) {
    // A capture that delivered nothing leaves no place behind: the collage then lacks a photo and
    // composition answers NO rather than drawing an empty cell.
    if (!image) return false;
    const std::lock_guard lock(mutex_);
    if (images_.size() + 1 > Setting::numberOfPhotos_CaptureFrame(captureFrame_)) return false;
    images_.push_back(image);
    sampleImageSize_ = image->size();
    return true;
}

graphics::Size MultiShotData::imageSize() const {
    const std::lock_guard lock(mutex_);
    return sampleImageSize_;
}

graphics::Size MultiShotData::sizeOfFullImage() const {
    return snapshot().canvasSize();
}

graphics::Point MultiShotData::drawPointOfCol(std::uint32_t col, std::uint32_t row) const {
    return snapshot().cellOrigin(col, row);
}

void MultiShotData::processImageWithCallback(const ProcessCallback& callback) {
    updateFrameBorderWidthUsingBorderRatio();
    graphics::ImagePtr image;
    try {
        image = composeImage();
    } catch (const std::bad_alloc&) {
        // Out of memory for the canvas or for a photo's pixels on the way: what was drawn so far is
        // no collage, and an exception must not leave the background queue that composes.
        image = nullptr;
    }
    if (callback) callback(image != nullptr, image);
}

graphics::ImagePtr MultiShotData::composeImage() const {
    const Snapshot s = snapshot();
    if (s.images.size() != s.columns * s.rows) return nullptr;
    const graphics::Size canvas = s.canvasSize();
    // An empty canvas (a frame without photos, or photos without size) has nothing to draw on; one
    // beyond what a bitmap may be is refused before anything is allocated.
    if (!(canvas.width >= 1 && canvas.height >= 1 && canvas.width <= kMaximumCanvasSide &&
          canvas.height <= kMaximumCanvasSide &&
          double(canvas.width) * canvas.height <= double(graphics::kMaximumImagePixels)))
        return nullptr;
    const int width = int(canvas.width), height = int(canvas.height);
    // The collage is drawn straight into the pixels it hands back, not copied out of a context: a
    // 3x3 collage of camera stills is hundreds of megabytes. An opaque border fill writes every
    // pixel, so only a canvas without one is cleared first (to black, as an opaque canvas shows).
    const bool filled = s.needsBackground() && s.color.isOpaque();
    const graphics::ImagePtr pixels =
        filled ? graphics::Image::createForOverwrite(width, height, graphics::PixelFormat::BGRX)
               : graphics::Image::create(width, height, graphics::PixelFormat::BGRX);
    auto context = graphics::DrawingContext::createForImage(pixels, graphics::DrawingConvention::View);
    if (!context) return nullptr;
    if (s.needsBackground()) {
        context->setFillColor(s.color);
        context->fillRect({{0, 0}, canvas});
    }
    for (std::uint32_t row = 0; row < s.rows; ++row) {
        for (std::uint32_t col = 0; col < s.columns; ++col)
            context->drawImageAtPoint(*s.images[row * s.columns + col], s.cellOrigin(col, row));
    }
    context.reset();  // every drawing step has landed in the pixels
    return pixels;
}

void MultiShotData::startMultiShotTimerWithCount(std::uint32_t count, double interval) {
    stopMultiShotTimer();
    paused_ = false;
    timerIndex_ = 0;
    // Never ask for a shot the record could not keep.
    timerCount_ = std::min(count, Setting::numberOfPhotos_CaptureFrame(captureFrame_));
    timerInterval_ = clampedCaptureInterval(interval);
    if (timerCount_ == 0) return;
    multiShotTimerInvoked(nullptr);
}

void MultiShotData::pause() {
    paused_ = true;
}

void MultiShotData::resume() {
    paused_ = false;
    nextStep();
}

bool MultiShotData::needMoreInvokingTimer() const {
    return timerIndex_ < timerCount_;
}

bool MultiShotData::nextStep() {
    if (paused_) return false;
    // A tick is already on its way (a resume before it fired, or a pause and resume within a
    // tick): a second timer would hand the delegate two shots for one.
    if (timer_ && timer_->isValid()) return true;
    if (needMoreInvokingTimer()) {
        // The tick holds the record until it fires or is invalidated, so a capture in progress
        // keeps its record even when the screen let go of it.
        auto self = shared_from_this();
        timer_ = foundation::Timer::create(timerInterval_, false, [self](foundation::Timer& timer) {
            self->multiShotTimerInvoked(timer.shared_from_this());
        });
        foundation::RunLoop::main().addTimer(timer_);
    } else {
        stopMultiShotTimer();
    }
    return true;
}

void MultiShotData::multiShotTimerInvoked(const std::shared_ptr<foundation::Timer>& timer) {
    ++timerIndex_;
    const bool last = !needMoreInvokingTimer();
    if (const auto target = delegate()) target->multiShotData(shared_from_this(), timer, last);
    nextStep();
}

void MultiShotData::cancelMultiShotTimer() {
    stopMultiShotTimer();
    if (const auto target = delegate()) target->multiShotDataTimerCanceled(shared_from_this());
}

void MultiShotData::stopMultiShotTimer() {
    if (timer_) {
        if (timer_->isValid()) timer_->invalidate();
        timer_.reset();
    }
    timerIndex_ = 0;
    timerCount_ = 0;
}
