/*
 * Plays a loaded sound through the shared audio output, keeping at most one voice per player in an
 * atomic. Each play stops the voice before it, and stop and isPlaying work on that same voice.
 */
#include "platform/media/SoundPlayer.h"

namespace media {

std::shared_ptr<SoundPlayer> SoundPlayer::createWithContentsOfFile(const std::string& path,
                                                                   foundation::ErrorPtr* error) {
    auto sound = SoundData::load(path, error);
    if (!sound) return nullptr;
    return std::shared_ptr<SoundPlayer>(new SoundPlayer(path, std::move(sound)));
}

bool SoundPlayer::prepareToPlay() {
    return AudioOutput::shared().open();
}

bool SoundPlayer::play() {
    auto& output = AudioOutput::shared();
    ++playCount_;
    // The exchange takes the old voice and leaves 0 in one step, so a stop racing with this play
    // cannot hand the same voice to the output twice.
    output.stop(voice_.exchange(0));
    voice_ = output.play(sound_, volume_);
    // The output answers 0 when it started no voice; playCount was raised anyway.
    return voice_ != 0;
}

void SoundPlayer::stop() {
    AudioOutput::shared().stop(voice_.exchange(0));
}

bool SoundPlayer::isPlaying() const {
    // One load, so the zero check and the output query see the same voice even if another thread
    // plays or stops in between.
    const auto voice = voice_.load();
    return voice != 0 && AudioOutput::shared().isPlaying(voice);
}

}  // namespace media
