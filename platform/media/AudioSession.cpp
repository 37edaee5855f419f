/*
 * Keeps the session's category and active flag under one mutex and passes volume-key reports to a
 * listener. Activation opens the shared audio output first and ignores its result, then records
 * the flag.
 */
#include "platform/media/AudioSession.h"

#include "platform/media/AudioOutput.h"

namespace media {

AudioSession& AudioSession::shared() {
    static AudioSession session;
    return session;
}

AudioSession::Category AudioSession::category() const {
    std::lock_guard lock(mutex_);
    return category_;
}

void AudioSession::setCategory(Category category) {
    std::lock_guard lock(mutex_);
    category_ = category;
}

bool AudioSession::isActive() const {
    std::lock_guard lock(mutex_);
    return active_;
}

void AudioSession::setActive(bool active) {
    if (active) AudioOutput::shared().open();
    std::lock_guard lock(mutex_);
    active_ = active;
}

void AudioSession::setOutputVolumeListener(std::function<void()> listener) {
    std::lock_guard lock(mutex_);
    volumeListener_ = std::move(listener);
}

void AudioSession::outputVolumeDidChange() {
    std::function<void()> listener;
    {
        std::lock_guard lock(mutex_);
        // The listener is copied under the lock and called outside it, so a listener that calls
        // back into the session does not deadlock on the mutex.
        listener = volumeListener_;
    }
    if (listener) listener();
}

}  // namespace media
