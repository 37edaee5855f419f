#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "imaging/LSLens.h"
#include "imaging/UltraBlurFilter.h"
#include "imaging/VignetteFilter.h"
#include "platform/foundation/Error.h"
#include "platform/gpu/ColorLookupFilter.h"
#include "platform/gpu/CropFilter.h"
#include "platform/gpu/PictureSource.h"

// A colour look taken from a lookup image, with three optional stages that the user switches for
// all lenses at once: a square crop, a selective blur around a movable circle, and a vignette
// before or after the lookup. The chain is, in full,
//   crop -> selective blur -> vignette (before) -> lookup -> vignette (after),
// each optional stage left out while its switch is off.
//
// Building and tearing down the chain run on the GL queue under a lock on the lens, so the lens
// picker and the camera screen never build and tear down the same lens at once. The blur circle is
// stored by the main thread under a lock of its own and reaches the blur filter on the GL queue.
class LSLookupLens : public LSLens {
    TN_OBJECT(LSLookupLens, LSLens);

public:
    static std::shared_ptr<LSLookupLens> create();

    // The lookup image: "lookup.png" here; subclasses answer their own. nullptr when it cannot be
    // read, in which case the lens shows the picture's own colours.
    virtual graphics::ImagePtr lookupImage() const;

    // --- the chain ---
    void loadLens() override;
    void unloadLens() override;
    // Pushes the lookup picture again (picture mode, after attaching).
    void processImage() override;
    void prepareForImageCapture() override;
    // Runs a full-size still through the chain one filter at a time. nullptr (with the reason in
    // `error`) when any stage renders nothing: a photo without its look is never handed back as if
    // it were good. The result carries no orientation of its own.
    graphics::ImagePtr newCGImageByFilteringCGImage(const graphics::ImagePtr& image,
                                                    graphics::ImageOrientation orientation) override;
    graphics::ImagePtr newCGImageByFilteringCGImage(const graphics::ImagePtr& image,
                                                    graphics::ImageOrientation orientation,
                                                    foundation::ErrorPtr* error);

    // --- the switches ---
    bool useCropFilter() const { return useCropFilter_.load(); }
    bool useVignetteFilter() const { return useVignetteFilter_.load(); }
    bool useBlurFilter() const { return useBlurFilter_.load(); }
    // Store a changed switch and unload the lens; its next use builds the chain with it.
    void setCropFilterOn(bool on);
    void setVignetteFilterOn(bool on);
    void setBlurFilterOn(bool on);
    // Store only (for a lens that is not loaded yet, such as a fresh duplicate).
    void setUseCropFilter(bool use) { useCropFilter_.store(use); }
    void setUseVignetteFilter(bool use) { useVignetteFilter_.store(use); }
    void setUseBlurFilter(bool use) { useBlurFilter_.store(use); }

    // --- vignette: take effect at the next load ---
    bool vignetteBeforeLookup() const { return vignetteBeforeLookup_.load(); }
    void setVignetteBeforeLookup(bool before) { vignetteBeforeLookup_.store(before); }
    float vignetteStart() const { return vignetteStart_.load(); }
    void setVignetteStart(float start) { vignetteStart_.store(start); }
    float vignetteEnd() const { return vignetteEnd_.load(); }
    void setVignetteEnd(float end) { vignetteEnd_.store(end); }

    // --- the blur circle: stored at once, applied on the GL queue without waiting for it (making
    // the blur filter there when there is none) ---
    void setBlurCenter(graphics::Point center);
    void setBlurRadius(float radius);
    graphics::Point getBlurCenterValue() const;
    float getBlurRadiusValue() const;
    void updateBlurConfiguration();
    void loadBlurFilter();
    void loadVignetteFilter();
    graphics::Size getBlurFilterInputSize() const;
    void setBlurFilterInputSize(graphics::Size size);

    // --- the stages, nullptr while absent ---
    std::shared_ptr<gpu::ColorLookupFilter> lookupFilter() const;
    std::shared_ptr<gpu::PictureSource> lookupImageSource() const;
    std::shared_ptr<gpu::CropFilter> cropFilter() const;
    std::shared_ptr<UltraBlurFilter> blurFilter() const;
    std::shared_ptr<VignetteFilter> vignetteFilter() const;

    // --- duplication: the look and the switches ---
    // The switches (and blur circle) come from `block` when it answers true, else from this lens.
    // A duplicate always comes back loaded.
    std::shared_ptr<LSLens> duplicateWithInitialBlock(const DuplicationBlock& block) override;
    // This lens's look with `other`'s switches and blur circle.
    std::shared_ptr<LSLens> duplicateWithCopyingConfigurationsOfLens(const LSLookupLens& other);

    // --- hooks every lookup lens answers alike ---
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return false; }
    bool singleValueChangable() const override { return false; }
    // The camera always gives a lookup lens the frame size and rotation.
    bool enabled() const override { return true; }
    // With the crop on, the centred square of the input: the stages after the crop are forced at
    // that square, since at the input's own shape they would stretch it back.
    void forceProcessingAtSize(graphics::Size size) override;
    graphics::Rect regionShownOfInput(graphics::Size size) const override;
    // Frames of an unchanged size (one call per camera frame) stop here.
    void setInputSize(graphics::Size size, int textureIndex) override;
    using LSLens::setInputSize;

    // A lookup image from the application's resources, or nullptr when it is missing or unreadable.
    static graphics::ImagePtr resourceLookupImage(const std::string& name);
    // The lookup that changes nothing.
    static graphics::ImagePtr identityLookupImage();

protected:
    LSLookupLens() = default;

private:
    // Runs `work` on the GL queue under the lens's lock: the chain's filters are made and dropped
    // there, so nothing holding the lock ever waits for the queue.
    void withChainLock(const std::function<void()>& work) const;
    graphics::ImagePtr lookupImageOrIdentity() const;
    // Takes `other`'s crop, vignette and blur switches, and its blur circle when the blur is on.
    void copySwitchesOf(const LSLookupLens& other);

    graphics::Size lastInputSize_;
    std::atomic<bool> useCropFilter_{false};
    std::atomic<bool> useVignetteFilter_{false};
    std::atomic<bool> useBlurFilter_{false};
    std::atomic<bool> vignetteBeforeLookup_{false};
    std::atomic<float> vignetteStart_{0.3f};
    std::atomic<float> vignetteEnd_{0.75f};

    mutable std::recursive_mutex chainMutex_;
    // The circle has a lock of its own: the blur guide stores it while the GL queue may hold the
    // chain's lock for a whole still.
    mutable std::mutex circleMutex_;
    graphics::Point blurCenter_{0.5f, 0.5f};
    float blurRadius_ = 0.6f;
    std::shared_ptr<VignetteFilter> vignetteFilter_;
    std::shared_ptr<gpu::CropFilter> cropFilter_;
    std::shared_ptr<gpu::ColorLookupFilter> lookupFilter_;
    std::shared_ptr<gpu::PictureSource> lookupImageSource_;
    std::shared_ptr<UltraBlurFilter> blurFilter_;
};
