#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "imaging/LSLens.h"

class Setting;

// The catalogue of the lenses the user chooses from: one prototype per lens, in display order,
// made all at once on first use and kept for the life of the process. The lens picker renders
// the prototypes themselves; the camera screen works on duplicates. The list is made once, under a
// once-flag, and read from any thread; the prototypes' previews belong to the main thread.
class LSLensCenter {
public:
    // The index look-ups answer when there is no such lens.
    static constexpr std::size_t kNotFound = 2147483647;

    static std::shared_ptr<LSLensCenter> defaultCenter();

    const std::vector<std::shared_ptr<LSLens>>& allLenses() const;
    std::size_t numberOfLenses() const { return allLenses().size(); }
    // nullptr past the end.
    std::shared_ptr<LSLens> lensAtIndex(std::size_t index) const;
    // The first prototype carrying this identifier; nullptr for none (and for an empty one).
    std::shared_ptr<LSLens> lensForIdentifyString(std::string_view identifier) const;
    // The first index whose prototype `lens` counts as equal to (`lens` asks); kNotFound otherwise.
    std::size_t indexForLens(const LSLens& lens) const;
    std::shared_ptr<LSLens> prevLensOfLens(const LSLens& lens) const;
    std::shared_ptr<LSLens> nextLensOfLens(const LSLens& lens) const;
    // The first prototype of the named class or a subclass of it.
    std::shared_ptr<LSLens> lensForClass(std::string_view className) const;

    // New lenses the caller owns. A lens made by class is unconfigured (a simple lookup lens has no
    // image); any lens class made without arguments is made by its name, nullptr for the others
    // and for names that are not lenses.
    static std::shared_ptr<LSLens> newLensForClass(std::string_view className);
    std::shared_ptr<LSLens> newLensAtIndex(std::size_t index) const;
    // A duplicate of the prototype with that identifier (loaded, with its look); nullptr for none.
    std::shared_ptr<LSLens> newLensForIdentifyString(std::string_view identifier) const;

    // As a picker's data source: one column, one row per prototype.
    int numberOfComponentsInPickerView() const { return 1; }
    int pickerViewNumberOfRowsInComponent(int component) const {
        return component == 0 ? int(numberOfLenses()) : 0;
    }

    // The prototype of the lens chosen last, or the first lens when none was chosen or the stored
    // identifier names no lens any more (the setting itself is left as it is).
    std::shared_ptr<LSLens> recentLens(const Setting& setting) const;
    // Stores the lens's identifier; a lens without one clears the setting.
    static void setRecentLens(Setting& setting, const LSLens& lens);

    // Lets go of every prototype's preview and unloads the prototypes. A preview and its lens keep
    // each other alive, and the prototypes live as long as the process, so the lens picker calls
    // this when it is released or every preview it showed would stay; main thread.
    void releasePreviews() const;

private:
    LSLensCenter() = default;
};
