#include "platform/media/AudioOutput.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstring>

#include "platform/foundation/Log.h"

namespace media {

namespace {
constexpr const char* kDomain = "media.audio";

// The sound library prints each step of a failed device search to the terminal; one line of ours
// says why sounds stay silent instead.
void quietSoundLibrary(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

AudioOutput& AudioOutput::shared() {
    static AudioOutput output;
    return output;
}

AudioOutput::~AudioOutput() {
    // At exit the mixing thread must stop before the voices it reads are destroyed.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

bool AudioOutput::open() {
    std::lock_guard lock(deviceMutex_);
    if (tried_) return device_ != 0;
    tried_ = true;
    // Short sounds over whatever else plays: the sound server mixes us in as an event stream.
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Twinkle Nook");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "event");
    snd_lib_error_set_handler(quietSoundLibrary);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        foundation::logInfo(kDomain, std::string("no audio output, sounds stay silent: ") + SDL_GetError());
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = SoundData::kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = SoundData::kChannels;
    wanted.samples = 1024;
    wanted.callback = &AudioOutput::mix;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts our one format to whatever the hardware takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        foundation::logInfo(kDomain, std::string("no audio device, sounds stay silent: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

bool AudioOutput::isAvailable() {
    return open();
}

AudioOutput::VoiceId AudioOutput::play(std::shared_ptr<const SoundData> sound, float volume) {
    if (!sound || !open()) return 0;
    std::lock_guard lock(voicesMutex_);
    const VoiceId id = nextId_++;
    voices_.push_back({id, std::move(sound), std::clamp(volume, 0.0f, 1.0f), 0});
    return id;
}

void AudioOutput::stop(VoiceId voice) {
    std::lock_guard lock(voicesMutex_);
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool AudioOutput::isPlaying(VoiceId voice) {
    std::lock_guard lock(voicesMutex_);
    return std::any_of(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
}

void AudioOutput::mix(void* self, uint8_t* stream, int length) {
    auto* output = static_cast<AudioOutput*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const size_t count = size_t(length) / sizeof(float);
    std::memset(stream, 0, size_t(length));
    std::lock_guard lock(output->voicesMutex_);
    for (auto& voice : output->voices_) {
        const auto& samples = voice.sound->samples();
        const size_t n = std::min(count, samples.size() - voice.position);
        for (size_t i = 0; i < n; ++i) out[i] += samples[voice.position + i] * voice.volume;
        voice.position += n;
    }
    std::erase_if(output->voices_, [](const Voice& v) { return v.position >= v.sound->samples().size(); });
    for (size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace media
