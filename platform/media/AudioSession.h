#pragma once

#include <functional>
#include <mutex>

namespace media {

// The application's audio session. Linux mixes every program's sound anyway, so the ambient
// category needs nothing from the sound server; the session keeps what was asked and hands the
// output-volume changes it is told about to its listener, on the thread that reports them. Any
// thread may use it: its state is under mutex_.
class AudioSession {
public:
    enum class Category { Ambient, SoloAmbient, Playback };

    static AudioSession& shared();

    Category category() const;
    void setCategory(Category category);
    bool isActive() const;
    // Activation opens the audio output; without a device the session is active all the same.
    void setActive(bool active);

    // There is no system-wide volume event to subscribe to; the window host reports the volume keys
    // it receives through outputVolumeDidChange.
    void setOutputVolumeListener(std::function<void()> listener);
    void outputVolumeDidChange();

private:
    AudioSession() = default;
    mutable std::mutex mutex_;
    Category category_ = Category::SoloAmbient;
    bool active_ = false;
    std::function<void()> volumeListener_;
};

}  // namespace media
