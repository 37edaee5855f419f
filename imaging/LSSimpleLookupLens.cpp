/*
 * Builds lookup lenses whose lookup image is found by name among the resources, with the name and
 * the optional title guarded by one mutex. Every factory ends in createWithImageNameInitialBlock,
 * which sets the name before running the caller's block, so the block sees a lens that already has
 * its image. Duplication lets the base class make the copy and then fills in this lens's name,
 * title and vignette before the caller's block runs.
 */
#include "imaging/LSSimpleLookupLens.h"

#include "platform/foundation/Localization.h"

std::shared_ptr<LSSimpleLookupLens> LSSimpleLookupLens::create() {
    return std::shared_ptr<LSSimpleLookupLens>(new LSSimpleLookupLens());
}

std::shared_ptr<LSSimpleLookupLens> LSSimpleLookupLens::createWithImageName(const std::string& imageName) {
    return createWithImageNameVignetteBeforeLookup(imageName, false);
}

std::shared_ptr<LSSimpleLookupLens> LSSimpleLookupLens::createWithImageNameVignetteBeforeLookup(
    const std::string& imageName, bool vignetteBeforeLookup) {
    return createWithImageNameInitialBlock(imageName, [vignetteBeforeLookup](const auto& lens) {
        lens->setVignetteBeforeLookup(vignetteBeforeLookup);
    });
}

std::shared_ptr<LSSimpleLookupLens> LSSimpleLookupLens::createWithImageNameInitialBlock(
    const std::string& imageName, const InitialBlock& block) {
    auto lens = create();
    lens->setImageName(imageName);
    // A null block is skipped, leaving a lens with only its image name.
    if (block) block(lens);
    return lens;
}

std::string LSSimpleLookupLens::imageName() const {
    std::lock_guard lock(mutex_);
    return imageName_;
}

void LSSimpleLookupLens::setImageName(const std::string& name) {
    std::lock_guard lock(mutex_);
    imageName_ = name;
}

std::string LSSimpleLookupLens::title() const {
    std::lock_guard lock(mutex_);
    return title_ ? *title_ : foundation::localizedString(imageName_);
}

void LSSimpleLookupLens::setTitle(const std::string& title) {
    std::lock_guard lock(mutex_);
    title_ = title;
}

graphics::ImagePtr LSSimpleLookupLens::lookupImage() const {
    return resourceLookupImage(imageName());
}

std::string LSSimpleLookupLens::identifyString() const {
    const auto name = imageName();
    // No name gives no identifier at all, not a bare class name and colon.
    if (name.empty()) return {};
    return className() + foundation::format(":%@", name);
}

std::shared_ptr<LSLens> LSSimpleLookupLens::duplicateWithInitialBlock(const DuplicationBlock& block) {
    return LSLookupLens::duplicateWithInitialBlock([this, &block](const std::shared_ptr<LSLens>& newLens) {
        if (auto lens = std::dynamic_pointer_cast<LSSimpleLookupLens>(newLens)) {
            lens->setImageName(imageName());
            {
                // scoped_lock takes both mutexes together, so two lenses duplicating into each
                // other at once cannot deadlock. The optional is copied directly rather than
                // through setTitle, so a lens with no stored title yields a copy that still falls
                // back to its localised image name.
                std::scoped_lock lock(mutex_, lens->mutex_);
                lens->title_ = title_;
            }
            lens->setVignetteBeforeLookup(vignetteBeforeLookup());
            lens->setVignetteStart(vignetteStart());
            lens->setVignetteEnd(vignetteEnd());
        }
        // With no caller's block, the result is false.
        return block ? block(newLens) : false;
    });
}
