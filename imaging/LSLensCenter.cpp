/*
 * Keeps a catalogue of lens prototypes, built from a table in display order and held through
 * processWide(), and answers lookups over it by index, identifier, class and neighbour. The
 * prototypes are shared objects, so the new-lens methods hand out fresh lenses instead, made by
 * class name or by duplicating a prototype. The recent lens is stored in the settings by
 * identifier and falls back to the first entry.
 */
#include "imaging/LSLensCenter.h"

#include <string>

#include "app/Setting.h"
#include "imaging/LSBrunetkaLens.h"
#include "imaging/LSSimpleLookupLens.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/ProcessWide.h"

namespace {

// One catalogue row: the lens's title, its lookup image and how its vignette is set up.
struct Entry {
    const char* title;
    const char* imageName;  // nullptr: the Brunk lens, which brings its own
    // Whether the entry sets its vignette; the lookup lens's defaults (after, 0.3, 0.75) otherwise.
    bool setsVignette;
    // Whether the vignette comes before the lookup; read only when setsVignette or
    // setsPlacementOnly is set.
    bool before;
    // Vignette start and end, used only when setsVignette is set; rows that do not set them repeat
    // the defaults.
    float start, end;
    // Set on a row that places the vignette but keeps the default start and end.
    bool setsPlacementOnly = false;
};

// In display order.
const Entry kEntries[] = {
    {"Polaroid", "lookup_ttt_polaroid.png", true, true, 0.35f, 0.8f},
    {"Breeze", "lookup_vintage_breeze.png", false, false, 0.3f, 0.75f},
    {"Saturn", "lookup_saturn-rings-9-2.png", true, true, 0.2f, 0.9f},
    {"Brunk", nullptr, false, false, 0.3f, 0.75f},
    {"Purple", "lookup_saturn-rings-9-1.png", true, true, 0.1f, 1.2f},
    {"Dark Green", "lookup_90p-EffectVividColors-GreenBoost.png", false, false, 0.3f, 0.75f},
    {"Spring", "lookup_90p-NuvelSessions-Spring.png", true, true, 0.4f, 0.9f},
    {"Winter", "lookup_90p-NuvelSeasons-Winter.png", true, true, 0.2f, 1.2f},
    {"Morning", "lookup_90p-NuvelMorning.png", false, false, 0.3f, 0.75f},
    {"#15", "lookup_saturn-rings-15.png", false, false, 0.3f, 0.75f},
    {"#22", "lookup_saturn-rings-22.png", false, true, 0.3f, 0.75f, true},
    {"#23", "lookup_saturn-rings-23.png", false, false, 0.3f, 0.75f},
    {"Dark Yellow", "lookup_Marlowind-brown_yellow.png", true, false, 0.45f, 0.9f},
    {"Brown", "lookup_90p-CameraYashicaMat124.png", true, false, 0.2f, 0.7f},
    {"Deep Yellow", "lookup_f_deepyellow.png", true, true, 0.2f, 0.9f},
    {"Sepia", "lookup_f_sepia.png", true, true, 0.4f, 0.8f},
    {"Cool", "lookup_f_cool.png", true, true, 0.2f, 0.9f},
    {"#S2", "lookup_slave_02.png", true, false, 0.4f, 0.9f},
    {"Underwater", "lookup_f_underwater.png", true, true, 0.2f, 0.8f},
    {"Emerald", "lookup_f_emerald.png", true, true, 0.2f, 0.9f},
    {"Black & White", "lookup_jj-20.png", false, false, 0.3f, 0.75f},
    {"High Contrast", "lookup_bw_blue.png", false, false, 0.3f, 0.75f},
    {"Infrared", "lookup_bw_infrared.png", false, false, 0.3f, 0.75f},
    {"Natural", "lookup_bw_natural.png", false, false, 0.3f, 0.75f},
};

std::shared_ptr<LSLens> makePrototype(const Entry& entry) {
    if (!entry.imageName) return LSBrunetkaLens::create();
    // The block captures the row by reference; kEntries has static storage, so the reference stays
    // valid.
    return LSSimpleLookupLens::createWithImageNameInitialBlock(entry.imageName, [&entry](const auto& lens) {
        lens->setTitle(entry.title);
        // Placement is set for either kind of row, start and end only for a full vignette row. For
        // example, "#22" moves the vignette before the lookup and keeps 0.3 and 0.75.
        if (entry.setsVignette || entry.setsPlacementOnly) lens->setVignetteBeforeLookup(entry.before);
        if (entry.setsVignette) {
            lens->setVignetteStart(entry.start);
            lens->setVignetteEnd(entry.end);
        }
    });
}

}  // namespace

