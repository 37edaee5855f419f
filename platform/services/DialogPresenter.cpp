/*
 * Holds the process-wide dialog presenter behind a mutex. The toolkit's presenter is created on
 * first use, and installing nullptr replaces it with a new toolkit presenter.
 */
#include "platform/services/DialogPresenter.h"

#include <mutex>

#include "platform/services/UiDialogPresenter.h"

namespace services {

namespace {
std::mutex gMutex;
std::shared_ptr<DialogPresenter> gPresenter;
// Kept apart from the pointer so that the default is created only once, and not again when an
// installed presenter is read back.
bool gInstalled = false;
}  // namespace

std::shared_ptr<DialogPresenter> DialogPresenter::current() {
    std::lock_guard lock(gMutex);
    if (!gInstalled) {
        gPresenter = UiDialogPresenter::create();
        gInstalled = true;
    }
    return gPresenter;
}

void DialogPresenter::setCurrent(std::shared_ptr<DialogPresenter> presenter) {
    std::lock_guard lock(gMutex);
    gPresenter = presenter ? std::move(presenter) : UiDialogPresenter::create();
    gInstalled = true;
}

}  // namespace services
