#include "imaging/LSLookupLens.h"

#include <set>

#include "imaging/SquareCropFilter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/Texture.h"
#include "platform/graphics/ImageFile.h"

namespace {

constexpr const char* kLookupFolder = "lookups";
constexpr const char* kLensErrorDomain = "imaging.lens";

// A missing lookup image is a packaging fault; say so once per image, not on every load.
void logMissingLookupOnce(const std::string& what) {
    static std::mutex mutex;
    static std::set<std::string> logged;
    std::lock_guard lock(mutex);
    if (logged.insert(what).second) {
        foundation::logWarning(
            "lens", "lookup image " + what + " is missing or unreadable; showing the colours unchanged");
    }
}

foundation::ErrorPtr filteringError(const std::string& description) {
    foundation::logError("lens", description);
    return foundation::makeError(kLensErrorDomain, 1, description);
}

}  // namespace

std::shared_ptr<LSLookupLens> LSLookupLens::create() {
    return std::shared_ptr<LSLookupLens>(new LSLookupLens());
}

// --- lookup images ---

graphics::ImagePtr LSLookupLens::resourceLookupImage(const std::string& name) {
    if (name.empty()) return nullptr;
    const auto path = foundation::Bundle::mainBundle().pathForResource(name, "", kLookupFolder);
    if (!path) return nullptr;
    graphics::DecodeOptions options;
    options.format = graphics::PixelFormat::RGBA;
    return graphics::ImageFile::readResource(*path, options);
}

graphics::ImagePtr LSLookupLens::identityLookupImage() {
    static const graphics::ImagePtr identity = [] {
        // 8 x 8 tiles of 64 x 64, one tile per blue level row by row, red across and green down.
        auto image = graphics::Image::create(512, 512, graphics::PixelFormat::RGBA);
        for (int y = 0; y < 512; ++y) {
            uint8_t* row = image->mutablePixels() + size_t(y) * image->bytesPerRow();
            for (int x = 0; x < 512; ++x) {
                const int blue = (y / 64) * 8 + x / 64, red = x % 64, green = y % 64;
                uint8_t* p = row + x * 4;
                p[0] = uint8_t((red * 255 + 31) / 63);
                p[1] = uint8_t((green * 255 + 31) / 63);
                p[2] = uint8_t((blue * 255 + 31) / 63);
                p[3] = 255;
            }
        }
        return image;
    }();
    return identity;
}

graphics::ImagePtr LSLookupLens::lookupImage() const {
    return resourceLookupImage("lookup.png");
}

graphics::ImagePtr LSLookupLens::lookupImageOrIdentity() const {
    if (auto image = lookupImage()) return image;
    logMissingLookupOnce(className() + " \"" + identifyString() + "\"");
    return identityLookupImage();
}

// --- the chain ---

void LSLookupLens::withChainLock(const std::function<void()>& work) const {
    gpu::GlQueue::shared().runSync([&] {
        std::lock_guard lock(chainMutex_);
        work();
    });
}

void LSLookupLens::loadLens() {
    const auto lookup = lookupImageOrIdentity();
    withChainLock([&] {
        lookupFilter_ = gpu::ColorLookupFilter::create();
        if (!lookupFilter_) return;
        lookupImageSource_ = gpu::PictureSource::create(lookup);
        if (lookupImageSource_) {
            lookupImageSource_->addTarget(lookupFilter_, 1);
            lookupImageSource_->processImage();
        }
        // The centred square of each frame, whatever its shape.
        cropFilter_ = useCropFilter() ? SquareCropFilter::create() : nullptr;
        if (useBlurFilter()) {
            if (!blurFilter_) loadBlurFilter();
            updateBlurConfiguration();
        }
        if (!useVignetteFilter()) {
            vignetteFilter_.reset();
        } else if (!vignetteFilter_) {
            loadVignetteFilter();
        }

        std::vector<std::shared_ptr<gpu::Filter>> chain;
        auto link = [&chain](const std::shared_ptr<gpu::Filter>& stage) {
            if (!stage) return;
            if (!chain.empty()) chain.back()->addTarget(stage, 0);
            chain.push_back(stage);
        };
        if (useCropFilter()) link(cropFilter_);
        if (useBlurFilter()) link(blurFilter_);
        if (useVignetteFilter() && vignetteBeforeLookup()) link(vignetteFilter_);
        link(lookupFilter_);
        if (useVignetteFilter() && !vignetteBeforeLookup()) link(vignetteFilter_);
        if (chain.empty()) return;
        setSourceTarget(chain.front());
        setDestinationTarget(chain.back());
        setMultipleFilters(std::move(chain));
    });
}

