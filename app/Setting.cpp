/*
 * Stores the user's choices in a user-defaults object and counts the saves in flight. Each getter
 * reads its value from the defaults on every call. Each setter of a stored choice sets the value
 * and then synchronizes the defaults to disk, logging a warning when that fails. The defaults
 * pointer changes only under its mutex and is copied out before use, and the save counter is an
 * atomic, so the two parts never share a lock.
 */
#include "app/Setting.h"

#include <map>
#include <utility>

#include "app/CommonInfo.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessWide.h"
#include "platform/foundation/UserDefaults.h"

std::shared_ptr<Setting> Setting::sharedInstance() {
    // The standard defaults live for the whole process; the store refers to them without owning them.
    return foundation::processWide([] {
        return create(std::shared_ptr<foundation::UserDefaults>(
            std::shared_ptr<void>(), &foundation::UserDefaults::standardUserDefaults()));
    });
}

// Defaults are registered before the store is handed out, so a key that was never written reads as
// its registered value: on a fresh store, captureInterval() gives 0.5 and
// cameraTimerDelaySeconds() gives 2.
std::shared_ptr<Setting> Setting::create(std::shared_ptr<foundation::UserDefaults> userDefaults) {
    std::shared_ptr<Setting> setting(new Setting(std::move(userDefaults)));
    setting->registerDefaults();
    return setting;
}

Setting::Setting(std::shared_ptr<foundation::UserDefaults> userDefaults)
    : userDefaults_(std::move(userDefaults)) {}

void Setting::registerDefaults() {
    // kRecentLens has no default: a missing value means "the first lens of the catalogue".
    const std::map<std::string, foundation::UserDefaults::Value> defaults = {
        {kAlsoSaveToPhotoAlbum, false},
        {kUseFrontCamera, false},
        {kCameraMode, std::int32_t{0}},
        {kCameraTimerDelaySeconds, std::int32_t{2}},
        {kClearCacheNeeded, false},
        {kUseCrop, false},
        {kUseVignette, false},
        {kUseBlur, false},
        {kCaptureDelay, 0.0},
        {kCaptureInterval, 0.5},
        {kCaptureFrame, std::int32_t{0x0101}},
        {kCaptureFrameBorderWidth, std::int32_t{0}},
        {kCaptureFrameBorderColor, std::int32_t{0}},
        {kInitialVersion, CommonInfo::version()},
    };
    userDefaults()->registerDefaults(defaults);
}

std::shared_ptr<foundation::UserDefaults> Setting::userDefaults() const {
    const std::lock_guard lock(userDefaultsMutex_);
    return userDefaults_;
}

void Setting::setUserDefaults(std::shared_ptr<foundation::UserDefaults> userDefaults) {
    const std::lock_guard lock(userDefaultsMutex_);
    userDefaults_ = std::move(userDefaults);
}

// The pointer is copied under the lock and used outside it. A concurrent setUserDefaults therefore
// does not block the write or free the store mid-call, and the value is set and synchronized on
// the same store.
void Setting::write(const char* key, bool value) {
    const auto defaults = userDefaults();
    defaults->setBool(key, value);
    synchronize(*defaults);
}

void Setting::write(const char* key, std::int32_t value) {
    const auto defaults = userDefaults();
    defaults->setInteger(key, value);
    synchronize(*defaults);
}

void Setting::write(const char* key, double value) {
    const auto defaults = userDefaults();
    defaults->setDouble(key, value);
    synchronize(*defaults);
}

void Setting::synchronize(foundation::UserDefaults& defaults) {
    // The value stays in memory for this launch either way; only the next launch would miss it.
    if (!defaults.synchronize())
        foundation::logWarning("Setting", "could not write the settings to " + defaults.path());
}

bool Setting::alsoSaveToPhotoAlbum() const {
    return userDefaults()->boolForKey(kAlsoSaveToPhotoAlbum);
}
void Setting::setAlsoSaveToPhotoAlbum(bool value) {
    write(kAlsoSaveToPhotoAlbum, value);
}

bool Setting::useFrontCamera() const {
    return userDefaults()->boolForKey(kUseFrontCamera);
}
void Setting::setUseFrontCamera(bool value) {
    write(kUseFrontCamera, value);
}

std::int32_t Setting::cameraMode() const {
    return userDefaults()->integerForKey(kCameraMode);
}
void Setting::setCameraMode(std::int32_t value) {
    write(kCameraMode, value);
}

std::int32_t Setting::cameraTimerDelaySeconds() const {
    return userDefaults()->integerForKey(kCameraTimerDelaySeconds);
}
void Setting::setCameraTimerDelaySeconds(std::int32_t value) {
    write(kCameraTimerDelaySeconds, value);
}

