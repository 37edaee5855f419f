/*
 * Checks the default LSLensCenter catalogue: twenty-four prototype lenses in a fixed order, each
 * with its title, identifier and vignette settings. It also covers lookups by identifier, class
 * and neighbour, fresh lenses made by identifier, index or class name, and the recent lens kept in
 * user defaults. defaultCenter is expected to hand back the same catalogue and the same lens
 * objects on every call, so most expectations compare pointers. Every test needs a GL context.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Setting.h"
#include "imaging/LSLensCenter.h"
#include "imaging/LSSimpleLookupLens.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/gpu/GlQueue.h"

namespace {

class LSLensCenterTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps gtest from running the test body. Without a context the test
    // stops here, showing the queue's error text.
    void SetUp() override {
        ASSERT_TRUE(gpu::GlQueue::shared().hasContext()) << gpu::GlQueue::shared().contextError();
    }
    const std::shared_ptr<LSLensCenter> center_ = LSLensCenter::defaultCenter();
};

TEST_F(LSLensCenterTest, CatalogueHoldsTheTwentyFourLensesInDisplayOrder) {
    // before is the expected vignetteBeforeLookup; start and end are the expected vignette range.
    struct Row {
        const char* title;
        const char* identifier;
        bool before;
        float start, end;
    };
    const Row rows[] = {
        {"Polaroid", "LSSimpleLookupLens:lookup_ttt_polaroid.png", true, 0.35f, 0.8f},
        {"Breeze", "LSSimpleLookupLens:lookup_vintage_breeze.png", false, 0.3f, 0.75f},
        {"Saturn", "LSSimpleLookupLens:lookup_saturn-rings-9-2.png", true, 0.2f, 0.9f},
        {"Brunk", "brunetka", false, 0.3f, 0.75f},
        {"Purple", "LSSimpleLookupLens:lookup_saturn-rings-9-1.png", true, 0.1f, 1.2f},
        {"Dark Green", "LSSimpleLookupLens:lookup_90p-EffectVividColors-GreenBoost.png", false, 0.3f, 0.75f},
        {"Spring", "LSSimpleLookupLens:lookup_90p-NuvelSessions-Spring.png", true, 0.4f, 0.9f},
        {"Winter", "LSSimpleLookupLens:lookup_90p-NuvelSeasons-Winter.png", true, 0.2f, 1.2f},
        {"Morning", "LSSimpleLookupLens:lookup_90p-NuvelMorning.png", false, 0.3f, 0.75f},
        {"#15", "LSSimpleLookupLens:lookup_saturn-rings-15.png", false, 0.3f, 0.75f},
        {"#22", "LSSimpleLookupLens:lookup_saturn-rings-22.png", true, 0.3f, 0.75f},
        {"#23", "LSSimpleLookupLens:lookup_saturn-rings-23.png", false, 0.3f, 0.75f},
        {"Dark Yellow", "LSSimpleLookupLens:lookup_Marlowind-brown_yellow.png", false, 0.45f, 0.9f},
        {"Brown", "LSSimpleLookupLens:lookup_90p-CameraYashicaMat124.png", false, 0.2f, 0.7f},
        {"Deep Yellow", "LSSimpleLookupLens:lookup_f_deepyellow.png", true, 0.2f, 0.9f},
        {"Sepia", "LSSimpleLookupLens:lookup_f_sepia.png", true, 0.4f, 0.8f},
        {"Cool", "LSSimpleLookupLens:lookup_f_cool.png", true, 0.2f, 0.9f},
        {"#S2", "LSSimpleLookupLens:lookup_slave_02.png", false, 0.4f, 0.9f},
        {"Underwater", "LSSimpleLookupLens:lookup_f_underwater.png", true, 0.2f, 0.8f},
        {"Emerald", "LSSimpleLookupLens:lookup_f_emerald.png", true, 0.2f, 0.9f},
        {"Black & White", "LSSimpleLookupLens:lookup_jj-20.png", false, 0.3f, 0.75f},
        {"High Contrast", "LSSimpleLookupLens:lookup_bw_blue.png", false, 0.3f, 0.75f},
        {"Infrared", "LSSimpleLookupLens:lookup_bw_infrared.png", false, 0.3f, 0.75f},
        {"Natural", "LSSimpleLookupLens:lookup_bw_natural.png", false, 0.3f, 0.75f},
    };
    // The table gives both the count and the order; any lens added or moved breaks this check.
    ASSERT_EQ(center_->numberOfLenses(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].title);
        // A null from the cast means the entry is not a lookup lens at all.
        auto lens = std::dynamic_pointer_cast<LSLookupLens>(center_->lensAtIndex(i));
        ASSERT_TRUE(lens);
        EXPECT_EQ(lens->title(), rows[i].title);
        EXPECT_EQ(lens->identifyString(), rows[i].identifier);
        EXPECT_EQ(lens->vignetteBeforeLookup(), rows[i].before);
        EXPECT_FLOAT_EQ(lens->vignetteStart(), rows[i].start);
        EXPECT_FLOAT_EQ(lens->vignetteEnd(), rows[i].end);
        // All three filter flags are off, yet the blur centre and radius still keep their defaults
        // of (0.5, 0.5) and 0.6.
        EXPECT_FALSE(lens->useCropFilter() || lens->useBlurFilter() || lens->useVignetteFilter());
        EXPECT_EQ(lens->getBlurCenterValue(), (graphics::Point{0.5f, 0.5f}));
        EXPECT_FLOAT_EQ(lens->getBlurRadiusValue(), 0.6f);
        // Every lens finds its own lookup among the shipped resources.
        EXPECT_TRUE(lens->lookupImage());
        // Only index 3, whose identifier has no class prefix, is the LSBrunetkaLens subclass.
        EXPECT_EQ(i == 3, lens->isKindOfClass("LSBrunetkaLens"));
    }
    // One past the end gives null rather than failing.
    EXPECT_EQ(center_->lensAtIndex(24), nullptr);
    // As a picker's data source: one column of all 24.
    EXPECT_EQ(center_->numberOfComponentsInPickerView(), 1);
    EXPECT_EQ(center_->pickerViewNumberOfRowsInComponent(0), 24);
    // Any component other than 0 has no rows.
    EXPECT_EQ(center_->pickerViewNumberOfRowsInComponent(1), 0);
    // The same objects on every call.
    EXPECT_EQ(center_->lensAtIndex(3), LSLensCenter::defaultCenter()->lensAtIndex(3));
    EXPECT_EQ(&center_->allLenses(), &LSLensCenter::defaultCenter()->allLenses());
}

// "Black & White", "High Contrast", "Infrared" and "Natural" close the catalogue as one family: every
// colour of each lookup is a grey.
TEST_F(LSLensCenterTest, TheLastFourLensesAreBlackAndWhite) {
    constexpr int kTolerance = 2;  // in 8-bit levels
    // Indices 20 to 23 are the last four entries of the table above.
    for (std::size_t i = 20; i < 24; ++i) {
        auto lens = std::dynamic_pointer_cast<LSLookupLens>(center_->lensAtIndex(i));
        ASSERT_TRUE(lens);
        SCOPED_TRACE(lens->title());
        const auto lookup = lens->lookupImage();
        ASSERT_TRUE(lookup);
        // Every lookup image is expected to be 512 pixels wide.
        ASSERT_EQ(lookup->pixelWidth(), 512);
        int worst = 0;
        for (int y = 0; y < lookup->pixelHeight(); ++y) {
            const uint8_t* p = lookup->pixels() + std::size_t(y) * lookup->bytesPerRow();
            // The pointer steps 4 bytes per pixel. worst keeps the largest difference between any
            // two of the first three channels; for a pixel of (10, 12, 11) that is 2, which still
            // passes.
            for (int x = 0; x < lookup->pixelWidth(); ++x, p += 4)
                worst =
                    std::max({worst, std::abs(p[0] - p[1]), std::abs(p[1] - p[2]), std::abs(p[0] - p[2])});
        }
        EXPECT_LE(worst, kTolerance);
    }
}

TEST_F(LSLensCenterTest, LookUpsByIdentifierClassAndNeighbour) {
    EXPECT_EQ(center_->lensForIdentifyString("brunetka"), center_->lensAtIndex(3));
    EXPECT_EQ(center_->lensForIdentifyString("LSSimpleLookupLens:lookup_bw_natural.png"),
              center_->lensAtIndex(23));
    // Matching is on the whole identifier: a prefix alone, an empty string and unknown files all
    // give null.
    for (const char* unknown : {"LSSimpleLookupLens:lookup_gone.png", "LSSimpleLookupLens", "", "ostrelle"}) {
        EXPECT_EQ(center_->lensForIdentifyString(unknown), nullptr) << unknown;
    }

    EXPECT_EQ(center_->lensForClass("LSBrunetkaLens"), center_->lensAtIndex(3));
    // Matching is by kind, not by exact class. Index 0 is an LSSimpleLookupLens, yet asking for
    // its base LSLookupLens returns it as the first match in order.
    EXPECT_EQ(center_->lensForClass("LSLookupLens"), center_->lensAtIndex(0));
    // No lens in the catalogue is of this class.
    EXPECT_EQ(center_->lensForClass("LSMirrorLens"), nullptr);

    const auto duplicateOfSpring = center_->lensAtIndex(6)->duplicate();
    // A duplicate is found at its prototype's index, so the match does not rest on object
    // identity.
    EXPECT_EQ(center_->indexForLens(*duplicateOfSpring), 6u);
    EXPECT_EQ(center_->indexForLens(*LSLookupLens::create()), LSLensCenter::kNotFound);
    // kNotFound is the largest 32-bit signed value.
    EXPECT_EQ(LSLensCenter::kNotFound, 2147483647u);

    // Both ends of the catalogue have no neighbour beyond them, and a lens outside the catalogue
    // has none at all.
    EXPECT_EQ(center_->prevLensOfLens(*center_->lensAtIndex(0)), nullptr);
    EXPECT_EQ(center_->nextLensOfLens(*center_->lensAtIndex(23)), nullptr);
    // The duplicate's neighbours are the prototypes around index 6.
    EXPECT_EQ(center_->prevLensOfLens(*duplicateOfSpring), center_->lensAtIndex(5));
    EXPECT_EQ(center_->nextLensOfLens(*duplicateOfSpring), center_->lensAtIndex(7));
    EXPECT_EQ(center_->nextLensOfLens(*LSLookupLens::create()), nullptr);
}

TEST_F(LSLensCenterTest, NewLensesAreTheCallersOwn) {
    // Unlike the prototypes, this lens is a new object, already configured and loaded.
    auto sepia = std::dynamic_pointer_cast<LSSimpleLookupLens>(
        center_->newLensForIdentifyString("LSSimpleLookupLens:lookup_f_sepia.png"));
    ASSERT_TRUE(sepia);
    EXPECT_NE(sepia, center_->lensAtIndex(15));
    EXPECT_EQ(sepia->title(), "Sepia");
    EXPECT_TRUE(sepia->vignetteBeforeLookup());
    EXPECT_TRUE(sepia->isLoaded());
    EXPECT_EQ(center_->newLensForIdentifyString("nothing"), nullptr);

    // Made by class: unconfigured.
    auto plain = center_->newLensAtIndex(0);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->className(), "LSSimpleLookupLens");
    EXPECT_EQ(plain->identifyString(), "");
    auto brunk = center_->newLensAtIndex(3);
    EXPECT_NE(brunk, center_->lensAtIndex(3));
    EXPECT_EQ(brunk->identifyString(), "brunetka");
    EXPECT_EQ(center_->newLensAtIndex(24), nullptr);
}

TEST_F(LSLensCenterTest, AnyLensClassIsMadeByItsName) {
    // NameOnlyLens is known to no code here: its own library registers it.
    for (const char* name :
         {"LSLens", "LSLookupLens", "LSSimpleLookupLens", "LSBrunetkaLens", "NameOnlyLens"}) {
        SCOPED_TRACE(name);
        // A static factory reached by class name. Each result reports that name, counts as an
        // LSLens, and keeps the class when duplicated.
        const auto lens = LSLensCenter::newLensForClass(name);
        ASSERT_TRUE(lens);
        EXPECT_EQ(lens->className(), name);
        EXPECT_TRUE(lens->isKindOfClass("LSLens"));
        EXPECT_EQ(lens->duplicate()->className(), name);
    }
    // The identifier of a lens made this way comes from its class alone.
    EXPECT_EQ(LSLensCenter::newLensForClass("NameOnlyLens")->identifyString(), "name-only");
    // Unknown, and known but no lens.
    for (const char* name : {"NoSuchLens", "FilterGroup", "View", ""}) {
        EXPECT_EQ(LSLensCenter::newLensForClass(name), nullptr) << name;
    }
}

// Each launch() builds a fresh Setting over the same defaults file, so it reads what earlier
// launches wrote, as a restarted app would.
class RecentLensTest : public LSLensCenterTest {
protected:
    std::shared_ptr<Setting> launch() const {
        return Setting::create(foundation::UserDefaults::create(folder_.file("defaults.json")));
    }
    const foundation::testing::TemporaryFolder folder_{"tn-recent-lens"};
};

TEST_F(RecentLensTest, RestoresTheLensChosenLastOrTheFirstLens) {
    // With nothing stored yet, the first lens is returned.
    EXPECT_EQ(center_->recentLens(*launch()), center_->lensAtIndex(0));

    // Stored through a duplicate, yet restored as the prototype itself.
    LSLensCenter::setRecentLens(*launch(), *center_->lensAtIndex(15)->duplicate());
    EXPECT_EQ(center_->recentLens(*launch()), center_->lensAtIndex(15));

    // An identifier from an older catalogue: the first lens, and the setting stays as it was.
    launch()->setRecentLensIdentifier(std::string("LSSimpleLookupLens:lookup_retired.png"));
    EXPECT_EQ(center_->recentLens(*launch()), center_->lensAtIndex(0));
    // Reading an unknown identifier falls back to the first lens without rewriting what was
    // stored.
    EXPECT_EQ(launch()->recentLensIdentifier(), "LSSimpleLookupLens:lookup_retired.png");

    // A lens without an identifier cannot be restored.
    LSLensCenter::setRecentLens(*launch(), *LSLookupLens::create());
    // Storing a lens without an identifier clears the stored value.
    EXPECT_EQ(launch()->recentLensIdentifier(), std::nullopt);
    EXPECT_EQ(center_->recentLens(*launch()), center_->lensAtIndex(0));
}

}  // namespace
