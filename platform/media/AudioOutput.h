#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/media/SoundData.h"

namespace media {

// The process's one audio output: sounds started on it play mixed with each other and with
// whatever else the machine plays. Opened on the first sound; where the machine has no audio
// device, sounds are accepted and nothing is heard. Sounds start and stop on any thread while the
// audio device's own thread mixes them: the voices and the device are under mutex_.
class AudioOutput {
public:
    using VoiceId = uint64_t;

    static AudioOutput& shared();

    // Opens the device if it is not open yet; false (quietly) when there is none.
    bool open();
    bool isAvailable();

    // Starts a sound from its beginning; 0 when nothing will be heard.
    VoiceId play(std::shared_ptr<const SoundData> sound, float volume);
    void stop(VoiceId voice);
    bool isPlaying(VoiceId voice);

    ~AudioOutput();

private:
    AudioOutput() = default;
    static void mix(void* self, uint8_t* stream, int length);

    struct Voice {
        VoiceId id;
        std::shared_ptr<const SoundData> sound;
        float volume;
        size_t position;  // in samples
    };

    // Two locks, never held together. SDL's audio thread holds the device's own lock while it calls
    // mix(), which takes voicesMutex_; so voicesMutex_ is never held across a call into SDL, and
    // deviceMutex_, held across opening the device, is never taken by mix().
    std::mutex deviceMutex_;
    bool tried_ = false;
    uint32_t device_ = 0;

    std::mutex voicesMutex_;
    VoiceId nextId_ = 1;
    std::vector<Voice> voices_;
};

}  // namespace media