void LSLookupLens::unloadLens() {
    withChainLock([&] {
        if (lookupImageSource_) lookupImageSource_->removeAllTargets();
        lookupImageSource_.reset();
        const std::shared_ptr<gpu::Filter> stages[] = {lookupFilter_, cropFilter_, blurFilter_,
                                                       vignetteFilter_};
        for (const auto& stage : stages) {
            if (stage) stage->removeAllTargets();
        }
        lookupFilter_.reset();
        cropFilter_.reset();
        blurFilter_.reset();
        vignetteFilter_.reset();
        // The base forgets the input size; so must the filter of repeated sizes, or a lens attached
        // again would never hear its frames' size and keep answering none.
        lastInputSize_ = {};
        LSLens::unloadLens();
    });
}

void LSLookupLens::processImage() {
    if (auto source = lookupImageSource()) source->processImage();
}

void LSLookupLens::prepareForImageCapture() {
    if (multipleFilters().empty()) forcelyLoadLens();
    for (const auto& filter : multipleFilters()) filter->prepareForImageCapture();
}

graphics::ImagePtr LSLookupLens::newCGImageByFilteringCGImage(const graphics::ImagePtr& image,
                                                              graphics::ImageOrientation orientation) {
    return newCGImageByFilteringCGImage(image, orientation, nullptr);
}

graphics::ImagePtr LSLookupLens::newCGImageByFilteringCGImage(const graphics::ImagePtr& image,
                                                              graphics::ImageOrientation /*orientation*/,
                                                              foundation::ErrorPtr* error) {
    if (multipleFilters().empty()) forcelyLoadLens();
    graphics::ImagePtr result;
    foundation::ErrorPtr failure;
    withChainLock([&] {
        const auto filters = multipleFilters();
        if (filters.empty()) {
            failure = filteringError("the lens has no filters to take the photo through");
            return;
        }
        // Between stages the picture stays a texture: a stage's output is exactly what reading it
        // back and uploading it again would give the next one, without two passes over the whole
        // photo in memory. Only the last stage is read back, into the photo's own buffer: the photo
        // is kept while it is written, and a lending stage renders nothing until its pixels come
        // back, so a shot taken meanwhile would get no picture.
        graphics::ImagePtr current = image;
        std::shared_ptr<gpu::Texture> handedOn;
        for (const auto& filter : filters) {
            const bool last = filter == filters.back();
            filter->removeAllTargets();
            if (filter == lookupFilter_ && lookupImageSource_) lookupImageSource_->synchronizedProcessImage();
            auto picture = handedOn ? gpu::PictureSource::create(std::move(handedOn))
                                    : gpu::PictureSource::create(current);
            if (!picture) {
                failure = filteringError("the photo could not be handed to " + filter->className());
                return;
            }
            // A filter that still lends its pixels to an earlier photo renders nothing; starting
            // from no output tells that apart from a fresh frame.
            filter->cleanupOutputImage();
            if (last) {
                filter->deprepareForImageCapture();
            } else {
                filter->prepareForImageCapture();
            }
            picture->addTarget(filter, 0);
            picture->synchronizedProcessImage();
            // The bitmap carries no orientation: only the final photo gets one.
            if (last) {
                current = filter->outputTexture() ? filter->newImageFromCurrentlyProcessedOutput() : nullptr;
            } else {
                // Destroying the framebuffer below leaves its texture to us.
                handedOn = filter->outputTexture();
            }
            picture->removeTarget(filter);
            picture.reset();
            // Let go of the input as well as the framebuffer: the earlier stage's texture then goes
            // back to be drawn into by a later one instead of new storage being cleared for it.
            filter->setInputTexture(nullptr, 0);
            filter->cleanupOutputImage();
            if (last ? !current : !handedOn) {
                failure = filteringError(filter->className() + " gave no picture for the photo");
                return;
            }
        }
        result = std::move(current);
    });
    if (error) *error = failure;
    return result;
}

// --- switches ---

void LSLookupLens::setCropFilterOn(bool on) {
    if (useCropFilter_.exchange(on) != on) unloadLens();
}

void LSLookupLens::setVignetteFilterOn(bool on) {
    if (useVignetteFilter_.exchange(on) != on) unloadLens();
}

void LSLookupLens::setBlurFilterOn(bool on) {
    if (useBlurFilter_.exchange(on) != on) unloadLens();
}

// --- blur and vignette ---

void LSLookupLens::setBlurCenter(graphics::Point center) {
    {
        std::lock_guard lock(circleMutex_);
        blurCenter_ = center;
    }
    updateBlurConfiguration();
}

void LSLookupLens::setBlurRadius(float radius) {
    {
        std::lock_guard lock(circleMutex_);
        blurRadius_ = radius;
    }
    updateBlurConfiguration();
}

graphics::Point LSLookupLens::getBlurCenterValue() const {
    std::lock_guard lock(circleMutex_);
    return blurCenter_;
}

float LSLookupLens::getBlurRadiusValue() const {
    std::lock_guard lock(circleMutex_);
    return blurRadius_;
}

