/*
 * Owns the camera source that feeds this view. startCamera creates a source, makes the view its
 * target and starts capture, and keeps the source only once capture has started; stopCamera, which
 * the destructor also runs, undoes those steps in reverse order.
 */
#include "app/LivePreviewView.h"

#include "platform/foundation/Log.h"
#include "platform/gpu/CameraSource.h"

std::shared_ptr<LivePreviewView> LivePreviewView::create(const graphics::Rect& frame) {
    return std::shared_ptr<LivePreviewView>(new LivePreviewView(frame));
}

LivePreviewView::~LivePreviewView() {
    stopCamera();
}

bool LivePreviewView::startCamera() {
    // A second start keeps the camera that is already running.
    if (camera_) return true;
    auto camera = gpu::CameraSource::create();
    if (!camera) return false;
    camera->addTarget(std::static_pointer_cast<LivePreviewView>(ui::View::shared_from_this()));
    if (auto error = camera->startCameraCapture()) {
        foundation::logWarning("preview", "the camera did not start");
        camera->removeAllTargets();
        return false;
    }
    camera_ = camera;
    return true;
}

void LivePreviewView::stopCamera() {
    if (!camera_) return;
    camera_->stopCameraCapture();
    camera_->removeAllTargets();
    camera_.reset();
}
