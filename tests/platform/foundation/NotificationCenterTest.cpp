/*
 * Checks a notification center by posting through it and recording which observer closures run.
 * The tests cover delivery order, filtering by name and by sender, passing user info, and the ways
 * an observer is removed: resetting its token, letting its owner expire, or removing by id or by
 * owner and name. addObserver returns either a token or an id, and post calls the matching
 * observers. One test holds an observer mid-call with a semaphore while another thread drops its
 * token. The last test races adds and posts from four threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"

namespace foundation {
namespace {

TEST(NotificationCenterTest, DeliversNameSenderAndUserInfoInOrderOfObservation) {
    auto center = NotificationCenter::create();
    // Two distinct ints with the same value: the sender filter compares addresses, so the post
    // from otherSender must not reach fromSender.
    const int sender = 0;
    const int otherSender = 0;
    auto service = std::make_shared<std::string>("service");
    std::vector<std::string> calls;
    // No sender is given here, so this observer hears both "Changed" posts; user info values are
    // read back by their stored alternative, a string for "kind".
    auto any = center->addObserver("Changed", [&](const Notification& n) {
        calls.push_back("any:" + std::get<std::string>(n.userInfo().at("kind")));
        // The shared_ptr<string> was posted as a shared_ptr<void>, and the same pointer must come
        // out.
        EXPECT_EQ(std::get<std::shared_ptr<void>>(n.userInfo().at("kMotionOrientationKey")), service);
    });
    auto fromSender = center->addObserver(
        "Changed", [&](const Notification& n) { calls.push_back(n.sender() == &sender ? "sender" : "?"); },
        &sender);
    // Its name never matches a post, so "other" must never appear in calls.
    auto otherName = center->addObserver("Other", [&](const Notification&) { calls.push_back("other"); });

    center->post("Changed", &sender, {{"kind", std::string("a")}, {"kMotionOrientationKey", service}});
    center->post("Changed", &otherSender, {{"kind", std::string("b")}, {"kMotionOrientationKey", service}});
    // First post: both "Changed" observers run, in the order they were added. Second post: only
    // the unfiltered one runs, because the sender differs.
    EXPECT_EQ(calls, (std::vector<std::string>{"any:a", "sender", "any:b"}));
}

TEST(NotificationCenterTest, ObserverThatGoesAwayIsNeverCalled) {
    auto center = NotificationCenter::create();
    int ownerCalls = 0;
    int tokenCalls = 0;
    auto owner = std::make_shared<int>(1);
    // The registration's life follows owner, so the returned value is not kept.
    center->addObserver("N", std::weak_ptr<const void>(owner), [&](const Notification&) { ++ownerCalls; });
    auto token = center->addObserver("N", [&](const Notification&) { ++tokenCalls; });
    center->post("N");
    owner.reset();
    token.reset();
    // owner has expired and token is gone, so this post reaches neither observer and both counts
    // stay at 1.
    center->post("N");
    EXPECT_EQ(ownerCalls, 1);
    EXPECT_EQ(tokenCalls, 1);

    // Removal by id and by owner, also from within the observer's own call.
    auto owner2 = std::make_shared<int>(2);
    int selfRemoving = 0;
    // id is assigned before any post, so the lambda, which captures it by reference, sees the real
    // value when it runs.
    NotificationCenter::ObserverId id = 0;
    id = center->addObserver("N", std::weak_ptr<const void>(owner2), [&](const Notification&) {
        ++selfRemoving;
        // Removing itself while it is being delivered must not disturb the post that is running,
        // and must stop later ones.
        center->removeObserver(id);
    });
    int byOwner = 0;
    center->addObserver("N", std::weak_ptr<const void>(owner2), [&](const Notification&) { ++byOwner; });
    center->post("N");
    // Removes the other observer owned by owner2 for "N", so the second post calls nobody.
    center->removeObserver(owner2.get(), "N");
    center->post("N");
    EXPECT_EQ(selfRemoving, 1);
    EXPECT_EQ(byOwner, 1);
}

// The observer blocks on a semaphore inside its call, and another thread drops its token
// meanwhile. Dropping the token must not return until the call has ended.
TEST(NotificationCenterTest, DeliversOnThePostingThreadAndRemovalWaitsForACallInProgress) {
    auto center = NotificationCenter::create();
    std::atomic<bool> inCall{false};
    std::atomic<bool> callEnded{false};
    dispatch::Semaphore finishCall(0);
    std::thread::id deliveredOn;
    auto token = center->addObserver("N", [&](const Notification&) {
        deliveredOn = std::this_thread::get_id();
        inCall = true;
        finishCall.wait();
        callEnded = true;
    });
    std::thread poster([&] { center->post("N"); });
    const auto posterId = poster.get_id();
    while (!inCall) std::this_thread::yield();
    std::thread remover([&] {
        // This blocks until the observer returns, which happens only after finishCall.signal()
        // below.
        token.reset();
        // The observer's captures may be destroyed now: its call must be over.
        EXPECT_TRUE(callEnded);
    });
    finishCall.signal();
    remover.join();
    poster.join();
    // deliveredOn was written by the poster thread and is read only after both joins.
    EXPECT_EQ(deliveredOn, posterId);
}

// Four threads each add an observer and post, 200 times each.
TEST(NotificationCenterTest, ConcurrentPostsAndRemovalsAreSafe) {
    auto center = NotificationCenter::create();
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                // owner dies at the end of each iteration, so registrations expire while other
                // threads are still posting.
                auto owner = std::make_shared<int>(i);
                center->addObserver("N", std::weak_ptr<const void>(owner),
                                    [&](const Notification&) { ++calls; });
                center->post("N");
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // Each post reaches at least the observer its own thread just added, whose owner is still
    // alive: 4 × 200 = 800. Posts from other threads can add more.
    EXPECT_GE(calls.load(), 800);
}

}  // namespace
}  // namespace foundation
