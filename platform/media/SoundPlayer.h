#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/SoundData.h"

namespace media {

// Plays one sound file, like a small media player: load, prepare, play from the start. Played,
// stopped and read from any thread; its state is atomic.
class SoundPlayer {
public:
    // nullptr and an error when the file cannot be read.
    static std::shared_ptr<SoundPlayer> createWithContentsOfFile(const std::string& path,
                                                                 foundation::ErrorPtr* error = nullptr);

    // Opens the audio output ahead of the first play so that the first sound is not late.
    bool prepareToPlay();
    // Plays from the beginning, cutting off this player's previous play; false when nothing will be heard.
    bool play();
    void stop();
    bool isPlaying() const;
    // How many times play has started the sound, heard or not.
    uint64_t playCount() const { return playCount_; }

    float volume() const { return volume_; }
    void setVolume(float volume) { volume_ = volume; }
    double duration() const { return sound_->duration(); }
    const std::string& path() const { return path_; }

private:
    SoundPlayer(std::string path, std::shared_ptr<const SoundData> sound)
        : path_(std::move(path)), sound_(std::move(sound)) {}

    std::string path_;
    std::shared_ptr<const SoundData> sound_;
    std::atomic<float> volume_{1.0f};
    std::atomic<AudioOutput::VoiceId> voice_{0};
    std::atomic<uint64_t> playCount_{0};
};

}  // namespace media
