#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "album/AlbumManager.h"
#include "album/AlbumViewCell.h"
#include "album/CacheManager.h"
#include "app/Setting.h"
#include "imaging/LSLensCenter.h"
#include "imaging/SourceManager.h"

namespace {

// Watched from a handler that exit runs after the static destructors of everything made later.
std::weak_ptr<void> watched;

void reportWhetherTheObjectSurvived() {
    ::_exit(watched.expired() ? 1 : 0);
}

struct ProcessWideObject {
    const char* name;
    std::function<std::shared_ptr<void>()> get;
};

// A photo's preview or thumbnail job on a detached worker can still be running when the application
// quits; the objects such a job reaches must still be there while the process's statics are torn down.
TEST(ProcessExitTest, ObjectsThatBackgroundJobsReachOutliveTheStaticDestructors) {
    const ProcessWideObject objects[] = {
        {"cache manager", [] { return CacheManager::defaultManager(); }},
        {"album manager", [] { return AlbumManager::defaultManager(); }},
        {"assets manager", [] { return AssetsManager::defaultManager(); }},
        {"setting", [] { return Setting::sharedInstance(); }},
        {"lens center", [] { return LSLensCenter::defaultCenter(); }},
        {"source manager", [] { return SourceManager::defaultManager(); }},
        {"thumbnail queue", [] { return AlbumViewCell::operationQueue(); }},
    };
    // A fresh process for each object: one made earlier in this process would register its destructor first.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& object : objects) {
        SCOPED_TRACE(object.name);
        EXPECT_EXIT(
            {
                // Registered before the object is made, so it runs after the object's destructor would.
                std::atexit(reportWhetherTheObjectSurvived);
                watched = object.get();
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
