#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/graphics/Color.h"

namespace foundation {
class UserDefaults;
}

// The user-defaults keys of the settings. Their spelling is what existing settings files hold.
inline constexpr const char* kAlsoSaveToPhotoAlbum = "kAlsoSaveToPhotoAlbum";
inline constexpr const char* kRecentLens = "kRecentLens";
inline constexpr const char* kUseFrontCamera = "kUseFrontCamera";
inline constexpr const char* kCameraMode = "kCameraMode";
inline constexpr const char* kCameraTimerDelaySeconds = "kCameraTimerDelaySeconds";
inline constexpr const char* kClearCacheNeeded = "kClearCacheNeeded";
inline constexpr const char* kUseCrop = "kUseCrop";
inline constexpr const char* kUseVignette = "kUseVignette";
inline constexpr const char* kUseBlur = "kUseBlur";
inline constexpr const char* kCaptureDelay = "kCaptureDelay";
inline constexpr const char* kCaptureInterval = "kCaptureInterval";
inline constexpr const char* kCaptureFrame = "kCaptureFrame";
inline constexpr const char* kCaptureFrameBorderWidth = "kCaptureFrameBorderWidth";
inline constexpr const char* kCaptureFrameBorderColor = "kCaptureFrameBorderColor";
inline constexpr const char* kInitialVersion = "kInitialVersion";

// The user's choices, kept across launches in the user defaults. Every setter writes its value to disk
// at once, so a choice survives a crash right after it was made. Getters read the defaults on every
// call and may be used from any thread.
class Setting {
public:
    // The application's store over the standard user defaults, made on first use.
    static std::shared_ptr<Setting> sharedInstance();
    // A store over the given defaults; registers the defaults of every key with them.
    static std::shared_ptr<Setting> create(std::shared_ptr<foundation::UserDefaults> userDefaults);

    bool alsoSaveToPhotoAlbum() const;
    void setAlsoSaveToPhotoAlbum(bool value);
    // The identifier of the lens chosen last; nothing before the first choice. Turning it into a
    // lens (with the first catalogue lens for an unknown identifier) is the lens catalogue's job.
    std::optional<std::string> recentLensIdentifier() const;
    // Passing nothing (a lens without an identifier) removes the key: such a lens cannot be restored,
    // so the next launch starts with the catalogue's first lens.
    void setRecentLensIdentifier(const std::optional<std::string>& identifier);
    bool useFrontCamera() const;
    void setUseFrontCamera(bool value);
    // 0 plain shot, 1 self-timer.
    std::int32_t cameraMode() const;
    void setCameraMode(std::int32_t value);
    std::int32_t cameraTimerDelaySeconds() const;
    void setCameraTimerDelaySeconds(std::int32_t value);
    bool clearCacheNeeded() const;
    void setClearCacheNeeded(bool value);
    bool useCrop() const;
    void setUseCrop(bool value);
    bool useVignette() const;
    void setUseVignette(bool value);
    bool useBlur() const;
    void setUseBlur(bool value);
    double captureDelay() const;
    void setCaptureDelay(double seconds);
    double captureInterval() const;
    void setCaptureInterval(double seconds);
    // Packed collage frame: columns in the lowest byte, rows in the next one.
    std::int32_t captureFrame() const;
    void setCaptureFrame(std::int32_t value);
    // 0 none, 1 thin, 2 thick.
    std::int32_t captureFrameBorderWidth() const;
    void setCaptureFrameBorderWidth(std::int32_t value);
    // 1 white, anything else black.
    std::int32_t captureFrameBorderColor() const;
    void setCaptureFrameBorderColor(std::int32_t value);

    static std::uint32_t numberOfColumns_CaptureFrame(std::int32_t captureFrame);
    static std::uint32_t numberOfRows_CaptureFrame(std::int32_t captureFrame);
    // Two or more is a collage.
    static std::uint32_t numberOfPhotos_CaptureFrame(std::int32_t captureFrame);

    // The border width as a fraction of a collage photo's shorter side.
    float captureFrameBorderRatio() const;
    graphics::Color captureFrameBorderColorObject() const;

    // A photo is still being written; never stored, false at every launch. Saves overlap (a shot's
    // photo-library copy while the album saves), so each start (true) counts one save in flight and
    // each end (false) releases one; the flag answers whether any is still running.
    bool isSaving() const { return savesInFlight_.load() > 0; }
    void setIsSaving(bool value);
    int savesInFlight() const { return savesInFlight_.load(); }

    std::shared_ptr<foundation::UserDefaults> userDefaults() const;
    void setUserDefaults(std::shared_ptr<foundation::UserDefaults> userDefaults);

private:
    explicit Setting(std::shared_ptr<foundation::UserDefaults> userDefaults);
    void registerDefaults();
    // Every setter ends here: the value must be on disk before the setter returns.
    void write(const char* key, bool value);
    void write(const char* key, std::int32_t value);
    void write(const char* key, double value);
    static void synchronize(foundation::UserDefaults& defaults);

    mutable std::mutex userDefaultsMutex_;
    std::shared_ptr<foundation::UserDefaults> userDefaults_;
    std::atomic<int> savesInFlight_{0};
};
