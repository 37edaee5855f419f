#include "platform/media/SoundData.h"

#include <SDL.h>
#include <sndfile.h>

#include <algorithm>

namespace media {

namespace {
constexpr const char* kDomain = "media.sound";
}

std::shared_ptr<const SoundData> SoundData::load(const std::string& path, foundation::ErrorPtr* error) {
    auto fail = [&](int code, std::string text) -> std::shared_ptr<const SoundData> {
        if (error) *error = foundation::makeError(kDomain, code, std::move(text));
        return nullptr;
    };
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return fail(1, "The sound " + path + " cannot be read: " + sf_strerror(nullptr));
    std::vector<float> decoded(size_t(info.frames) * info.channels);
    const sf_count_t frames = sf_readf_float(file, decoded.data(), info.frames);
    sf_close(file);
    if (info.channels <= 0 || info.samplerate <= 0 || frames <= 0)
        return fail(2, "The sound " + path + " is empty.");
    decoded.resize(size_t(frames) * info.channels);

    // Mono sounds are spread over both channels; other layouts keep their first two.
    std::vector<float> stereo(size_t(frames) * kChannels);
    for (sf_count_t i = 0; i < frames; ++i) {
        const float* in = &decoded[size_t(i) * info.channels];
        stereo[size_t(i) * 2] = in[0];
        stereo[size_t(i) * 2 + 1] = info.channels > 1 ? in[1] : in[0];
    }

    std::shared_ptr<SoundData> sound(new SoundData());
    if (info.samplerate == kSampleRate) {
        sound->samples_ = std::move(stereo);
        return sound;
    }
    // SDL's converter resamples without an audio device, so decoding never depends on one.
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_F32SYS, kChannels, info.samplerate, AUDIO_F32SYS, kChannels, kSampleRate);
    if (!stream) return fail(3, std::string("The sound cannot be converted: ") + SDL_GetError());
    // SDL's resampler keeps back the last few milliseconds even on a flush; feeding silence after
    // the sound pushes all of it out, and the result is cut to the sound's own length.
    const size_t expected = size_t(double(frames) * kSampleRate / info.samplerate + 0.5) * kChannels;
    stereo.resize(stereo.size() + 4096 * kChannels, 0.0f);
    SDL_AudioStreamPut(stream, stereo.data(), int(stereo.size() * sizeof(float)));
    SDL_AudioStreamFlush(stream);
    // What is available after a flush comes out in several pieces; take until nothing is left.
    float chunk[4096];
    for (int got; (got = SDL_AudioStreamGet(stream, chunk, sizeof chunk)) > 0;)
        sound->samples_.insert(sound->samples_.end(), chunk, chunk + size_t(got) / sizeof(float));
    SDL_FreeAudioStream(stream);
    sound->samples_.resize(std::min(expected, sound->samples_.size() / kChannels * kChannels));
    return sound;
}

}  // namespace media
