// The interface's own pictures never wait for a photo's decode.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/foundation/testing/TestSupport.h"
#include "platform/graphics/DecodeMemoryBudget.h"
#include "platform/ui/core/ImageNamed.h"
#include "tests/platform/graphics/HeldDecode.h"

namespace ui {
namespace {

// A photo decode holds all of the shared decode budget, and a worst case that lets nothing start beside it.
// An icon loaded meanwhile off the main thread, as the lens picker and the album load theirs, decodes at
// once: the wait ends when it is loaded or when it waits on the budget, and then the photo lets it go.
TEST(ImageNamed, AnIconLoadedOffTheMainThreadDoesNotWaitForAPhotoDecodeHoldingTheBudget) {
    graphics::DecodeMemoryBudget& budget = graphics::DecodeMemoryBudget::shared();
    graphics::testing::HeldDecode photo(budget, budget.capacity(), budget.ceiling());
    ASSERT_TRUE(foundation::testing::pumpMainQueueUntil([&] { return photo.started(); }));

    std::atomic<bool> done = false;
    graphics::ImagePtr icon;
    std::thread loader([&] {
        icon = imageNamed("btn_crop.png");
        done = true;
    });
    EXPECT_TRUE(foundation::testing::pumpMainQueueUntil([&] { return done || budget.waitingDecodes() > 0; }));
    EXPECT_TRUE(done) << "the icon waits for the photo's decode";
    photo.finish();
    loader.join();
    EXPECT_TRUE(icon);
}

}  // namespace
}  // namespace ui
