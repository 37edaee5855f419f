/*
 * Presents a set of member filters as one filter: input calls fan out to the initial filters,
 * while targets and output queries go to the terminal filter. The three lists are separate:
 * addFilter records members for size forcing and framebuffer release, and choosing the initial and
 * terminal filters and wiring the members together is left to the caller. Every accessor copies
 * under the mutex, so loops run over a snapshot and never hold the lock while calling into a
 * member.
 */
#include "platform/gpu/FilterGroup.h"

#include "platform/gpu/GlQueue.h"
#include "platform/gpu/ShaderFilter.h"

namespace gpu {

std::shared_ptr<FilterGroup> FilterGroup::create() {
    return std::shared_ptr<FilterGroup>(new FilterGroup());
}

void FilterGroup::addFilter(const std::shared_ptr<Filter>& filter) {
    // Null filters are skipped; duplicates are not checked, so a filter added twice is forced and
    // released twice.
    if (!filter) return;
    std::lock_guard lock(mutex_);
    filters_.push_back(filter);
}

std::shared_ptr<Filter> FilterGroup::filterAtIndex(size_t index) const {
    std::lock_guard lock(mutex_);
    // An index past the end gives nullptr rather than failing.
    return index < filters_.size() ? filters_[index] : nullptr;
}

size_t FilterGroup::filterCount() const {
    std::lock_guard lock(mutex_);
    return filters_.size();
}

std::vector<std::shared_ptr<Filter>> FilterGroup::filters() const {
    std::lock_guard lock(mutex_);
    return filters_;
}

void FilterGroup::setInitialFilters(std::vector<std::shared_ptr<Filter>> filters) {
    std::lock_guard lock(mutex_);
    // An initial filter that was not also added through addFilter is not reached by
    // forceProcessingAtSize or destroyFilterFBO.
    initialFilters_ = std::move(filters);
}

std::vector<std::shared_ptr<Filter>> FilterGroup::initialFilters() const {
    std::lock_guard lock(mutex_);
    return initialFilters_;
}

void FilterGroup::setTerminalFilter(std::shared_ptr<Filter> filter) {
    std::lock_guard lock(mutex_);
    terminalFilter_ = std::move(filter);
}

std::shared_ptr<Filter> FilterGroup::terminalFilter() const {
    std::lock_guard lock(mutex_);
    return terminalFilter_;
}

void FilterGroup::newFrameReadyAtTime(FrameTime time, int textureIndex) {
    GlQueue::assertCurrent();
    // Each initial filter is told in list order; with no initial filters, the frame goes nowhere.
    for (const auto& f : initialFilters()) f->newFrameReadyAtTime(time, textureIndex);
}

void FilterGroup::setInputTexture(std::shared_ptr<Texture> texture, int textureIndex) {
    for (const auto& f : initialFilters()) f->setInputTexture(texture, textureIndex);
}

void FilterGroup::setInputSize(graphics::Size size, int textureIndex) {
    for (const auto& f : initialFilters()) f->setInputSize(size, textureIndex);
}

void FilterGroup::setInputRotation(Rotation rotation, int textureIndex) {
    for (const auto& f : initialFilters()) f->setInputRotation(rotation, textureIndex);
}

void FilterGroup::endProcessing() {
    for (const auto& f : initialFilters()) f->endProcessing();
}

void FilterGroup::conserveMemoryForNextFrame() {
    for (const auto& f : initialFilters()) f->conserveMemoryForNextFrame();
}

void FilterGroup::addTarget(const std::shared_ptr<FilterInput>& target) {
    // Without a terminal filter, the target is dropped and not kept for a terminal set later.
    if (auto terminal = terminalFilter()) terminal->addTarget(target);
}

void FilterGroup::addTarget(const std::shared_ptr<FilterInput>& target, int textureIndex) {
    if (auto terminal = terminalFilter()) terminal->addTarget(target, textureIndex);
}

void FilterGroup::removeTarget(const std::shared_ptr<FilterInput>& target) {
    if (auto terminal = terminalFilter()) terminal->removeTarget(target);
}

void FilterGroup::removeAllTargets() {
    if (auto terminal = terminalFilter()) terminal->removeAllTargets();
}

std::vector<std::shared_ptr<FilterInput>> FilterGroup::targets() const {
    auto terminal = terminalFilter();
    return terminal ? terminal->targets() : std::vector<std::shared_ptr<FilterInput>>{};
}

int FilterGroup::textureIndexOfTarget(const std::shared_ptr<FilterInput>& target) const {
    auto terminal = terminalFilter();
    // -1 when there is no terminal filter, otherwise whatever index the terminal reports.
    return terminal ? terminal->textureIndexOfTarget(target) : -1;
}

std::shared_ptr<Texture> FilterGroup::outputTexture() const {
    auto terminal = terminalFilter();
    return terminal ? terminal->outputTexture() : nullptr;
}

graphics::Size FilterGroup::outputFrameSize() const {
    auto terminal = terminalFilter();
    return terminal ? terminal->outputFrameSize() : graphics::Size{};
}

void FilterGroup::prepareForImageCapture() {
    if (auto terminal = terminalFilter()) terminal->prepareForImageCapture();
}

void FilterGroup::deprepareForImageCapture() {
    if (auto terminal = terminalFilter()) terminal->deprepareForImageCapture();
}

graphics::ImagePtr FilterGroup::newImageFromCurrentlyProcessedOutput(graphics::ImageOrientation orientation) {
    auto terminal = terminalFilter();
    return terminal ? terminal->newImageFromCurrentlyProcessedOutput(orientation) : nullptr;
}

void FilterGroup::forceProcessingAtSize(graphics::Size size) {
    // Forcing reaches every added member, not only the terminal, so intermediate passes also
    // render at that size.
    for (const auto& f : filters()) f->forceProcessingAtSize(size);
}

void FilterGroup::destroyFilterFBO() {
    for (const auto& f : filters()) {
        // Only members that are ShaderFilters release their framebuffer; any other kind of filter
        // is passed over.
        if (auto shader = std::dynamic_pointer_cast<ShaderFilter>(f)) shader->destroyFilterFBO();
    }
}

}  // namespace gpu
