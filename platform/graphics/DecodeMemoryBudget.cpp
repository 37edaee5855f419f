#include "platform/graphics/DecodeMemoryBudget.h"

#include <algorithm>

#include "platform/foundation/Dispatch.h"

namespace graphics {

namespace {

// What decodes in flight may hold together. A 12-megapixel photo costs 48 MB of pixels and, saved
// progressive, under 40 MB of coefficients, so a few of those decode side by side; a 100-megapixel picture
// takes more than this alone and runs alone.
constexpr size_t kSharedCapacity = size_t(256) << 20;

thread_local DecodeMemoryBudget::Scope* tCurrentScope = nullptr;

}  // namespace

DecodeMemoryBudget& DecodeMemoryBudget::shared() {
    // Never destroyed: detached queue workers may still decode while the process exits.
    static DecodeMemoryBudget* budget = new DecodeMemoryBudget(kSharedCapacity);
    return *budget;
}

size_t DecodeMemoryBudget::heldBytes() const {
    std::lock_guard lock(mutex_);
    return held_;
}

int DecodeMemoryBudget::waitingDecodes() const {
    std::lock_guard lock(mutex_);
    return int(nextTicket_ - servingTicket_);
}

void DecodeMemoryBudget::take(size_t bytes, bool mayWait) {
    std::unique_lock lock(mutex_);
    if (mayWait) {
        const uint64_t ticket = nextTicket_++;
        changed_.wait(lock, [&] {
            return ticket == servingTicket_ &&
                   (held_ == 0 || bytes <= capacity_ - std::min(held_, capacity_));
        });
        ++servingTicket_;
    }
    held_ += bytes;
    // The next in line may fit too.
    changed_.notify_all();
}

void DecodeMemoryBudget::give(size_t bytes) {
    {
        std::lock_guard lock(mutex_);
        held_ -= std::min(bytes, held_);
    }
    changed_.notify_all();
}

DecodeMemoryBudget::Scope::Scope(DecodeMemoryBudget& budget)
    : outer_(tCurrentScope), owner_(outer_ ? outer_->owner_ : this), budget_(&budget) {
    tCurrentScope = this;
}

DecodeMemoryBudget::Scope::~Scope() {
    tCurrentScope = outer_;
    if (owner_ == this && held_ > 0) owner_->budget_->give(held_);
}

DecodeMemoryBudget::Scope* DecodeMemoryBudget::Scope::current() {
    return tCurrentScope;
}

void DecodeMemoryBudget::Scope::reserve(size_t bytes, size_t forPixels) {
    Scope& owner = *owner_;
    if (bytes == 0) return;
    owner.budget_->take(bytes, owner.held_ == 0 && !foundation::dispatch::isMainThread());
    owner.held_ += bytes;
    owner.keptForPixels_ += std::min(forPixels, bytes);
}

void DecodeMemoryBudget::Scope::reservePixels(size_t bytes) {
    Scope& owner = *owner_;
    const size_t kept = std::min(bytes, owner.keptForPixels_);
    owner.keptForPixels_ -= kept;
    reserve(bytes - kept);
}

}  // namespace graphics
