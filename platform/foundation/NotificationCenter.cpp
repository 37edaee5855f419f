/*
 * Keeps named observers in a Core that the centre and its tokens share, handing each notification
 * to them in the order they were added. post() takes a snapshot of the matching entries under the
 * Core's mutex and calls them outside it, so a callback may add, remove or post without
 * deadlocking. Every entry records which threads are inside its callback; removal takes entries
 * out of the list and then waits until only the removing thread's own calls remain. Owner-bound
 * entries hold their owner weakly and stop once it expires, while token-bound entries end when
 * their Token is destroyed.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace foundation {

struct NotificationCenter::Core {
    struct Entry {
        ObserverId id = 0;
        std::string name;
        bool hasOwner = false;
        std::weak_ptr<const void> owner;
        // Taken when the observer is added, so removal by raw owner pointer works without locking
        // the weak pointer; an owner that had already expired leaves it null.
        const void* ownerAddress = nullptr;
        const void* sender = nullptr;
        Callback callback;

        // Calls in progress, by thread, so that removal can wait for other threads' calls.
        std::mutex mutex;
        std::condition_variable idle;
        // Cleared by removal or by an expired owner; deliver checks it under the entry's mutex, so
        // no new call starts once it is false.
        bool active = true;
        // One id per call in progress; a callback that posts again on the same thread adds its id
        // a second time, and each finished call erases one of them.
        std::vector<std::thread::id> callers;
    };

    std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries;
    // Ids start at 1 and only ever grow, so an id that has been removed is not handed out again.
    ObserverId nextId = 1;

    ObserverId add(std::shared_ptr<Entry> entry) {
        std::lock_guard lock(mutex);
        entry->id = nextId++;
        entries.push_back(entry);
        return entry->id;
    }

    // Matching entries are taken out under the Core's mutex and waited for outside it, so a
    // callback on another thread can still post or add while removal waits. stable_partition keeps
    // the remaining entries, and so the delivery order, unchanged.
    template <typename Predicate>
    void remove(Predicate matches) {
        std::vector<std::shared_ptr<Entry>> removed;
        {
            std::lock_guard lock(mutex);
            auto split = std::stable_partition(entries.begin(), entries.end(),
                                               [&](const auto& entry) { return !matches(*entry); });
            removed.assign(split, entries.end());
            entries.erase(split, entries.end());
        }
        const auto self = std::this_thread::get_id();
        for (auto& entry : removed) {
            std::unique_lock lock(entry->mutex);
            entry->active = false;
            // A call on this thread (the observer removing itself) cannot be waited for.
            entry->idle.wait(lock, [&] {
                return std::all_of(entry->callers.begin(), entry->callers.end(),
                                   [&](const auto& id) { return id == self; });
            });
        }
    }

    // keepAlive holds the owner for the length of the call, and the entry's mutex is released
    // before the callback so that the callback may remove itself.
    static void deliver(Entry& entry, const Notification& notification) {
        std::shared_ptr<const void> keepAlive;
        {
            std::lock_guard lock(entry.mutex);
            if (!entry.active) return;
            if (entry.hasOwner) {
                keepAlive = entry.owner.lock();
                if (!keepAlive) {
                    entry.active = false;
                    return;
                }
            }
            entry.callers.push_back(std::this_thread::get_id());
        }
        entry.callback(notification);
        {
            std::lock_guard lock(entry.mutex);
            entry.callers.erase(
                std::find(entry.callers.begin(), entry.callers.end(), std::this_thread::get_id()));
        }
        // Every finished call wakes any remover, which then checks the caller list again.
        entry.idle.notify_all();
    }
};

namespace {

class Token final : public ObserverToken {
public:
    // Holds the Core weakly; if the centre is gone by the time the token is released, there is
    // nothing to remove.
    Token(std::weak_ptr<NotificationCenter::Core> core, NotificationCenter::ObserverId id)
        : core_(std::move(core)), id_(id) {}
    ~Token() override {
        if (auto core = core_.lock()) core->remove([id = id_](const auto& entry) { return entry.id == id; });
    }

private:
    std::weak_ptr<NotificationCenter::Core> core_;
    NotificationCenter::ObserverId id_;
};

}  // namespace

NotificationCenter::NotificationCenter() : core_(std::make_shared<Core>()) {}

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: observers may post or leave during process exit.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

std::shared_ptr<NotificationCenter> NotificationCenter::create() {
    // The constructor is private, so make_shared cannot call it and the pointer is built from
    // `new` directly.
    return std::shared_ptr<NotificationCenter>(new NotificationCenter());
}

NotificationCenter::ObserverId NotificationCenter::addObserver(const std::string& name,
                                                               std::weak_ptr<const void> owner,
                                                               Callback callback, const void* sender) {
    auto entry = std::make_shared<Core::Entry>();
    entry->name = name;
    entry->hasOwner = true;
    entry->ownerAddress = owner.lock().get();
    entry->owner = std::move(owner);
    entry->sender = sender;
    entry->callback = std::move(callback);
    return core_->add(std::move(entry));
}

// No owner is set, so this entry ends only when the returned Token is destroyed or its id is
// removed.
std::shared_ptr<ObserverToken> NotificationCenter::addObserver(const std::string& name, Callback callback,
                                                               const void* sender) {
    auto entry = std::make_shared<Core::Entry>();
    entry->name = name;
    entry->sender = sender;
    entry->callback = std::move(callback);
    const ObserverId id = core_->add(std::move(entry));
    return std::make_shared<Token>(core_, id);
}

void NotificationCenter::removeObserver(ObserverId id) {
    core_->remove([id](const Core::Entry& entry) { return entry.id == id; });
}

// A null owner removes nothing, an empty name matches every name, and entries added with a token
// never match.
void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    if (!owner) return;
    core_->remove([&](const Core::Entry& entry) {
        return entry.hasOwner && entry.ownerAddress == owner && (name.empty() || entry.name == name);
    });
}

void NotificationCenter::post(const std::string& name, const void* sender, UserInfo userInfo) {
    post(Notification(name, sender, std::move(userInfo)));
}

// Expired owners are pruned and matching entries copied under the lock; the copied shared pointers
// keep each entry valid through delivery, while an entry removed in the meantime is skipped by its
// cleared `active` flag.
void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Core::Entry>> targets;
    {
        std::lock_guard lock(core_->mutex);
        // Owners that expired leave the list here rather than on a timer.
        std::erase_if(core_->entries,
                      [](const auto& entry) { return entry->hasOwner && entry->owner.expired(); });
        for (const auto& entry : core_->entries) {
            if (entry->name != notification.name()) continue;
            if (entry->sender && entry->sender != notification.sender()) continue;
            targets.push_back(entry);
        }
    }
    for (const auto& entry : targets) Core::deliver(*entry, notification);
}

}  // namespace foundation
