#pragma once

#include <memory>

class LensesView;
class LSLens;

// What the lens picker's grid tells the screen that holds it.
class LensesViewDelegate {
public:
    virtual ~LensesViewDelegate() = default;
    // The user tapped the preview of `lens`; main thread.
    virtual void lensesView(LensesView& view, const std::shared_ptr<LSLens>& lens) = 0;
    // `loaded` of `total` previews are built; sent from the thread that builds them.
    virtual void lensesView(LensesView& view, unsigned loaded, unsigned total) = 0;
};
