#include "platform/services/DialogPresenter.h"

#include <mutex>

namespace services {

namespace {
std::mutex gMutex;
std::shared_ptr<DialogPresenter> gPresenter;
}  // namespace

std::shared_ptr<DialogPresenter> DialogPresenter::current() {
    std::lock_guard lock(gMutex);
    return gPresenter;
}

void DialogPresenter::setCurrent(std::shared_ptr<DialogPresenter> presenter) {
    std::lock_guard lock(gMutex);
    gPresenter = std::move(presenter);
}

}  // namespace services
