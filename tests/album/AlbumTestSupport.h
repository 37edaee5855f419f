/*
 * Shared fixtures for the album tests. AlbumTest gives each test its own temporary home with a
 * Documents folder, a manual clock, user defaults stored in that home, a screen scale of 2 and an
 * AlertRecorder as the dialog presenter. TearDown takes the presenter and the screen provider away
 * again. Its static helpers draw a two-coloured RGBA photo, write it as a JPEG file and set file
 * times, which the tests use to fix the listing order. HeldQueue collects posted work instead of
 * running it, so a test runs each job with runNext at the moment it chooses.
 */
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/CommonInfo.h"
#include "app/Setting.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TemporaryHome.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/services/DialogPresenter.h"
#include "platform/services/testing/AlertRecorder.h"

namespace album::testing {

using services::testing::AlertRecorder;

// Holds the viewer's decode jobs until the test lets them run, so a test decides what the user did
// meanwhile.
class HeldQueue : public foundation::dispatch::Queue {
public:
    // Only stores the job under the lock; nothing runs until the test calls runNext, so async
    // returns at once.
    void async(std::function<void()> work) override {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(work));
    }
    bool isCurrent() const override { return false; }
    size_t pending() {
        std::lock_guard lock(mutex_);
        return jobs_.size();
    }
    void runNext() {
        std::function<void()> job;
        {
            // The job is taken out under the lock but called after the lock is released, so a job
            // that posts more work through async does not block on mutex_. Callers check pending()
            // first, as runDecodes does.
            std::lock_guard lock(mutex_);
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> jobs_;
};

// Every test gets its own application home with real folders, a manual clock and a known screen.
class AlbumTest : public ::testing::Test {
protected:
    void SetUp() override {
        foundation::testing::useManualClock();
        std::filesystem::create_directories(documents());
        // The shared Setting instance is pointed at a defaults file inside this test's home, so
        // settings written by one test do not reach the next.
        Setting::sharedInstance()->setUserDefaults(
            foundation::UserDefaults::create(home_.file("defaults.json")));
        // At scale 2 a thumbnail has twice its point size in pixels; the grid test expects 240
        // pixels for a 120-point cell.
        setScreenScale(2);
        alerts_ = std::make_shared<AlertRecorder>();
        services::DialogPresenter::setCurrent(alerts_);
    }
    void TearDown() override {
        // Undoes the global presenter and screen provider SetUp installed, so a later test does
        // not start with this test's recorder or screen.
        services::DialogPresenter::setCurrent(nullptr);
        CommonInfo::setDeviceScreenProvider({});
    }

    static void setScreenScale(float scale) {
        CommonInfo::setDeviceScreenProvider([scale] {
            CommonInfo::DeviceScreen screen;
            screen.mainScreenScale = scale;
            return screen;
        });
    }

    // A real photo: left half red, right half blue, so orientation and crops can be seen.
    static graphics::ImagePtr makePhoto(int width, int height) {
        auto image = graphics::Image::create(width, height, graphics::PixelFormat::RGBA);
        for (int y = 0; y < height; ++y) {
            // Each row starts bytesPerRow bytes after the last, which skips any padding at the
            // row's end.
            uint8_t* row = image->mutablePixels() + size_t(y) * image->bytesPerRow();
            for (int x = 0; x < width; ++x) {
                // Red is 220 on the left half and 30 on the right, blue the reverse. For width 5,
                // width / 2 is 2, so columns 0 and 1 are red and columns 2 to 4 are blue.
                row[x * 4 + 0] = x < width / 2 ? 220 : 30;
                row[x * 4 + 1] = 40;
                row[x * 4 + 2] = x < width / 2 ? 30 : 220;
                row[x * 4 + 3] = 255;
            }
        }
        return image;
    }

    static void writeJpeg(const std::string& path, int width, int height) {
        const auto bytes = graphics::JpegCodec::encode(*makePhoto(width, height), 0.9f);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    static void setModificationTime(const std::string& path, long seconds) {
        // Access and modification time both get the same whole second; the tests space photos a
        // minute apart so the album's newest-first order is known in advance.
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }

    std::string documents() const { return home_.file("Documents"); }
    std::string caches() const { return home_.file("Library/Caches"); }

    // Built with the fixture object, before SetUp runs, so documents() and caches() are already
    // valid inside SetUp.
    const foundation::testing::TemporaryHome home_{"tn-album"};
    std::shared_ptr<AlertRecorder> alerts_;
};

}  // namespace album::testing