void LSLookupLens::updateBlurConfiguration() {
    // The blur guide moves the circle with every touch: waiting for the frame being rendered (or a
    // still being filtered) would make it lag behind the finger. The change is queued on the GL
    // queue, where the chain lives, and the caller goes on; it takes the circle as it is by then.
    const auto apply = [this] {
        std::lock_guard lock(chainMutex_);
        if (!blurFilter_) loadBlurFilter();
        if (!blurFilter_) return;
        const auto center = getBlurCenterValue();
        const float radius = getBlurRadiusValue();
        blurFilter_->setExcludeCirclePoint(center);
        blurFilter_->setExcludeCircleRadius(radius);
        blurFilter_->setExcludeBlurSize(radius * 0.625f);
    };
    std::weak_ptr<LSLens> weak = weak_from_this();
    if (weak.expired()) {
        // Not owned yet (set up by its factory): nothing else can reach the lens.
        withChainLock(apply);
        return;
    }
    // A lens let go of meanwhile needs no circle.
    gpu::GlQueue::shared().runAsyncOrInline([weak, apply] {
        if (const auto self = weak.lock()) apply();
    });
}

void LSLookupLens::loadBlurFilter() {
    withChainLock([&] {
        blurFilter_ = UltraBlurFilter::create();
        if (blurFilter_) blurFilter_->setBlurSize(2.0f);
    });
}

void LSLookupLens::loadVignetteFilter() {
    withChainLock([&] { vignetteFilter_ = VignetteFilter::create(vignetteStart(), vignetteEnd()); });
}

graphics::Size LSLookupLens::getBlurFilterInputSize() const {
    auto blur = blurFilter();
    return blur ? blur->getInputTextureSize() : graphics::Size{};
}

void LSLookupLens::setBlurFilterInputSize(graphics::Size size) {
    if (auto blur = blurFilter()) blur->setInputSize(size, 0);
}

// --- stages ---

std::shared_ptr<gpu::ColorLookupFilter> LSLookupLens::lookupFilter() const {
    std::lock_guard lock(chainMutex_);
    return lookupFilter_;
}

std::shared_ptr<gpu::PictureSource> LSLookupLens::lookupImageSource() const {
    std::lock_guard lock(chainMutex_);
    return lookupImageSource_;
}

std::shared_ptr<gpu::CropFilter> LSLookupLens::cropFilter() const {
    std::lock_guard lock(chainMutex_);
    return cropFilter_;
}

std::shared_ptr<UltraBlurFilter> LSLookupLens::blurFilter() const {
    std::lock_guard lock(chainMutex_);
    return blurFilter_;
}

std::shared_ptr<VignetteFilter> LSLookupLens::vignetteFilter() const {
    std::lock_guard lock(chainMutex_);
    return vignetteFilter_;
}

// --- sizes ---

graphics::Rect LSLookupLens::regionShownOfInput(graphics::Size size) const {
    return useCropFilter() ? SquareCropFilter::regionForSize(size) : LSLens::regionShownOfInput(size);
}

void LSLookupLens::forceProcessingAtSize(graphics::Size size) {
    const auto crop = cropFilter();
    // The crop renders the square of its input at the forced input's density; whatever follows it
    // sees only that square.
    const graphics::Size square = crop ? outputSizeForInputSize(size) : size;
    for (const auto& filter : multipleFilters())
        filter->forceProcessingAtSize(filter == crop ? size : square);
}

// --- size hook ---

void LSLookupLens::setInputSize(graphics::Size size, int textureIndex) {
    {
        std::lock_guard lock(chainMutex_);
        if (size == lastInputSize_) return;
        lastInputSize_ = size;
    }
    LSLens::setInputSize(size, textureIndex);
}

// --- duplication ---

std::shared_ptr<LSLens> LSLookupLens::duplicateWithInitialBlock(const DuplicationBlock& block) {
    return LSLens::duplicateWithInitialBlock([this, &block](const std::shared_ptr<LSLens>& newLens) {
        auto lens = std::dynamic_pointer_cast<LSLookupLens>(newLens);
        if (!lens) return block ? block(newLens) : false;
        lens->setVignetteBeforeLookup(vignetteBeforeLookup());
        lens->setVignetteStart(vignetteStart());
        lens->setVignetteEnd(vignetteEnd());
        const bool handled = block ? block(newLens) : false;
        if (!handled) lens->copySwitchesOf(*this);
        // Never "handled": the base then copies the rotation, which builds the duplicate's chain.
        return false;
    });
}

std::shared_ptr<LSLens> LSLookupLens::duplicateWithCopyingConfigurationsOfLens(const LSLookupLens& other) {
    return duplicateWithInitialBlock([&other](const std::shared_ptr<LSLens>& newLens) {
        auto lens = std::dynamic_pointer_cast<LSLookupLens>(newLens);
        if (!lens) return false;
        lens->copySwitchesOf(other);
        return true;
    });
}

void LSLookupLens::copySwitchesOf(const LSLookupLens& other) {
    setUseCropFilter(other.useCropFilter());
    setUseVignetteFilter(other.useVignetteFilter());
    setUseBlurFilter(other.useBlurFilter());
    if (useBlurFilter()) {
        setBlurCenter(other.getBlurCenterValue());
        setBlurRadius(other.getBlurRadiusValue());
    }
}