std::shared_ptr<LSLensCenter> LSLensCenter::defaultCenter() {
    // Hands out the center kept through processWide(); this lambda is the only place one is made.
    return foundation::processWide([] { return std::shared_ptr<LSLensCenter>(new LSLensCenter()); });
}

const std::vector<std::shared_ptr<LSLens>>& LSLensCenter::allLenses() const {
    return foundation::processWide([] {
        std::vector<std::shared_ptr<LSLens>> lenses;
        // One prototype per row, in table order, so an index here is a row of kEntries; the row
        // without an image makes a Brunk lens.
        for (const auto& entry : kEntries) lenses.push_back(makePrototype(entry));
        return lenses;
    });
}

std::shared_ptr<LSLens> LSLensCenter::lensAtIndex(std::size_t index) const {
    const auto& lenses = allLenses();
    // An index past the end, including the one after the last lens, answers nullptr.
    return index < lenses.size() ? lenses[index] : nullptr;
}

std::shared_ptr<LSLens> LSLensCenter::lensForIdentifyString(std::string_view identifier) const {
    // An empty identifier matches nothing, even though lenses without an identifier report an
    // empty one.
    if (identifier.empty()) return nullptr;
    for (const auto& lens : allLenses()) {
        if (lens->identifyString() == identifier) return lens;
    }
    return nullptr;
}

std::size_t LSLensCenter::indexForLens(const LSLens& lens) const {
    const auto& lenses = allLenses();
    for (std::size_t i = 0; i < lenses.size(); ++i) {
        // The first match wins. When either lens lacks an identifier, the match is the first
        // prototype whose class this lens is of or derives from.
        if (lens.isEqualToLens(*lenses[i])) return i;
    }
    return kNotFound;
}

std::shared_ptr<LSLens> LSLensCenter::prevLensOfLens(const LSLens& lens) const {
    const auto index = indexForLens(lens);
    // There is none before the first lens or for a lens that is not in the catalogue.
    return index == kNotFound || index == 0 ? nullptr : lensAtIndex(index - 1);
}

std::shared_ptr<LSLens> LSLensCenter::nextLensOfLens(const LSLens& lens) const {
    const auto index = indexForLens(lens);
    // After the last lens, lensAtIndex() answers nullptr.
    return index == kNotFound ? nullptr : lensAtIndex(index + 1);
}

std::shared_ptr<LSLens> LSLensCenter::lensForClass(std::string_view className) const {
    for (const auto& lens : allLenses()) {
        // Answers the first prototype of that class or of a subclass of it.
        if (lens->isKindOfClass(className)) return lens;
    }
    return nullptr;
}

std::shared_ptr<LSLens> LSLensCenter::newLensForClass(std::string_view className) {
    return foundation::ClassRegistry::shared().make<LSLens>(className);
}

std::shared_ptr<LSLens> LSLensCenter::newLensAtIndex(std::size_t index) const {
    auto prototype = lensAtIndex(index);
    // Only the prototype's class name is used, and nothing set on the prototype is passed on;
    // newLensForIdentifyString() duplicates the prototype instead.
    return prototype ? newLensForClass(prototype->className()) : nullptr;
}

std::shared_ptr<LSLens> LSLensCenter::newLensForIdentifyString(std::string_view identifier) const {
    auto prototype = lensForIdentifyString(identifier);
    // duplicate() copies the rotation and the value, and may load the prototype to read the value.
    return prototype ? prototype->duplicate() : nullptr;
}

std::shared_ptr<LSLens> LSLensCenter::recentLens(const Setting& setting) const {
    // A missing identifier, or one that names no catalogue lens, falls back to the first lens.
    if (const auto identifier = setting.recentLensIdentifier()) {
        if (auto lens = lensForIdentifyString(*identifier)) return lens;
    }
    return lensAtIndex(0);
}

void LSLensCenter::setRecentLens(Setting& setting, const LSLens& lens) {
    const auto identifier = lens.identifyString();
    // A lens without an identifier clears the stored one rather than saving an empty string.
    setting.setRecentLensIdentifier(identifier.empty() ? std::nullopt
                                                       : std::optional<std::string>(identifier));
}

void LSLensCenter::releasePreviews() const {
    // Each prototype's preview is cleaned and its chain unloaded; releasePreview() requires the
    // main thread.
    for (const auto& lens : allLenses()) lens->releasePreview();
}
