/*
 * Keeps a process-wide table from identifier to decoded sound, plus a per-identifier play count,
 * both under one mutex. create loads a file and hands out the next free identifier, never the
 * vibration's. play looks the sound up under the lock but mixes it after releasing the lock.
 */
#include "platform/media/SystemSound.h"

#include <map>
#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/SoundData.h"

namespace media {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<SystemSound::SoundId, std::shared_ptr<const SoundData>> sounds;
    std::map<SystemSound::SoundId, uint64_t> plays;
    SystemSound::SoundId next = 1;
};

// A function-local static, so the registry is built on first use, thread-safely, whichever thread
// asks first.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

SystemSound::SoundId SystemSound::create(const std::string& path) {
    foundation::ErrorPtr error;
    auto sound = SoundData::load(path, &error);
    if (!sound) {
        foundation::logWarning("media.sound", error->localizedDescription());
        // 0 is never handed out by the counter, which starts at 1, so it can mark failure.
        return 0;
    }
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // The vibration's identifier is stepped over. After 4094 loads next is 4095, so the sound gets
    // 4096.
    if (r.next == kVibrate) ++r.next;
    const SoundId id = r.next++;
    r.sounds[id] = std::move(sound);
    return id;
}

void SystemSound::play(SoundId id) {
    std::shared_ptr<const SoundData> sound;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        if (auto it = r.sounds.find(id); it != r.sounds.end()) sound = it->second;
        // Only loaded sounds and the silent vibration are counted; an unknown identifier leaves no
        // entry.
        if (sound || id == kVibrate) ++r.plays[id];
    }
    // The shared pointer taken under the lock keeps the sound alive while it plays outside it.
    if (sound) AudioOutput::shared().play(sound, 1.0f);
}

uint64_t SystemSound::playCount(SoundId id) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.plays.find(id);
    // An identifier never played, or never created, reads as 0.
    return it == r.plays.end() ? 0 : it->second;
}

}  // namespace media
