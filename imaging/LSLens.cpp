#include "imaging/LSLens.h"

#include <algorithm>

#include "platform/foundation/Localization.h"
#include "platform/gpu/FilterGroup.h"
#include "platform/gpu/ShaderFilter.h"

std::shared_ptr<LSLens> LSLens::create() {
    return std::shared_ptr<LSLens>(new LSLens());
}

std::shared_ptr<LSLens> LSLens::newInstance() const {
    return create();
}

// --- loading and the chain ---

void LSLens::loadIfNeeded() {
    if (lensLoaded_) return;
    loadLens();
    lensLoaded_ = true;
}

void LSLens::forcelyLoadLens() {
    loadIfNeeded();
}

std::shared_ptr<gpu::FilterInput> LSLens::sourceTarget() {
    loadIfNeeded();
    return sourceTarget_;
}

std::shared_ptr<gpu::FilterOutput> LSLens::destinationTarget() {
    loadIfNeeded();
    return destinationTarget_;
}

void LSLens::setSingleFilter(std::shared_ptr<gpu::Filter> filter) {
    singleFilter_ = filter;
    sourceTarget_ = filter;
    destinationTarget_ = std::move(filter);
}

void LSLens::unloadLens() {
    if (!lensLoaded_) return;
    destroyBuffers();
    sourceTarget_.reset();
    // Also detaches a preview or display view still fed by the chain.
    if (destinationTarget_) destinationTarget_->removeAllTargets();
    destinationTarget_.reset();
    singleFilter_.reset();
    multipleFilters_.clear();
    inputSize_ = {};
    lensLoaded_ = false;
}

void LSLens::destroyBuffers() {
    if (singleFilter_) {
        destroyFilterInstance(singleFilter_);
        return;
    }
    for (const auto& filter : multipleFilters_) destroyFilterInstance(filter);
}

void LSLens::destroyFilterInstance(const std::shared_ptr<gpu::Filter>& filter) {
    if (auto shader = std::dynamic_pointer_cast<gpu::ShaderFilter>(filter)) {
        shader->destroyFilterFBO();
    } else if (auto group = std::dynamic_pointer_cast<gpu::FilterGroup>(filter)) {
        group->destroyFilterFBO();
    }
}

void LSLens::forceProcessingAtSize(graphics::Size size) {
    if (singleFilter_) {
        singleFilter_->forceProcessingAtSize(size);
        return;
    }
    for (const auto& filter : multipleFilters_) filter->forceProcessingAtSize(size);
}

void LSLens::prepareForImageCapture() {
    if (!destinationTarget_) loadIfNeeded();
    if (destinationTarget_) destinationTarget_->prepareForImageCapture();
}

void LSLens::cleanupOutputImage() {
    for (const auto& filter : multipleFilters_) filter->cleanupOutputImage();
}

graphics::ImagePtr LSLens::newCGImageByFilteringCGImage(const graphics::ImagePtr& image,
                                                        graphics::ImageOrientation orientation) {
    auto last = destinationTarget();
    return last ? last->newImageByFilteringImage(image, orientation) : nullptr;
}

// --- value, identity, duplication ---

float LSLens::singleValue() {
    loadIfNeeded();
    return _singleValue();
}

std::string LSLens::title() const {
    return foundation::localizedString(className());
}

bool LSLens::isEqualToLens(const LSLens& other) const {
    const auto mine = identifyString(), theirs = other.identifyString();
    if (!mine.empty() && !theirs.empty()) return mine == theirs;
    return isKindOfClass(other.className());
}

std::shared_ptr<LSLens> LSLens::duplicateWithInitialBlock(const DuplicationBlock& block) {
    auto lens = newInstance();
    const bool handled = block ? block(lens) : false;
    if (!handled) {
        // Setting the rotation builds the new lens's chain, so a duplicate comes back loaded.
        lens->setInputRotation(inputRotation_);
        if (lens->singleValueChangable()) {
            lens->singleValueChanged(singleValue());
        }
    }
    return lens;
}

void LSLens::setInputRotation(gpu::Rotation rotation) {
    inputRotation_ = rotation;
    if (auto first = sourceTarget()) first->setInputRotation(rotation, 0);
}

// --- faces ---

void LSLens::facesDetected(const std::vector<media::FaceFeature>& faces, int exifOrientation) {
    if (!faceDetectionEnabled_ || !isFaceDetectionSupported()) return;
    inputOrientation_ = exifOrientation;
    facesDetected(faces);
}

void LSLens::setFaceDetectionEnabled(bool enabled) {
    faceDetectionEnabled_ = enabled;
    if (!enabled) resetDefault();
}

// --- listener role ---

void LSLens::setInputSize(graphics::Size size, int /*textureIndex*/) {
    inputSize_ = size;
    longSide_.store(std::max(size.width, size.height));
}

void LSLens::setInputRotation(gpu::Rotation rotation, int /*textureIndex*/) {
    inputRotation_ = rotation;
}
