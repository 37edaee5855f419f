#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/CommonSound.h"

namespace media {
class SoundPlayer;
}

// Posted on every change of the output volume that the audio session hears of.
inline constexpr const char* kOutputVolumeChangedNotification = "__ss__lsner";

// The shutter sound of every shot and the click of the buttons, loaded when the player is made.
// Used from any thread: the players are made under mutex_; the switch and the sound are atomic.
class ShutterSound {
public:
    // Finds a resource file by name and extension; nothing when it is missing.
    using ResourceLocator =
        std::function<std::optional<std::string>(const std::string& name, const std::string& type)>;

    // Ambient audio: our sounds mix with whatever else plays.
    static void initializeAudioSession();
    static std::shared_ptr<ShutterSound> sharedInstance();
    // A player over other resources than the application's sounds.
    static std::shared_ptr<ShutterSound> createWithResources(ResourceLocator locator);

    // The shutter sound, started on the main thread; does nothing while disabled.
    void play();
    // The click, at once on the calling thread; not affected by disabled.
    void playTouchDown();
    void playVibrate();

    // Made and prepared on first use; nothing when the file is missing (the next call tries again).
    std::shared_ptr<media::SoundPlayer> audioPlayer();
    std::shared_ptr<media::SoundPlayer> touchAudioPlayer();
    void loadSounds();

    bool disabled() const { return disabled_.load(); }
    void setDisabled(bool disabled) { disabled_.store(disabled); }
    CommonSound::SystemSoundID shutterSoundId() const { return shutterSoundId_.load(); }

private:
    explicit ShutterSound(ResourceLocator locator) : locator_(std::move(locator)) {}
    std::shared_ptr<media::SoundPlayer> player(std::shared_ptr<media::SoundPlayer>& slot, const char* name);

    ResourceLocator locator_;
    std::mutex mutex_;  // the two players
    std::shared_ptr<media::SoundPlayer> audioPlayer_;
    std::shared_ptr<media::SoundPlayer> touchAudioPlayer_;
    std::atomic<bool> disabled_{false};
    std::atomic<CommonSound::SystemSoundID> shutterSoundId_{0};
};
