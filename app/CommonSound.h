#pragma once

#include <cstdint>
#include <string>

// Short sounds played by identifier: loaded once, never unloaded, each play mixed over the last.
class CommonSound {
public:
    using SystemSoundID = std::uint32_t;

    // 0 when the file cannot be read.
    static SystemSoundID loadSoundWithFileName(const std::string& path);
    // Returns at once; the sound plays on.
    static void playSoundWithSoundID(SystemSoundID soundId);
    static SystemSoundID playSoundWithFileName(const std::string& path);
};
