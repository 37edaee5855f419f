#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace foundation {

// A user-info value: plain data, or a shared object such as the service that posted.
using UserInfoValue =
    std::variant<std::monostate, bool, std::int64_t, double, std::string, std::shared_ptr<void>>;
using UserInfo = std::map<std::string, UserInfoValue>;

class Notification {
public:
    Notification(std::string name, const void* sender, UserInfo userInfo)
        : name_(std::move(name)), sender_(sender), userInfo_(std::move(userInfo)) {}
    const std::string& name() const { return name_; }
    // Identity of the poster; only compared, never dereferenced by the centre.
    const void* sender() const { return sender_; }
    const UserInfo& userInfo() const { return userInfo_; }

private:
    std::string name_;
    const void* sender_;
    UserInfo userInfo_;
};

// Keeps an observation alive; releasing the last reference removes it.
class ObserverToken {
public:
    virtual ~ObserverToken() = default;
};

// Broadcasts named notifications. Delivery is synchronous, on the posting thread, in the order
// observers were added. An observer that is gone (its owner expired, its token released or it
// was removed) is never called, and removal waits for a call in progress on another thread.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;
    using ObserverId = std::uint64_t;

    static NotificationCenter& defaultCenter();
    static std::shared_ptr<NotificationCenter> create();

    // Observes while `owner` lives; the owner is kept alive for the length of each call.
    // A null `sender` observes every poster; otherwise only that poster.
    ObserverId addObserver(const std::string& name, std::weak_ptr<const void> owner, Callback callback,
                           const void* sender = nullptr);
    // Observes while the returned token is held.
    std::shared_ptr<ObserverToken> addObserver(const std::string& name, Callback callback,
                                               const void* sender = nullptr);
    void removeObserver(ObserverId id);
    // Removes every observation of `owner`, or only those of `name` when it is given.
    void removeObserver(const void* owner, const std::string& name = {});

    void post(const std::string& name, const void* sender = nullptr, UserInfo userInfo = {});
    void post(const Notification& notification);

    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    struct Core;

private:
    NotificationCenter();
    std::shared_ptr<Core> core_;
};

}  // namespace foundation
