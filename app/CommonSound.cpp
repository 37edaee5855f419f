/*
 * Loads and plays short sounds through media::SystemSound by identifier.
 */
#include "app/CommonSound.h"

#include "platform/media/SystemSound.h"

CommonSound::SystemSoundID CommonSound::loadSoundWithFileName(const std::string& path) {
    return media::SystemSound::create(path);
}

void CommonSound::playSoundWithSoundID(SystemSoundID soundId) {
    media::SystemSound::play(soundId);
}

CommonSound::SystemSoundID CommonSound::playSoundWithFileName(const std::string& path) {
    // Loads again at every call; the identifier is returned for later plays.
    const SystemSoundID soundId = loadSoundWithFileName(path);
    playSoundWithSoundID(soundId);
    return soundId;
}
