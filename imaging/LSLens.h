#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/GPUPowerfulImageInput.h"
#include "imaging/LSFaceGeometry.h"
#include "imaging/LSGestureAvailableFilter.h"
#include "platform/foundation/Object.h"
#include "platform/gpu/CameraSourceDelegate.h"
#include "platform/gpu/Filter.h"

class GPUPowerfulImageView;
class LSLensPreview;
namespace ui {
class View;
class PanGestureRecognizer;
class PinchGestureRecognizer;
class RotationGestureRecognizer;
}  // namespace ui

// A look the user chooses: a chain of pipeline filters built on first use and torn down on
// request. Sources attach to sourceTarget(), views and read-back to destinationTarget(). Added
// to a camera with a plain add, the lens is a listener: it learns the size and rotation of the
// frames and is never asked to render.
//
// Subclasses build their chain in loadLens() and answer the hooks below. Each subclass states its
// identity with TN_OBJECT, so that identity, duplication and the catalogue's making by class name
// see its exact class. Several operations come in two forms (the hook setInputRotation(r) and the
// pipeline's setInputRotation(r, index), likewise setInputSize and facesDetected): a subclass that
// overrides one form adds `using LSLens::name;` to keep the other.
//
// Threads: the pipeline tells the lens its frame size and rotation on the GL queue and the
// orientation on the orientation service's queue; the preview, the gestures and the face-detection
// switches belong to the main thread, and the chain is built wherever it is first needed (a lookup
// lens builds it on the GL queue under its own lock). So the loaded flag, the input size, rotation
// and orientation and the switches are atomic and the preview is kept under a lock; the gesture
// state is the main thread's alone. The base holds no lock while it builds or tears down a chain.
class LSLens : public foundation::Object,
               public gpu::FilterInput,
               public GPUPowerfulImageInput,
               public gpu::CameraSourceDelegate,
               public std::enable_shared_from_this<LSLens> {
    TN_ROOT_OBJECT(LSLens);

public:
    using DuplicationBlock = std::function<bool(const std::shared_ptr<LSLens>& newLens)>;

    static std::shared_ptr<LSLens> create();
    // Cleans the preview first.
    ~LSLens() override;

    // --- loading and the chain ---
    bool isLoaded() const { return lensLoaded_.load(); }
    void forcelyLoadLens();
    // Both load the lens first when it is not loaded.
    std::shared_ptr<gpu::FilterInput> sourceTarget();
    std::shared_ptr<gpu::FilterOutput> destinationTarget();
    // The stored chain, without loading.
    const std::shared_ptr<gpu::Filter>& singleFilter() const { return singleFilter_; }
    const std::vector<std::shared_ptr<gpu::Filter>>& multipleFilters() const { return multipleFilters_; }
    // For loadLens(): a one-filter chain, or the first, last and all filters of a longer one.
    void setSingleFilter(std::shared_ptr<gpu::Filter> filter);
    void setSourceTarget(std::shared_ptr<gpu::FilterInput> target) { sourceTarget_ = std::move(target); }
    void setDestinationTarget(std::shared_ptr<gpu::FilterOutput> target) {
        destinationTarget_ = std::move(target);
    }
    void setMultipleFilters(std::vector<std::shared_ptr<gpu::Filter>> filters) {
        multipleFilters_ = std::move(filters);
    }

    // Tears the chain down; overrides call the base last.
    virtual void unloadLens();
    // Frees every filter's framebuffer; the filters and their links stay.
    void destroyBuffers();
    void destroyFilterInstance(const std::shared_ptr<gpu::Filter>& filter);
    // Processes the input as if it were of `size` (empty: at its own size); the output is then
    // outputSizeForInputSize(size). Does not load the lens.
    virtual void forceProcessingAtSize(graphics::Size size);
    // The part of an upright input of `size` that the output shows, normalised (y down): all of it
    // unless the lens cuts a part out. Screens shape the preview and aim the focus by it, before any
    // frame has come through.
    virtual graphics::Rect regionShownOfInput(graphics::Size /*size*/) const {
        return graphics::Rect::make(0, 0, 1, 1);
    }
    // The size of the output for an input of `size`: that input's shown region, on whole pixels.
    graphics::Size outputSizeForInputSize(graphics::Size size) const;
    // Loads the lens if it has no last filter, then keeps the last filter's output for read-back.
    virtual void prepareForImageCapture();
    void cleanupOutputImage();
    // The caller owns the result; nullptr when nothing came out.
    virtual graphics::ImagePtr newCGImageByFilteringCGImage(const graphics::ImagePtr& image,
                                                            graphics::ImageOrientation orientation);

    // --- value ---
    virtual bool singleValueChangable() const { return false; }
    // Loads the lens, then answers _singleValue().
    float singleValue();
    virtual void singleValueChanged(float /*value*/) {}
    virtual float _singleValue() const { return 0; }

    // --- identity and duplication ---
    // Empty when the lens has no identifier (and cannot be restored).
    virtual std::string identifyString() const { return {}; }
    // The localised class name.
    virtual std::string title() const;
    // Equal identifiers when both have one; otherwise whether this lens is of the other's class
    // or a subclass of it (so not symmetric).
    bool isEqualToLens(const LSLens& other) const;
    std::shared_ptr<LSLens> duplicate() { return duplicateWithInitialBlock(nullptr); }
    // `block` may set up the new lens and answer true ("handled") to skip copying the rotation
    // and the value. Reading the value may load this lens. nullptr when newInstance() makes nothing.
    virtual std::shared_ptr<LSLens> duplicateWithInitialBlock(const DuplicationBlock& block);

    // --- hooks ---
    virtual void loadLens() {}
    virtual void facesDetected(const std::vector<media::FaceFeature>& /*faces*/) {}
    virtual void resetDefault() {}
    virtual void setPreviewImageDefault() {}
    virtual void setPreviewCameraPositionBack(bool /*back*/) {}
    // The screens say whether a library picture (true) or the camera (false) feeds the lens. The
    // camera's frames stand upright like a picture (gpu::CameraSource), so every lens takes its
    // picture form whichever feeds it, and has it from its load on.
    void setFlipSizeForRatio(bool /*picture*/) { applyFlipSizeForRatio(true); }
    virtual bool isFaceDetectionSupported() const { return true; }
    virtual bool takeRenderedBufferForCamera() const { return false; }
    virtual bool shouldKeepLensSize() const { return false; }
    virtual graphics::Size size() const { return {}; }
    virtual void setSize(graphics::Size /*size*/) {}
    virtual void setSizeString(const std::string& /*widthXHeight*/) {}
    virtual bool shouldReceiveGestures() const { return false; }
    virtual std::shared_ptr<LSGestureAvailableFilter> gestureTarget() const { return nullptr; }
    virtual bool adjustingPositionRequired() const { return false; }
    virtual bool flipHorizontalWhenAfterEffect() const { return false; }
    // The lens's form for frames that stand upright (true) or on their side (false); only a loaded
    // lens has filters to change.
    virtual void applyFlipSizeForRatio(bool /*flip*/) {}
    // Pushes the lens's own still inputs again.
    virtual void processImage() {}
    // Stores the rotation and gives it to the first filter (loading the lens) at index 0.
    virtual void setInputRotation(gpu::Rotation rotation);

    // --- faces and orientation ---
    void setOrientation(int exifOrientation) override { inputOrientation_.store(exifOrientation); }
    // Applied only while face detection is on and the lens supports it.
    void facesDetected(const std::vector<media::FaceFeature>& faces, int exifOrientation) override;
    bool faceDetectionEnabled() const { return faceDetectionEnabled_.load(); }
    // Turning it off also resets the lens's face parameters.
    void setFaceDetectionEnabled(bool enabled);
    bool useMultipleFaceDetection() const { return useMultipleFaceDetection_.load(); }
    void setUseMultipleFaceDetection(bool use) { useMultipleFaceDetection_.store(use); }
    int inputOrientation() const { return inputOrientation_.load(); }
    void setInputOrientation(int exifOrientation) { inputOrientation_.store(exifOrientation); }
    graphics::Size inputSize() const { return inputSize_.load(); }
    void setInputSize(graphics::Size size) { inputSize_.store(size); }
    float longSide() const { return longSide_.load(); }
    void setLongSide(float side) { longSide_.store(side); }
    gpu::Rotation inputRotation() const { return inputRotation_.load(); }

    // --- preview: a small display view with the lens's title, made on first request ---
    // Later calls return the same view whatever frame they pass. The view holds the lens under
    // "_lens" until cleanPreview().
    std::shared_ptr<GPUPowerfulImageView> previewWithFrame(const graphics::Rect& frame);
    std::shared_ptr<GPUPowerfulImageView> previewForThisLens();
    // The preview if one was made, without making it.
    std::shared_ptr<GPUPowerfulImageView> previewView() const;
    std::shared_ptr<ui::View> previewOverlayView() const;
    // The last filter feeds the preview (loading the lens) / stops feeding it; GL queue.
    void attachDestinationTargetToPreview();
    void dettachDestinationTargetFromPreview();
    // Turns the title upright for the interface orientation, on the main queue; any thread.
    void updatePreviewImageOverlayViewWithAnimated(bool animated);
    void addMotionOrientationObserver();
    void removeMotionOrientationObserver();
    void motionOrientationChanged() { updatePreviewImageOverlayViewWithAnimated(true); }
    // Detaches the preview, takes it out of its superview and drops it; main thread.
    void cleanPreview();
    // The way whoever made the preview lets go of it (the lens picker, when it is released): the
    // preview view holds its lens and the lens its preview, so nothing else ever frees the pair.
    // Cleans the preview and unloads the chain that fed it; main thread.
    void releasePreview();

    // --- face geometry: a face of a still picture as points in texture coordinates of the input
    // and radii relative to its mean side; inputSize() must be the picture's pixel size ---
    static graphics::Point orientedPoint(graphics::Point p) { return LSFaceGeometry::orientedPoint(p); }
    graphics::Point centerOfFace(const media::FaceFeature& face) const {
        return faceGeometry().centerOfFace(face);
    }
    graphics::Point centerOfEyes(const media::FaceFeature& face) const {
        return faceGeometry().centerOfEyes(face);
    }
    float radiusOfFace(const media::FaceFeature& face) const { return faceGeometry().radiusOfFace(face); }
    float radiusOfEyes(const media::FaceFeature& face) const { return faceGeometry().radiusOfEyes(face); }
    graphics::Point leftEyeOfFace(const media::FaceFeature& face) const {
        return faceGeometry().leftEyeOfFace(face);
    }
    graphics::Point rightEyeOfFace(const media::FaceFeature& face) const {
        return faceGeometry().rightEyeOfFace(face);
    }
    graphics::Point mouthOfFace(const media::FaceFeature& face) const {
        return faceGeometry().mouthOfFace(face);
    }
    LSFaceGeometry faceGeometry() const { return LSFaceGeometry(inputSize()); }

    // --- gestures: move, scale and turn gestureTarget(); each does nothing without one; main thread ---
    // `view` is the view the pan happens in; its size maps points to texture units. The same for
    // the camera and a picture, whose frames both stand upright.
    void panReceived(const ui::PanGestureRecognizer& recognizer, const ui::View& view);
    void pinchReceived(const ui::PinchGestureRecognizer& recognizer);
    void rotationReceived(const ui::RotationGestureRecognizer& recognizer);

    // --- listener role in the pipeline ---
    void setInputSize(graphics::Size size, int textureIndex) override;
    void setInputRotation(gpu::Rotation rotation, int textureIndex) override;
    int nextAvailableTextureIndex() const override { return 0; }
    bool shouldIgnoreUpdatesToThisTarget() const override { return true; }
    bool enabled() const override { return isFaceDetectionSupported(); }
    graphics::Size maximumOutputSize() const override { return {}; }
    void newFrameReadyAtTime(gpu::FrameTime, int) override {}
    void setInputTexture(std::shared_ptr<gpu::Texture>, int) override {}

    // --- camera delegate: a lens may be a camera's delegate, and needs nothing from the frames ---
    void willOutputSampleBuffer(const media::CameraFrame&) override {}

protected:
    LSLens() = default;
    // A new lens of this exact class with its defaults, made by class name; a lens that cannot be
    // made without arguments answers its own.
    virtual std::shared_ptr<LSLens> newInstance() const;

    // Gesture state of the preview's handlers.
    float lastScale_ = 1.0f;
    float lastRotation_ = 0;
    float firstX_ = 0;
    float firstY_ = 0;

private:
    void loadIfNeeded();
    std::shared_ptr<LSLensPreview> preview() const;

    std::shared_ptr<gpu::FilterInput> sourceTarget_;
    std::shared_ptr<gpu::FilterOutput> destinationTarget_;
    // Made and dropped on the main thread; read from the orientation service's queue and the GL
    // queue through preview().
    mutable std::mutex previewMutex_;
    std::shared_ptr<LSLensPreview> preview_;
    std::atomic<bool> lensLoaded_{false};
    std::shared_ptr<gpu::Filter> singleFilter_;
    std::vector<std::shared_ptr<gpu::Filter>> multipleFilters_;
    std::atomic<int> inputOrientation_{kUprightExifOrientation};
    std::atomic<graphics::Size> inputSize_{graphics::Size{}};
    std::atomic<float> longSide_{0};
    std::atomic<bool> faceDetectionEnabled_{true};
    std::atomic<bool> useMultipleFaceDetection_{true};
    std::atomic<gpu::Rotation> inputRotation_{gpu::Rotation::None};
};