bool Setting::clearCacheNeeded() const {
    return userDefaults()->boolForKey(kClearCacheNeeded);
}
void Setting::setClearCacheNeeded(bool value) {
    write(kClearCacheNeeded, value);
}

void Setting::setIsSaving(bool value) {
    if (value) {
        savesInFlight_.fetch_add(1);
        return;
    }
    // An end without a start must not hide the next save from the background handler.
    int count = savesInFlight_.load();
    // A start adds one unconditionally. An end lowers the count only while it is above zero. When
    // another thread changed the count, or the exchange fails spuriously, compare_exchange_weak
    // reloads count and the loop retries with the fresh value. At 0 an end leaves 0, so the next
    // start still makes isSaving true.
    while (count > 0 && !savesInFlight_.compare_exchange_weak(count, count - 1)) {
    }
}

bool Setting::useCrop() const {
    return userDefaults()->boolForKey(kUseCrop);
}
void Setting::setUseCrop(bool value) {
    write(kUseCrop, value);
}

bool Setting::useVignette() const {
    return userDefaults()->boolForKey(kUseVignette);
}
void Setting::setUseVignette(bool value) {
    write(kUseVignette, value);
}

bool Setting::useBlur() const {
    return userDefaults()->boolForKey(kUseBlur);
}
void Setting::setUseBlur(bool value) {
    write(kUseBlur, value);
}

double Setting::captureDelay() const {
    return userDefaults()->doubleForKey(kCaptureDelay);
}
void Setting::setCaptureDelay(double value) {
    write(kCaptureDelay, value);
}

double Setting::captureInterval() const {
    return userDefaults()->doubleForKey(kCaptureInterval);
}
void Setting::setCaptureInterval(double value) {
    write(kCaptureInterval, value);
}

std::int32_t Setting::captureFrame() const {
    return userDefaults()->integerForKey(kCaptureFrame);
}
void Setting::setCaptureFrame(std::int32_t value) {
    write(kCaptureFrame, value);
}

std::int32_t Setting::captureFrameBorderWidth() const {
    return userDefaults()->integerForKey(kCaptureFrameBorderWidth);
}
void Setting::setCaptureFrameBorderWidth(std::int32_t value) {
    write(kCaptureFrameBorderWidth, value);
}

std::int32_t Setting::captureFrameBorderColor() const {
    return userDefaults()->integerForKey(kCaptureFrameBorderColor);
}
void Setting::setCaptureFrameBorderColor(std::int32_t value) {
    write(kCaptureFrameBorderColor, value);
}

std::optional<std::string> Setting::recentLensIdentifier() const {
    return userDefaults()->stringForKey(kRecentLens);
}

// This setter stores a string or removes the key, so it does its own set and synchronize instead
// of going through write.
void Setting::setRecentLensIdentifier(const std::optional<std::string>& identifier) {
    const auto defaults = userDefaults();
    if (identifier)
        defaults->setString(kRecentLens, *identifier);
    else
        defaults->removeObjectForKey(kRecentLens);
    synchronize(*defaults);
}

// The low byte of the packed frame is the column count and the next byte is the row count. The
// default 0x0101 is 1 by 1, a single photo; 0x0302 gives 2 columns, 3 rows and 6 photos. Higher
// bits are ignored.
std::uint32_t Setting::numberOfColumns_CaptureFrame(std::int32_t captureFrame) {
    return static_cast<std::uint32_t>(captureFrame) & 0xFF;
}

std::uint32_t Setting::numberOfRows_CaptureFrame(std::int32_t captureFrame) {
    return (static_cast<std::uint32_t>(captureFrame) >> 8) & 0xFF;
}

std::uint32_t Setting::numberOfPhotos_CaptureFrame(std::int32_t captureFrame) {
    return numberOfColumns_CaptureFrame(captureFrame) * numberOfRows_CaptureFrame(captureFrame);
}

// Width 1 gives 1/64 of the shorter side and width 2 gives 1/32; 0 or any other stored value gives
// no border.
float Setting::captureFrameBorderRatio() const {
    switch (captureFrameBorderWidth()) {
        case 1:
            return 1.0f / 64;
        case 2:
            return 1.0f / 32;
        default:
            return 0;
    }
}

// 1 gives gray level 1, which is white; 0 and every other value give black.
graphics::Color Setting::captureFrameBorderColorObject() const {
    return captureFrameBorderColor() == 1 ? graphics::Color::gray(1) : graphics::Color::gray(0);
}
