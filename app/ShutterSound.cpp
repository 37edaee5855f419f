/*
 * Plays the camera's shutter sound, the button click and a vibration from any thread.
 * `createWithResources` builds both sound players and loads the shutter system sound at once, so
 * the first shot or touch finds them ready. `player` makes each player under `mutex_` and caches
 * it only on success, so a missing or unreadable file is tried again on the next call. System
 * sounds always play on the main queue. `initializeAudioSession` is static and separate; it
 * forwards volume changes as notifications.
 */
#include "app/ShutterSound.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioSession.h"
#include "platform/media/SoundPlayer.h"
#include "platform/media/SystemSound.h"

void ShutterSound::initializeAudioSession() {
    auto& session = media::AudioSession::shared();
    session.setCategory(media::AudioSession::Category::Ambient);
    session.setActive(true);
    // Each volume change the session reports is rebroadcast through the default notification
    // center, so observers need no reference to the audio session.
    session.setOutputVolumeListener(
        [] { foundation::NotificationCenter::defaultCenter().post(kOutputVolumeChangedNotification); });
}

std::shared_ptr<ShutterSound> ShutterSound::sharedInstance() {
    // A function-local static is made once, even when threads race on the first call, and it lives
    // until the program exits.
    static const std::shared_ptr<ShutterSound> shared =
        createWithResources([](const std::string& name, const std::string& type) {
            return foundation::Bundle::mainBundle().pathForResource(name, type, "sounds");
        });
    return shared;
}

std::shared_ptr<ShutterSound> ShutterSound::createWithResources(ResourceLocator locator) {
    std::shared_ptr<ShutterSound> sound(new ShutterSound(std::move(locator)));
    // Both results are discarded: these calls only fill the two slots early. A failure only logs,
    // and the slot stays empty for a later retry.
    sound->audioPlayer();
    sound->touchAudioPlayer();
    sound->loadSounds();
    return sound;
}

void ShutterSound::play() {
    if (disabled()) return;
    // The id is read before dispatching, so the block plays the id current at call time; 0 from a
    // missing file is passed on as is.
    const auto soundId = shutterSoundId();
    foundation::dispatch::mainQueue().async([soundId] { CommonSound::playSoundWithSoundID(soundId); });
}

void ShutterSound::playTouchDown() {
    if (auto click = touchAudioPlayer()) click->play();
}

void ShutterSound::playVibrate() {
    auto vibrate = [] { CommonSound::playSoundWithSoundID(media::SystemSound::kVibrate); };
    // Already on the main thread it plays synchronously; otherwise it is queued there.
    if (foundation::dispatch::isMainThread())
        vibrate();
    else
        foundation::dispatch::mainQueue().async(vibrate);
}

std::shared_ptr<media::SoundPlayer> ShutterSound::audioPlayer() {
    return player(audioPlayer_, "shutter2");
}

std::shared_ptr<media::SoundPlayer> ShutterSound::touchAudioPlayer() {
    return player(touchAudioPlayer_, "beep3");
}

std::shared_ptr<media::SoundPlayer> ShutterSound::player(std::shared_ptr<media::SoundPlayer>& slot,
                                                         const char* name) {
    std::lock_guard lock(mutex_);
    // The check runs under the lock, so two threads racing on first use create only one player.
    if (slot) return slot;
    const auto path = locator_(name, "caf");
    if (!path) {
        foundation::logWarning("sound", std::string("missing sound resource ") + name + ".caf");
        return nullptr;
    }
    foundation::ErrorPtr error;
    auto created = media::SoundPlayer::createWithContentsOfFile(*path, &error);
    if (!created) {
        foundation::logWarning("sound", error->localizedDescription());
        return nullptr;
    }
    created->prepareToPlay();
    created->setVolume(1.0f);
    slot = created;
    return slot;
}

void ShutterSound::loadSounds() {
    const auto path = locator_("shutter_sound", "aiff");
    // A missing file leaves the id at 0 and replaces any earlier id.
    shutterSoundId_ = path ? CommonSound::loadSoundWithFileName(*path) : 0;
}
