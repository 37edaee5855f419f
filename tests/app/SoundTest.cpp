/*
 * Tests the shutter sound and the common sound helpers against the sound files in the source tree,
 * with output sent to a dummy audio driver and the clock under manual control. Each test builds a
 * ShutterSound from a locator over a folder, then checks which players loaded, how system sound
 * play counts change once the main queue is pumped, and the audio session's category and volume
 * notification. Play counts are compared with a count read just before the call, so plays left by
 * earlier tests do not affect the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/CommonSound.h"
#include "app/ShutterSound.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/media/AudioSession.h"
#include "platform/media/SoundPlayer.h"
#include "platform/media/SystemSound.h"

namespace {

// Tests never make noise on the developer's speakers, and a machine without sound still mixes.
const bool kSilentOutput = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// Builds a locator that answers dir/name.type when that file exists, and nothing otherwise; a name
// equal to missing is refused even when its file exists, so soundsIn(kSounds, "beep3") hides that
// one sound and keeps the rest.
ShutterSound::ResourceLocator soundsIn(std::string dir, std::string missing = {}) {
    // dir and missing are captured by value, so the locator can outlive this call and the strings
    // passed to it.
    return [dir, missing](const std::string& name, const std::string& type) -> std::optional<std::string> {
        const std::string path = dir + "/" + name + "." + type;
        if (name == missing || !std::filesystem::exists(path)) return std::nullopt;
        return path;
    };
}

// Sounds are read from the source tree, so the tests need no installed resources.
const std::string kSounds = std::string(TN_SOURCE_DIR) + "/resources/sounds";

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The setenv call above runs before any test, and its overwrite flag of 0 keeps any driver
        // already chosen; this only checks that the call succeeded.
        ASSERT_TRUE(kSilentOutput);
        // TearDown switches back to the system clock, so later suites are not left on the manual
        // one.
        foundation::testing::useManualClock();
    }
    void TearDown() override { foundation::testing::useSystemClock(); }
};

}  // namespace

TEST_F(SoundTest, CreationLoadsAllThreeSounds) {
    auto sound = ShutterSound::createWithResources(soundsIn(kSounds));
    EXPECT_TRUE(sound->audioPlayer());
    EXPECT_TRUE(sound->touchAudioPlayer());
    // A nonzero id means the shutter sound loaded; an unreadable folder yields 0, as the
    // missing-folder test shows.
    EXPECT_NE(sound->shutterSoundId(), 0u);
    EXPECT_FALSE(sound->disabled());
    EXPECT_EQ(sound->audioPlayer()->volume(), 1.0f);
}

TEST_F(SoundTest, PlayQueuesTheShutterOnTheMainQueueEveryTime) {
    auto sound = ShutterSound::createWithResources(soundsIn(kSounds));
    const auto id = sound->shutterSoundId();
    const auto before = media::SystemSound::playCount(id);
    sound->play();
    sound->play();
    EXPECT_EQ(media::SystemSound::playCount(id), before);  // not yet: it starts on the main queue
    foundation::testing::pumpMainQueue();
    // Both plays are counted, so repeated calls are queued separately rather than merged.
    EXPECT_EQ(media::SystemSound::playCount(id), before + 2);
}

TEST_F(SoundTest, DisabledSilencesTheShutterButNotTheClick) {
    auto sound = ShutterSound::createWithResources(soundsIn(kSounds));
    sound->setDisabled(true);
    const auto id = sound->shutterSoundId();
    const auto before = media::SystemSound::playCount(id);
    sound->play();
    foundation::testing::pumpMainQueue();
    // Disabled, the queued shutter never reaches the system sound, even after the queue is pumped.
    EXPECT_EQ(media::SystemSound::playCount(id), before);

    sound->playTouchDown();
    // The click plays on its own player at once, without a pump, and ignores the disabled flag.
    EXPECT_EQ(sound->touchAudioPlayer()->playCount(), 1u);
}

TEST_F(SoundTest, MissingClickLeavesNoPlayerAndTouchDownDoesNothing) {
    // Only the click's resource is hidden, so the shutter player loads while the touch player does
    // not.
    auto sound = ShutterSound::createWithResources(soundsIn(kSounds, "beep3"));
    EXPECT_EQ(sound->touchAudioPlayer(), nullptr);
    EXPECT_NE(sound->audioPlayer(), nullptr);
    sound->playTouchDown();  // no player: nothing, and no failure

    // With no folder at all, nothing loads; the play and the pump that follow must not fail.
    auto silent = ShutterSound::createWithResources(soundsIn("/nonexistent"));
    EXPECT_EQ(silent->shutterSoundId(), 0u);
    silent->play();
    foundation::testing::pumpMainQueue();
}

TEST_F(SoundTest, VibrateRunsOnTheMainThread) {
    auto sound = ShutterSound::createWithResources(soundsIn(kSounds));
    const auto before = media::SystemSound::playCount(media::SystemSound::kVibrate);
    sound->playVibrate();  // the test runs on the main thread: at once
    EXPECT_EQ(media::SystemSound::playCount(media::SystemSound::kVibrate), before + 1);
}

TEST_F(SoundTest, CommonSoundLoadsAndPlaysFiles) {
    // A missing file answers the id 0.
    EXPECT_EQ(CommonSound::loadSoundWithFileName("/nonexistent/sound.aiff"), 0u);
    const auto id = CommonSound::playSoundWithFileName(kSounds + "/shutter_sound.aiff");
    ASSERT_NE(id, 0u);
    // The loaded sound is played exactly once by the play call.
    EXPECT_EQ(media::SystemSound::playCount(id), 1u);
}

TEST_F(SoundTest, AudioSessionIsAmbientAndPostsVolumeChanges) {
    // The observer writes into heard by reference, and the token keeps the registration until the
    // end of the test.
    int heard = 0;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        kOutputVolumeChangedNotification, [&](const foundation::Notification&) { ++heard; });
    ShutterSound::initializeAudioSession();
    auto& session = media::AudioSession::shared();
    EXPECT_EQ(session.category(), media::AudioSession::Category::Ambient);
    EXPECT_TRUE(session.isActive());
    // Simulates an output volume change; exactly one notification must reach the observer.
    session.outputVolumeDidChange();
    EXPECT_EQ(heard, 1);
}
