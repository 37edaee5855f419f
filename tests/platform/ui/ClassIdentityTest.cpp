/*
 * Checks runtime class identity for dialog, heads-up and gesture recognizer objects: each object's
 * className, its answer from isKindOfClass for every name that appears in any case, and the chain
 * of bases the class registry reports, compared against one expected chain per object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/ClassRegistry.h"
#include "platform/ui/controllers/ActionSheet.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/ProgressHud.h"
#include "platform/ui/core/PanGestureRecognizer.h"
#include "platform/ui/core/PinchGestureRecognizer.h"
#include "platform/ui/core/TapGestureRecognizer.h"

namespace {

// Each object answers its own class name, is of its class and every base, and of no other class
// here; the class registry knows the same chain of bases.
TEST(ClassIdentityTest, ObjectsAnswerTheirClassAndTheirBasesOnly) {
    struct Case {
        std::shared_ptr<foundation::Object> object;
        // The front entry is the expected className; the rest are expected in the order the
        // registry walk below returns them.
        std::vector<std::string> chain;  // the class, then its bases
    };
    const std::vector<Case> cases = {
        {ui::ProgressHud::create(ui::View::create()), {"ProgressHud", "OverlayView", "View", "Responder"}},
        {ui::AlertView::create("Title", "Message"),
         {"AlertView", "DialogView", "OverlayView", "View", "Responder"}},
        {ui::ActionSheet::create("Title", {}, "Cancel", {}, {}),
         {"ActionSheet", "DialogView", "OverlayView", "View", "Responder"}},
        {ui::TapGestureRecognizer::create(), {"TapGestureRecognizer", "GestureRecognizer"}},
        {ui::PanGestureRecognizer::create(), {"PanGestureRecognizer", "GestureRecognizer"}},
        {ui::PinchGestureRecognizer::create(), {"PinchGestureRecognizer", "GestureRecognizer"}},
        {ui::RotationGestureRecognizer::create(), {"RotationGestureRecognizer", "GestureRecognizer"}},
    };
    // The union of all chains means each object is also asked about other cases' classes, so a tap
    // recognizer must answer false for "View" and "DialogView".
    std::set<std::string> everyName;
    for (const auto& c : cases) everyName.insert(c.chain.begin(), c.chain.end());

    for (const auto& c : cases) {
        SCOPED_TRACE(c.chain.front());
        EXPECT_EQ(c.object->className(), c.chain.front());
        for (const auto& name : everyName) {
            const bool inChain = std::find(c.chain.begin(), c.chain.end(), name) != c.chain.end();
            EXPECT_EQ(c.object->isKindOfClass(name), inChain) << name;
        }
        std::vector<std::string> registered;
        // The walk stops at "Object", which no expected chain lists, or at an empty name, which
        // keeps it from running on past an unregistered class.
        for (auto name = c.object->className(); name != "Object" && !name.empty();
             name = foundation::ClassRegistry::shared().baseName(name)) {
            registered.push_back(name);
        }
        // The registry must give exactly the same classes in the same order, from the class itself
        // down to "Responder" or "GestureRecognizer".
        EXPECT_EQ(registered, c.chain);
    }
}

}  // namespace
