#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/media/FaceFeature.h"

namespace foundation {
class Notification;
class NotificationCenter;
}  // namespace foundation
namespace gpu {
class FilterOutput;
class PictureSource;
}  // namespace gpu
class GPUPowerfulImageStillCamera;
class GPUPowerfulImageVideoCamera;
class MotionOrientation;
class Setting;

// Where the lenses' frames come from: the live camera (mode 0) or a library picture (mode 1).
// Owns the one camera (a still camera that is also the live camera), made on first use at the
// position kept in the settings, and keeps its idea of the device orientation in step with the
// orientation service. Used from the main thread, the GL queue and the orientation service's
// queue, so every field is read and written whole under a lock.
class SourceManager : public std::enable_shared_from_this<SourceManager> {
public:
    static std::shared_ptr<SourceManager> defaultManager();
    // A manager over its own settings store and orientation service, observing `center`.
    static std::shared_ptr<SourceManager> create(std::shared_ptr<Setting> setting,
                                                 std::shared_ptr<MotionOrientation> orientation,
                                                 foundation::NotificationCenter& center);

    // Both make the camera when there is none yet.
    std::shared_ptr<GPUPowerfulImageVideoCamera> videoCamera();
    std::shared_ptr<GPUPowerfulImageStillCamera> stillCamera();
    // The camera as the source lenses attach to; nullptr until a camera was made.
    std::shared_ptr<gpu::FilterOutput> sourceOutput() const;
    // The camera, made if needed; a lens is added to it as a listener.
    std::shared_ptr<gpu::FilterOutput> rawSourceOutput();

    // Stops the camera in use, then makes a new one (not started). The two names are one.
    void loadStillCamera();
    void loadVideoCamera() { loadStillCamera(); }
    // Switches front and back, stores the choice in the settings and turns the camera.
    void rotateCamera();
    void updateAfterVideoCameraFlip();
    void updateVideoCameraDeviceOrientation();
    void motionOrientationChangeNotified(const foundation::Notification& notification);

    void setSourceModeToCamera();
    // A null image enters picture mode with no picture source.
    void setSourceModeToPictureWithImage(graphics::ImagePtr image);
    void clearPictureSource();

    int mode() const;
    void setMode(int mode);
    std::shared_ptr<gpu::PictureSource> pictureSource() const;
    void setPictureSource(std::shared_ptr<gpu::PictureSource> source);
    graphics::ImagePtr pictureSourceImage() const;
    void setPictureSourceImage(graphics::ImagePtr image);
    // The faces the camera's detector finds in a still picture. The picture searched last is remembered:
    // the library picture is shown through one lens after another (the screen's, the picker's grid) and
    // a search costs far more than a rendering. Any thread; a second caller waits for a search under way.
    std::vector<media::FaceFeature> facesInPicture(const graphics::ImagePtr& picture);
    bool useFrontCamera() const;
    void setUseFrontCamera(bool front);

private:
    SourceManager() = default;
    std::shared_ptr<GPUPowerfulImageStillCamera> camera() const;
    std::shared_ptr<MotionOrientation> orientationService();

    std::shared_ptr<Setting> setting_;
    std::shared_ptr<MotionOrientation> orientation_;

    // Held while a camera is made, so two first uses on two threads make one camera.
    std::recursive_mutex makeMutex_;
    mutable std::mutex mutex_;
    // The camera is replaced on the main thread while the orientation service's queue uses it:
    // every use works on a reference taken under the lock.
    std::shared_ptr<GPUPowerfulImageStillCamera> camera_;
    std::shared_ptr<gpu::FilterOutput> sourceOutput_;
    int mode_ = 0;
    std::shared_ptr<gpu::PictureSource> pictureSource_;
    graphics::ImagePtr pictureSourceImage_;
    bool useFrontCamera_ = false;
    std::mutex facesMutex_;  // the picture searched last and its faces
    std::weak_ptr<const graphics::Image> facesPicture_;
    std::vector<media::FaceFeature> faces_;
};
