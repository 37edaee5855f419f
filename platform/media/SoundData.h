#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"

namespace media {

// A decoded sound, ready for the mixer: interleaved stereo float samples at the mixing rate.
class SoundData {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    // Any format libsndfile reads (AIFF, CAF, WAV...); nullptr and an error when it cannot.
    static std::shared_ptr<const SoundData> load(const std::string& path,
                                                 foundation::ErrorPtr* error = nullptr);

    const std::vector<float>& samples() const { return samples_; }
    size_t frameCount() const { return samples_.size() / kChannels; }
    double duration() const { return double(frameCount()) / kSampleRate; }

private:
    SoundData() = default;
    std::vector<float> samples_;
};

}  // namespace media
