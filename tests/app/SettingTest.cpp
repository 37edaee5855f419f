#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/CommonInfo.h"
#include "app/Setting.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TemporaryFolder.h"

namespace {

class SettingTest : public ::testing::Test {
protected:
    // A launch: a store over a fresh reading of the settings file.
    std::shared_ptr<Setting> launch() const {
        return Setting::create(foundation::UserDefaults::create(path_));
    }

    const foundation::testing::TemporaryFolder folder_{"tn-setting"};
    const std::string path_ = folder_.file("defaults.json");
};

TEST_F(SettingTest, FirstLaunchAnswersTheRegisteredDefaultsWithoutWritingThem) {
    const auto setting = launch();
    EXPECT_FALSE(setting->alsoSaveToPhotoAlbum());
    EXPECT_EQ(setting->recentLensIdentifier(), std::nullopt);
    EXPECT_FALSE(setting->useFrontCamera());
    EXPECT_EQ(setting->cameraMode(), 0);
    EXPECT_EQ(setting->cameraTimerDelaySeconds(), 2);
    EXPECT_FALSE(setting->clearCacheNeeded());
    EXPECT_FALSE(setting->useCrop());
    EXPECT_FALSE(setting->useVignette());
    EXPECT_FALSE(setting->useBlur());
    EXPECT_DOUBLE_EQ(setting->captureDelay(), 0.0);
    EXPECT_DOUBLE_EQ(setting->captureInterval(), 0.5);
    EXPECT_EQ(setting->captureFrame(), 0x0101);
    EXPECT_EQ(Setting::numberOfPhotos_CaptureFrame(setting->captureFrame()), 1u);
    EXPECT_EQ(setting->captureFrameBorderWidth(), 0);
    EXPECT_EQ(setting->captureFrameBorderColor(), 0);
    EXPECT_EQ(setting->captureFrameBorderRatio(), 0.0f);
    EXPECT_EQ(setting->captureFrameBorderColorObject(), graphics::Color::gray(0));
    EXPECT_EQ(setting->userDefaults()->stringForKey(kInitialVersion), CommonInfo::version());
    EXPECT_FALSE(setting->isSaving());
    // Registered defaults answer from memory: a later version may change them for users who never chose.
    EXPECT_FALSE(std::filesystem::exists(path_));
}

// Each setter writes through at once: a second reader of the file sees the value while the first store
// is still alive (as after a crash, with no orderly shutdown to flush anything).
TEST_F(SettingTest, EveryValueSurvivesARelaunchButIsSavingDoesNot) {
    const auto first = launch();
    first->setAlsoSaveToPhotoAlbum(true);
    first->setRecentLensIdentifier(std::string("LSSimpleLookupLens:lookup_f_sepia.png"));
    first->setUseFrontCamera(true);
    first->setCameraMode(1);
    first->setCameraTimerDelaySeconds(4);
    first->setClearCacheNeeded(true);
    first->setUseCrop(true);
    first->setUseVignette(true);
    first->setUseBlur(true);
    first->setCaptureDelay(3.5);
    first->setCaptureInterval(1.25);
    first->setCaptureFrame(0x0302);
    first->setCaptureFrameBorderWidth(2);
    first->setCaptureFrameBorderColor(1);
    first->setIsSaving(true);

    for (const auto& setting : {first, launch()}) {
        EXPECT_TRUE(setting->alsoSaveToPhotoAlbum());
        EXPECT_EQ(setting->recentLensIdentifier(), "LSSimpleLookupLens:lookup_f_sepia.png");
        EXPECT_TRUE(setting->useFrontCamera());
        EXPECT_EQ(setting->cameraMode(), 1);
        EXPECT_EQ(setting->cameraTimerDelaySeconds(), 4);
        EXPECT_TRUE(setting->clearCacheNeeded());
        EXPECT_TRUE(setting->useCrop());
        EXPECT_TRUE(setting->useVignette());
        EXPECT_TRUE(setting->useBlur());
        EXPECT_DOUBLE_EQ(setting->captureDelay(), 3.5);
        EXPECT_DOUBLE_EQ(setting->captureInterval(), 1.25);
        EXPECT_EQ(setting->captureFrame(), 0x0302);
        EXPECT_EQ(setting->captureFrameBorderRatio(), 1.0f / 32);
        EXPECT_EQ(setting->captureFrameBorderColorObject(), graphics::Color::gray(1));
    }
    EXPECT_TRUE(first->isSaving());
    EXPECT_FALSE(launch()->isSaving());
}

TEST_F(SettingTest, ValuesSetBackToTheirDefaultsStayThatWay) {
    const auto first = launch();
    first->setUseCrop(true);
    first->setCaptureFrame(0x0202);
    first->setUseCrop(false);
    first->setCaptureFrame(0x0101);
    first->setCaptureDelay(0.0);
    const auto again = launch();
    EXPECT_FALSE(again->useCrop());
    EXPECT_EQ(again->captureFrame(), 0x0101);
    EXPECT_DOUBLE_EQ(again->captureDelay(), 0.0);
}

// An identifier that no catalogue lens carries any more is kept as it is; the catalogue falls back to its
// first lens without rewriting the setting. A lens without an identifier clears it.
TEST_F(SettingTest, RecentLensIdentifierIsStoredVerbatimAndClearedByALensWithoutOne) {
    const auto setting = launch();
    setting->setRecentLensIdentifier(std::string("LSSimpleLookupLens:lookup_from_an_older_catalogue.png"));
    EXPECT_EQ(launch()->recentLensIdentifier(), "LSSimpleLookupLens:lookup_from_an_older_catalogue.png");
    setting->setRecentLensIdentifier(std::nullopt);
    EXPECT_EQ(launch()->recentLensIdentifier(), std::nullopt);
}

TEST(SettingCaptureFrameTest, PackedFrameDecoding) {
    struct Case {
        std::int32_t frame;
        std::uint32_t columns, rows, photos;
    };
    const Case cases[] = {
        {0x0101, 1, 1, 1},     {0x0302, 2, 3, 6},     {0x0003, 3, 0, 0}, {0x0000, 0, 0, 0},
        {0x0104, 4, 1, 4},     {0x7FFF0201, 1, 2, 2},  // bits above the rows byte are not read
        {-1, 255, 255, 65025},  // every bit set: the largest frame, no sign spreading into the counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(Setting::numberOfColumns_CaptureFrame(c.frame), c.columns);
        EXPECT_EQ(Setting::numberOfRows_CaptureFrame(c.frame), c.rows);
        EXPECT_EQ(Setting::numberOfPhotos_CaptureFrame(c.frame), c.photos);
    }
}

TEST_F(SettingTest, BorderRatioAndColourForEveryStoredCode) {
    const auto setting = launch();
    const struct {
        std::int32_t width;
        float ratio;
    } widths[] = {{0, 0}, {1, 1.0f / 64}, {2, 1.0f / 32}, {3, 0}, {-1, 0}};
    for (const auto& w : widths) {
        setting->setCaptureFrameBorderWidth(w.width);
        EXPECT_EQ(setting->captureFrameBorderRatio(), w.ratio) << w.width;
    }
    const struct {
        std::int32_t code;
        graphics::Color color;
    } colours[] = {{1, graphics::Color::gray(1)},
                   {0, graphics::Color::gray(0)},
                   {2, graphics::Color::gray(0)},
                   {-1, graphics::Color::gray(0)}};
    for (const auto& c : colours) {
        setting->setCaptureFrameBorderColor(c.code);
        EXPECT_EQ(setting->captureFrameBorderColorObject(), c.color) << c.code;
    }
}

// A shot's photo-library copy and an album save overlap: the first to end must not clear the flag
// while the other still runs, and a stray end never leaves the next save unseen.
TEST_F(SettingTest, IsSavingStaysOnUntilEveryOverlappingSaveHasEnded) {
    const auto setting = launch();
    setting->setIsSaving(true);
    setting->setIsSaving(true);
    setting->setIsSaving(false);
    EXPECT_TRUE(setting->isSaving());
    setting->setIsSaving(false);
    EXPECT_FALSE(setting->isSaving());
    setting->setIsSaving(false);
    setting->setIsSaving(true);
    EXPECT_TRUE(setting->isSaving());
}

}  // namespace
