#pragma once

#include <memory>

class LensesViewController;
class LSLens;

// The screen that presents the lens picker; told on the main thread.
class LensesViewControllerDelegate {
public:
    virtual ~LensesViewControllerDelegate() = default;
    // The lens in use on the presenter's screen, whose page the picker opens at.
    virtual std::shared_ptr<LSLens> lensesViewControllerSelectedLens(LensesViewController& picker) = 0;
    // The user chose `lens`, a catalogue prototype; the presenter takes the picker down.
    virtual void lensesViewController(LensesViewController& picker, const std::shared_ptr<LSLens>& lens) = 0;
    virtual void lensesViewControllerDidCanceled(LensesViewController& picker) = 0;
};
