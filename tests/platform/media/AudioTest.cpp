#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/AudioOutput.h"
#include "platform/media/SoundData.h"
#include "platform/media/SoundPlayer.h"
#include "platform/media/SystemSound.h"

using namespace media;

namespace {

// Tests never make noise on the developer's speakers, and a machine without sound still mixes.
const bool kSilentOutput = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

std::string sound(const char* name) {
    return std::string(TN_SOURCE_DIR) + "/resources/sounds/" + name;
}

}  // namespace

TEST(SoundData, DecodesTheShippedSoundsToStereoAtTheMixingRate) {
    struct Case {
        const char* file;
        double seconds;
    };
    for (const auto& c :
         {Case{"shutter_sound.aiff", 0.26}, Case{"shutter2.caf", 0.38}, Case{"beep3.caf", 0.05}}) {
        foundation::ErrorPtr error;
        auto data = SoundData::load(sound(c.file), &error);
        ASSERT_TRUE(data) << c.file;
        EXPECT_EQ(error, nullptr);
        // Written at 44.1 kHz: resampled, the duration stays.
        EXPECT_NEAR(data->duration(), c.seconds, 0.002) << c.file;
        EXPECT_EQ(data->samples().size() % SoundData::kChannels, 0u);
        float peak = 0;
        for (float s : data->samples()) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.3f) << c.file;
        EXPECT_LE(peak, 1.0f) << c.file;
    }
}

TEST(SoundData, MissingOrBrokenFilesAreErrors) {
    foundation::ErrorPtr error;
    EXPECT_FALSE(SoundData::load("/nonexistent/beep3.caf", &error));
    ASSERT_NE(error, nullptr);

    const std::string text = ::testing::TempDir() + "not-a-sound.caf";
    FILE* f = std::fopen(text.c_str(), "w");
    std::fputs("plain text", f);
    std::fclose(f);
    error = nullptr;
    EXPECT_FALSE(SoundData::load(text, &error));
    EXPECT_NE(error, nullptr);
    EXPECT_EQ(SystemSound::create(text), 0u);
}

TEST(SoundPlayer, PlaysOverlapAndStop) {
    ASSERT_TRUE(kSilentOutput);
    auto shutter = SoundPlayer::createWithContentsOfFile(sound("shutter2.caf"));
    ASSERT_TRUE(shutter);
    EXPECT_TRUE(shutter->prepareToPlay());
    auto& output = AudioOutput::shared();
    const auto id = SystemSound::create(sound("shutter_sound.aiff"));
    ASSERT_NE(id, 0u);
    const auto before = SystemSound::playCount(id);

    // Stopping before the mixer consumed the sound leaves no voice behind.
    EXPECT_TRUE(shutter->play());
    shutter->stop();
    EXPECT_FALSE(shutter->isPlaying());
    EXPECT_EQ(shutter->playCount(), 1u);

    SystemSound::play(id);
    SystemSound::play(id);
    EXPECT_EQ(SystemSound::playCount(id), before + 2);
    SystemSound::play(0);  // no such sound: nothing, quietly
    EXPECT_EQ(SystemSound::playCount(0), 0u);
    EXPECT_TRUE(output.isAvailable());
}

// A machine without a sound card: the device search is said once, in one line, whatever the sound
// library would print on the way.
TEST(AudioOutputDeathTest, AMissingSoundDeviceIsSaidOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "alsa", 1);
            setenv("ALSA_CARD", "tn-no-such-card", 1);
            char log[] = "/tmp/tn-audio-log-XXXXXX";
            const int fd = mkstemp(log);
            dup2(fd, STDERR_FILENO);
            const bool closed = !AudioOutput::shared().isAvailable() && !AudioOutput::shared().isAvailable();
            std::ifstream in(log);
            std::vector<std::string> lines;
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            unlink(log);
            const bool once = lines.size() == 1 && lines[0].find("no audio") != std::string::npos;
            std::exit(closed && once ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// With no usable audio driver at all the output stays closed and every play is a quiet no-op.
TEST(AudioOutputDeathTest, NoAudioDeviceIsQuiet) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
            auto player = SoundPlayer::createWithContentsOfFile(sound("beep3.caf"));
            const bool quiet = player && !player->prepareToPlay() && !player->play() &&
                               !player->isPlaying() && !AudioOutput::shared().isAvailable();
            std::exit(quiet ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
