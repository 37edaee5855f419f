/*
 * Keeps an output's ordered list of (target, texture index) pairs and hands each new target the
 * current output. Adds and removals run on the GL queue through runSync, which runs inline when
 * already on it. The list itself is touched only under mutex_, and the calls into targets are made
 * after that lock is released. Readers get copies taken under the lock. newImageByFilteringImage
 * feeds a whole image through this object by attaching it to a temporary PictureSource, processing
 * it synchronously and reading the output back.
 */
#include "platform/gpu/FilterOutput.h"

#include <algorithm>

#include "platform/gpu/GlQueue.h"
#include "platform/gpu/PictureSource.h"

namespace gpu {

void FilterOutput::addTarget(const std::shared_ptr<FilterInput>& target) {
    if (!target) return;
    // The target picks its own slot; the default FilterInput answers 0.
    const int index = target->nextAvailableTextureIndex();
    addTarget(target, index);
    // Checked even when the add below found the target already present, so such a listener still
    // becomes the ignored target, replacing any earlier one in the single field.
    if (target->shouldIgnoreUpdatesToThisTarget()) {
        std::lock_guard lock(mutex_);
        targetToIgnoreForUpdates_ = target;
    }
}

void FilterOutput::addTarget(const std::shared_ptr<FilterInput>& target, int textureIndex) {
    if (!target) return;
    GlQueue::shared().runSync([&] {
        {
            std::lock_guard lock(mutex_);
            const bool present = std::any_of(targets_.begin(), targets_.end(),
                                             [&](const auto& entry) { return entry.first == target; });
            // A target already present keeps its first index: a second add with another index
            // changes nothing and does not call didAddTarget again.
            if (present) return;
            targets_.emplace_back(target, textureIndex);
        }
        // Called after the lock is released because std::mutex is not recursive: a target that
        // calls back into this output, for example textureIndexOfTarget, would otherwise block on
        // it.
        didAddTarget(target, textureIndex);
    });
}

void FilterOutput::didAddTarget(const std::shared_ptr<FilterInput>& target, int textureIndex) {
    // Before the first frame there is nothing to send. Otherwise the size goes first, then the
    // texture, both at the index the target was added with.
    if (auto texture = outputTexture()) {
        target->setInputSize(outputFrameSize(), textureIndex);
        target->setInputTexture(std::move(texture), textureIndex);
    }
}

void FilterOutput::removeTarget(const std::shared_ptr<FilterInput>& target) {
    if (!target) return;
    GlQueue::shared().runSync([&] {
        int index = -1;
        {
            std::lock_guard lock(mutex_);
            auto it = std::find_if(targets_.begin(), targets_.end(),
                                   [&](const auto& entry) { return entry.first == target; });
            if (it == targets_.end()) return;
            // Kept so the detached target is cleared at the same slot it was fed.
            index = it->second;
            targets_.erase(it);
            if (targetToIgnoreForUpdates_ == target) targetToIgnoreForUpdates_ = nullptr;
        }
        // Let go of our texture at once rather than keep it alive in a detached target.
        target->setInputTexture(nullptr, index);
    });
}

void FilterOutput::removeAllTargets() {
    GlQueue::shared().runSync([&] {
        std::vector<std::pair<std::shared_ptr<FilterInput>, int>> removed;
        {
            std::lock_guard lock(mutex_);
            // Swapping leaves targets_ empty and moves the old entries out, so the targets are
            // cleared below without holding the lock.
            removed.swap(targets_);
            targetToIgnoreForUpdates_ = nullptr;
        }
        for (const auto& [target, index] : removed) target->setInputTexture(nullptr, index);
    });
}

std::vector<std::shared_ptr<FilterInput>> FilterOutput::targets() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<FilterInput>> out;
    out.reserve(targets_.size());
    for (const auto& entry : targets_) out.push_back(entry.first);
    return out;
}

int FilterOutput::textureIndexOfTarget(const std::shared_ptr<FilterInput>& target) const {
    std::lock_guard lock(mutex_);
    // Matches by pointer identity, not by value.
    for (const auto& [t, index] : targets_) {
        if (t == target) return index;
    }
    return -1;
}

std::shared_ptr<FilterInput> FilterOutput::targetToIgnoreForUpdates() const {
    std::lock_guard lock(mutex_);
    return targetToIgnoreForUpdates_;
}

// A copy, so a delivery loop can go on while targets are added or removed.
std::vector<std::pair<std::shared_ptr<FilterInput>, int>> FilterOutput::targetsWithIndices() const {
    std::lock_guard lock(mutex_);
    return targets_;
}

// The base keeps no output to read back.
graphics::ImagePtr FilterOutput::newImageFromCurrentlyProcessedOutput(graphics::ImageOrientation) {
    return nullptr;
}

graphics::ImagePtr FilterOutput::newImageByFilteringImage(const graphics::ImagePtr& image,
                                                          graphics::ImageOrientation orientation) {
    // shared_from_this needs this object to be owned by a shared_ptr already; the cast yields
    // nullptr when this output is not also a FilterInput, and then nothing is filtered.
    auto self = std::dynamic_pointer_cast<FilterInput>(shared_from_this());
    if (!self || !image) return nullptr;
    auto picture = PictureSource::create(image);
    if (!picture) return nullptr;
    // Prepared before processing, so the output of the synchronous pass is still there for the
    // read-back.
    prepareForImageCapture();
    picture->addTarget(self);
    picture->synchronizedProcessImage();
    auto result = newImageFromCurrentlyProcessedOutput(orientation);
    picture->removeTarget(self);
    return result;
}

}  // namespace gpu
