#pragma once

#include <cstdint>
#include <string>

namespace media {

// Short sounds played by identifier and never unloaded, each play mixed over any still running.
// Made and played from any thread; the table of sounds is under a lock.
class SystemSound {
public:
    using SoundId = uint32_t;
    // The platform's identifier of the vibration; there is no motor to drive here, so it is silent.
    static constexpr SoundId kVibrate = 4095;

    // 0 when the file cannot be read.
    static SoundId create(const std::string& path);
    static void play(SoundId sound);
    // How many times play has started a sound; lets tests see a play that cannot be heard.
    static uint64_t playCount(SoundId sound);
};

}  // namespace media
