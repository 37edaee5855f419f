#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/foundation/testing/TestSupport.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/host/Renderer.h"
#include "platform/ui/interface/InterfaceLimits.h"
#include "platform/ui/interface/InterfaceLoader.h"

namespace {

std::string number(double n) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", n);
    return text;
}

// Where each limited key goes in a file: the class that takes it, and the object's members around one
// number of its value.
struct Carrier {
    const char* className;
    std::function<std::string(const std::string& n)> members;
};

Carrier property(const char* className, const char* key, const char* before = "", const char* after = "") {
    return {className, [=](const std::string& n) {
                return std::string(R"("properties": {")") + key + R"(": )" + before + n + after + "}";
            }};
}

Carrier colour(const char* className, const char* key) {
    return property(className, key, "[0, 0, ", ", 1]");
}

const std::map<std::string, Carrier>& carriers() {
    static const std::map<std::string, Carrier> all = {
        {"frame", {"View", [](const std::string& n) { return R"("frame": [)" + n + ", " + n + ", 0, 0]"; }}},
        {"cornerRadius", property("View", "cornerRadius")},
        {"borderWidth", property("View", "borderWidth")},
        {"width", property("BarButtonItem", "width")},
        {"rowHeight", property("TableView", "rowHeight")},
        {"contentSize", property("ScrollView", "contentSize", "[0, ", "]")},
        {"alpha", property("View", "alpha")},
        {"backgroundColor", colour("View", "backgroundColor")},
        {"borderColor", colour("View", "borderColor")},
        {"textColor", colour("Label", "textColor")},
        {"shadowColor", colour("Label", "shadowColor")},
        {"titleColor", colour("Button", "titleColor")},
        {"onTintColor", colour("Switch", "onTintColor")},
        {"font", property("Label", "font", R"({"size": )", "}")},
        {"minimumFontSize", property("Label", "minimumFontSize")},
        {"numberOfLines", property("Label", "numberOfLines")},
        {"numberOfPages", property("PageControl", "numberOfPages")},
        {"currentPage", property("PageControl", "currentPage")},
        {"segments", property("SegmentedControl", "segments", "[", "]")},
        {"selectedSegmentIndex", property("SegmentedControl", "selectedSegmentIndex")},
        {"numberOfTapsRequired", property("TapGestureRecognizer", "numberOfTapsRequired")},
        {"numberOfTouchesRequired", property("TapGestureRecognizer", "numberOfTouchesRequired")},
        {"minimumNumberOfTouches", property("PanGestureRecognizer", "minimumNumberOfTouches")},
        {"maximumNumberOfTouches", property("PanGestureRecognizer", "maximumNumberOfTouches")},
        {"minimumValue", property("Slider", "minimumValue")},
        {"maximumValue", property("Slider", "maximumValue")},
        {"value", property("Slider", "value")},
    };
    return all;
}

class InterfaceLimitsTest : public ::testing::Test {
protected:
    void SetUp() override { foundation::testing::useManualClock(); }
    void TearDown() override { foundation::testing::useSystemClock(); }
};

}  // namespace

// Every key that has a limit of its own, each end of its range: a file that gives the end loads, one that
// goes just past it fails naming the key. A key must be known here to be in the table, and the reverse: a
// range that goes missing lets its key through at any size, and one added without a carrier here fails
// until it gets one.
TEST_F(InterfaceLimitsTest, EachKeyTakesTheEndsOfItsRangeAndRefusesJustPastThem) {
    std::set<std::string> limited;
    for (const auto& [key, limit] : ui::interfaceLimits()) {
        SCOPED_TRACE(std::string(key));
        limited.insert(std::string(key));
        const auto carrier = carriers().find(std::string(key));
        if (carrier == carriers().end()) {
            ADD_FAILURE() << "no carrier for a limited key: say which class takes it";
            continue;
        }
        const auto document = [&](double n) {
            return std::string(R"({"objects": [{"id": "it", "class": ")") + carrier->second.className +
                   "\", " + carrier->second.members(number(n)) + "}]}";
        };
        for (const double end : {limit.minimum, limit.maximum}) {
            const double past = end + (end == limit.minimum ? -1 : 1) * std::max(1e-3, std::fabs(end) * 1e-6);
            foundation::ErrorPtr error;
            SCOPED_TRACE(document(end));
            EXPECT_EQ(ui::InterfaceLoader::loadString(document(end), nullptr, &error).size(), 1u);
            EXPECT_FALSE(error) << error->localizedDescription();
            SCOPED_TRACE(document(past));
            EXPECT_TRUE(ui::InterfaceLoader::loadString(document(past), nullptr, &error).empty());
            ASSERT_TRUE(error);
            EXPECT_NE(
                error->localizedDescription().find("\"" + std::string(key) + "\" of \"it\" is out of range"),
                std::string::npos)
                << error->localizedDescription();
        }
    }
    for (const auto& [key, carrier] : carriers())
        EXPECT_TRUE(limited.count(key)) << key << " has no limit of its own";
}

// A scroll view a hundred screens long, its last view at the far end of the content: both come from the
// file, since the content and the frames in it have one bound, and scrolled to the end it shows there.
TEST_F(InterfaceLimitsTest, ALongScrollViewIsLaidOutFromAFileToTheEndOfItsContent) {
    foundation::ErrorPtr error;
    const auto objects = ui::InterfaceLoader::loadString(R"({"objects": [
      {"id": "scroller", "class": "ScrollView", "frame": [0, 0, 40, 40],
       "properties": {"contentSize": [40, 1000000], "backgroundColor": [1, 1, 1, 1]},
       "subviews": [
         {"id": "last", "class": "View", "frame": [0, 999980, 40, 20],
          "properties": {"backgroundColor": [0, 0, 1, 1]}}]}]})",
                                                         nullptr, &error);
    ASSERT_FALSE(error) << error->localizedDescription();
    ASSERT_EQ(objects.size(), 1u);
    auto scroller = std::dynamic_pointer_cast<ui::ScrollView>(objects[0].responder);
    ASSERT_TRUE(scroller);
    EXPECT_EQ(scroller->contentSize(), (graphics::Size{40, 1'000'000}));
    ASSERT_EQ(scroller->subviews().size(), 1u);
    EXPECT_EQ(scroller->subviews()[0]->frame(), graphics::Rect::make(0, 999'980, 40, 20));

    scroller->setContentOffset({0, 1'000'000 - 40});
    const auto image = ui::Renderer::create()->render(*scroller, 2);
    ASSERT_TRUE(image);
    const auto pixel = [&](int x, int y) {
        const uint8_t* p = image->pixels() + size_t(y) * image->bytesPerRow() + size_t(x) * 4;
        return std::array<int, 3>{p[2], p[1], p[0]};
    };
    EXPECT_EQ(pixel(40, 10), (std::array<int, 3>{255, 255, 255})) << "the content above the last view";
    EXPECT_EQ(pixel(40, 70), (std::array<int, 3>{0, 0, 255})) << "the last view";
}
