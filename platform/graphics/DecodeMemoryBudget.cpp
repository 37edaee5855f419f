#include "platform/graphics/DecodeMemoryBudget.h"

#include <algorithm>
#include <limits>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/foundation/Dispatch.h"

namespace graphics {

namespace {

// What decodes in flight may hold together when another starts. A 12-megapixel photo costs 48 MB of
// pixels and, saved progressive, some tens of megabytes of packed coefficients, so a few of those decode
// side by side; a 100-megapixel picture in full takes more than this alone.
constexpr size_t kSharedCapacity = size_t(256) << 20;
// The ceiling over the capacity when none is given: room for the worst case of a 100-megapixel colour file
// of several scans (600 MB of coefficients unpacked) beside a few photos, so that such a file, which
// rarely holds much of its worst case, does not keep every photo waiting.
constexpr size_t kCeilingOverCapacity = 4;

// A decode that held this much gives what it freed back to the system when it ends (see ~Scope).
constexpr size_t kLargeDecode = size_t(32) << 20;

thread_local DecodeMemoryBudget::Scope* tCurrentScope = nullptr;

size_t roomIn(size_t limit, size_t used) {
    return limit - std::min(used, limit);
}

size_t ceilingFor(size_t capacity, size_t ceiling) {
    if (ceiling != 0) return std::max(capacity, ceiling);
    constexpr size_t kLargest = std::numeric_limits<size_t>::max();
    return capacity <= kLargest / kCeilingOverCapacity ? capacity * kCeilingOverCapacity : kLargest;
}

}  // namespace

DecodeMemoryBudget::DecodeMemoryBudget(size_t capacityBytes, size_t ceilingBytes)
    : capacity_(capacityBytes), ceiling_(ceilingFor(capacityBytes, ceilingBytes)) {}

DecodeMemoryBudget& DecodeMemoryBudget::shared() {
    // Never destroyed: detached queue workers may still decode while the process exits.
    static DecodeMemoryBudget* budget = new DecodeMemoryBudget(kSharedCapacity);
    return *budget;
}

DecodeMemoryBudget& DecodeMemoryBudget::unbounded() {
    static DecodeMemoryBudget* budget = new DecodeMemoryBudget(std::numeric_limits<size_t>::max());
    return *budget;
}

size_t DecodeMemoryBudget::heldBytes() const {
    std::lock_guard lock(mutex_);
    return held_;
}

size_t DecodeMemoryBudget::worstCaseBytes() const {
    std::lock_guard lock(mutex_);
    return worstCase_;
}

int DecodeMemoryBudget::waitingDecodes() const {
    std::lock_guard lock(mutex_);
    return int(background_.next - background_.serving + user_.next - user_.serving);
}

bool DecodeMemoryBudget::fits(size_t bytes, size_t worstCase) const {
    return worstCase_ == 0 ||
           (bytes <= roomIn(capacity_, held_) && worstCase <= roomIn(ceiling_, worstCase_));
}

void DecodeMemoryBudget::take(size_t bytes, size_t worstCase, Priority priority, bool mayWait) {
    std::unique_lock lock(mutex_);
    if (mayWait) {
        Line& line = priority == Priority::User ? user_ : background_;
        const uint64_t ticket = line.next++;
        changed_.wait(lock, [&] {
            return ticket == line.serving && (&line == &user_ || user_.isEmpty()) && fits(bytes, worstCase);
        });
        ++line.serving;
    }
    held_ += bytes;
    worstCase_ += worstCase;
    // The next in line may fit too; what is taken without waiting only lessens the room.
    if (mayWait) changed_.notify_all();
}

void DecodeMemoryBudget::give(size_t bytes, size_t worstCase) {
    {
        std::lock_guard lock(mutex_);
        held_ -= std::min(bytes, held_);
        worstCase_ -= std::min(worstCase, worstCase_);
    }
    changed_.notify_all();
}

DecodeMemoryBudget::Scope::Scope(DecodeMemoryBudget& budget, Priority priority)
    : outer_(tCurrentScope), owner_(outer_ ? outer_->owner_ : this), budget_(&budget), priority_(priority) {
    tCurrentScope = this;
}

DecodeMemoryBudget::Scope::~Scope() {
    tCurrentScope = outer_;
    if (owner_ != this || worstCase_ == 0) return;
    budget_->give(held_, worstCase_);
    // The C library keeps what a thread frees in that thread's heap for its next allocations, and the packed
    // coefficients of a large decode are thousands of mid-sized rows that stay there: the album decodes on
    // several threads, and the process would keep the most that a decode took on each of them. Those pages
    // go back to the system once the decode is over, in one pass over the heaps, rather than making every
    // allocation of the process a mapping of its own.
#if defined(__GLIBC__)
    if (held_ >= kLargeDecode) ::malloc_trim(0);
#endif
}

DecodeMemoryBudget::Scope* DecodeMemoryBudget::Scope::current() {
    return tCurrentScope;
}

void DecodeMemoryBudget::Scope::reserve(size_t bytes, size_t forPixels, size_t mayGrowBy) {
    Scope& owner = *owner_;
    if (bytes == 0 && mayGrowBy == 0) return;
    const size_t worstCase = bytes + mayGrowBy;
    owner.budget_->take(bytes, worstCase, owner.priority_,
                        owner.worstCase_ == 0 && !foundation::dispatch::isMainThread());
    owner.held_ += bytes;
    owner.worstCase_ += worstCase;
    owner.keptForPixels_ += std::min(forPixels, bytes);
}

void DecodeMemoryBudget::Scope::reservePixels(size_t bytes) {
    Scope& owner = *owner_;
    const size_t kept = std::min(bytes, owner.keptForPixels_);
    owner.keptForPixels_ -= kept;
    reserve(bytes - kept);
}

bool DecodeMemoryBudget::Scope::grow(size_t bytes) {
    Scope& owner = *owner_;
    if (bytes == 0) return true;
    if (owner.worstCase_ == 0) {
        // Nothing reserved yet: the first reservation, which waits like any other.
        reserve(bytes);
        return true;
    }
    // What the decode holds never passes its worst case, so the worst cases that let it start bound it.
    if (bytes > owner.worstCase_ - owner.held_) return false;
    owner.budget_->take(bytes, 0, owner.priority_, false);
    owner.held_ += bytes;
    return true;
}

}  // namespace graphics
