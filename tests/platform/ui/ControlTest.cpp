/*
 * Drives buttons, sliders, switches, segmented and page controls and toolbars through simulated
 * touches from the UiTest fixture's window and driver, and checks the control events, states and
 * layout that result. record attaches one action per event type, each appending a readable name to
 * events, so a single assertion can compare the exact sequence of events a gesture sends. Values
 * set from code are checked to send no events, while touches do. The last test measures titles
 * with the Pango text measurer and clears it at the end, so later tests do not measure with it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/host/PangoTextMeasurer.h"

namespace ui {
namespace {

using graphics::Point;
using graphics::Rect;
using testing::UiTest;

class ControlTest : public UiTest {
protected:
    // Records every event of a control by name.
    void record(Control& c) {
        // Each pair maps one control event bit to the name that appears in events.
        const std::vector<std::pair<uint32_t, std::string>> names = {
            {ControlEventTouchDown, "down"},
            {ControlEventTouchDragInside, "drag inside"},
            {ControlEventTouchDragOutside, "drag outside"},
            {ControlEventTouchDragEnter, "enter"},
            {ControlEventTouchDragExit, "exit"},
            {ControlEventTouchUpInside, "up inside"},
            {ControlEventTouchUpOutside, "up outside"},
            {ControlEventTouchCancel, "cancel"},
            {ControlEventValueChanged, "changed"}};
        for (const auto& [event, name] : names) {
            // The init-capture copies the name into the lambda, so each action keeps its own
            // string after the loop ends.
            c.addAction([this, name = name](Control&) { events.push_back(name); }, event);
        }
    }
    std::vector<std::string> events;
};

TEST_F(ControlTest, ButtonSendsTouchEventsAndHighlightsWhileTheFingerIsNear) {
    // The frame spans x 100 to 200 and y 100 to 140, so a touch at (150, 120) lands inside it.
    auto button = Button::create(ButtonType::Custom, Rect::make(100, 100, 100, 40));
    window->addSubview(button);
    record(*button);

    driver->touchDown({150, 120});
    EXPECT_TRUE(button->isHighlighted());
    // y 150 is 10 points below the bottom edge at 140, yet this move still reports "drag inside".
    driver->touchMove({150, 150});  // outside the bounds, within the slop
    driver->touchMove({150, 300});  // far away
    EXPECT_FALSE(button->isHighlighted());
    driver->touchMove({150, 125});
    driver->touchUp({150, 125});
    // On each move the drag event comes before the matching exit or enter, so leaving gives "drag
    // outside" then "exit", and returning gives "drag inside" then "enter".
    EXPECT_EQ(events, (std::vector<std::string>{"down", "drag inside", "drag outside", "exit", "drag inside",
                                                "enter", "up inside"}));

    events.clear();
    driver->touchDown({150, 120});
    // (400, 400) is well outside the button, so the lift reports "up outside" as its last event.
    driver->touchMove({400, 400});
    driver->touchUp({400, 400});
    EXPECT_EQ(events.back(), "up outside");

    events.clear();
    button->setEnabled(false);
    driver->tapAt({150, 120});
    // A disabled button takes the whole tap without sending any event, not even "down".
    EXPECT_TRUE(events.empty());

    // Switched off while the finger is down: lifting it fires nothing.
    button->setEnabled(true);
    driver->touchDown({150, 120});
    button->setEnabled(false);
    driver->touchUp({150, 120});
    // Besides no "up inside", no "cancel" is sent either, and the highlight is cleared when the
    // button is disabled mid-touch.
    EXPECT_EQ(events, (std::vector<std::string>{"down"}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ControlTest, ButtonLooksUpEachStateAndFallsBackToNormal) {
    auto normal = graphics::Image::create(10, 10, graphics::PixelFormat::RGBA);
    auto pressed = graphics::Image::create(12, 12, graphics::PixelFormat::RGBA);
    auto button = Button::create(ButtonType::Custom, Rect::make(0, 0, 100, 40));
    button->setBackgroundImage(normal, ControlStateNormal);
    button->setBackgroundImage(pressed, ControlStateHighlighted);
    button->setBackgroundImage(pressed, ControlStateSelected);
    button->setTitle("Take", ControlStateNormal);
    button->setTitle("Stop", ControlStateSelected);

    struct Case {
        bool highlighted, selected, enabled;
        graphics::ImagePtr background;
        std::string title;
    };
    // With both flags set, the title is "Stop" from the selected entry because no highlighted
    // title exists; a disabled button with no disabled image or title falls back to the normal
    // ones.
    for (const auto& c : std::vector<Case>{{false, false, true, normal, "Take"},
                                           {true, false, true, pressed, "Take"},
                                           {false, true, true, pressed, "Stop"},
                                           {true, true, true, pressed, "Stop"},
                                           {false, false, false, normal, "Take"}}) {
        button->setEnabled(c.enabled);
        button->setHighlighted(c.highlighted);
        button->setSelected(c.selected);
        EXPECT_EQ(button->currentBackgroundImage(), c.background);
        EXPECT_EQ(button->currentTitle(), c.title);
        // The title label follows the current title on every state change, not only the value
        // currentTitle returns.
        EXPECT_EQ(button->titleLabel()->text(), c.title);
    }
}

TEST_F(ControlTest, ActionsOfAGoneTargetAreSkipped) {
    auto button = Button::create(ButtonType::Custom, Rect::make(0, 0, 100, 40));
    window->addSubview(button);
    int calls = 0;
    auto target = std::make_shared<int>(0);
    // The target is given as a shared pointer; once that object is gone its action is skipped, so
    // the second tap below leaves calls at 1.
    button->addTarget(
        target, [&](Control&) { ++calls; }, ControlEventTouchUpInside);
    driver->tapAt({50, 20});
    target.reset();
    driver->tapAt({50, 20});
    EXPECT_EQ(calls, 1);

    button->addAction([&](Control&) { ++calls; }, ControlEventTouchUpInside);
    // Removing with a null target also drops actions added without a target, so the third tap
    // counts nothing.
    button->removeTarget(nullptr, ControlEventTouchUpInside);
    driver->tapAt({50, 20});
    EXPECT_EQ(calls, 1);
}

TEST_F(ControlTest, SliderFollowsTheThumbAndReportsChanges) {
    // 223 points wide minus the 23-point thumb leaves 200 points of travel for a value range of
    // 1.75 (0.25 to 2).
    auto slider = Slider::create(Rect::make(10, 100, 223, 23));  // 200 points of travel for a 23-point thumb
    slider->setMinimumValue(0.25f);
    slider->setMaximumValue(2);
    slider->setValue(0.25f);
    window->addSubview(slider);
    record(*slider);

    // A touch away from the thumb does not move it.
    driver->tapAt({200, 111});
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "changed"), 0);

    // The thumb's centre is half its 23-point width, 11.5 points, in from the slider's left edge
    // while the value is at the minimum.
    const Point thumb{slider->frameInWindow().minX() + 11.5f, 111};
    // 100 points is half of the 200 points of travel, giving 0.25 + 0.875 = 1.125, and each of the
    // 4 drag steps sends one "changed".
    driver->drag(thumb, {thumb.x + 100, 111}, 4);
    EXPECT_NEAR(slider->value(), 0.25f + 1.75f * 0.5f, 1e-4);
    EXPECT_EQ(std::count(events.begin(), events.end(), "changed"), 4);
    // Far past the end it stops at the maximum.
    driver->drag({thumb.x + 100, 111}, {400, 111}, 2);
    EXPECT_FLOAT_EQ(slider->value(), 2);

    // Not continuous: one change when the finger lifts.
    events.clear();
    slider->setContinuous(false);
    // The thumb's centre is converted into window coordinates because the driver's points are in
    // that space.
    const float x = slider->convertPointToView({slider->thumbRect().midX(), 0}, nullptr).x;
    driver->drag({x, 111}, {x - 150, 111}, 5);
    EXPECT_EQ(std::count(events.begin(), events.end(), "changed"), 1);
    // Setting from code clamps and sends nothing.
    events.clear();
    slider->setValue(7);
    EXPECT_FLOAT_EQ(slider->value(), 2);
    EXPECT_TRUE(events.empty());
}

TEST_F(ControlTest, SwitchSegmentsAndPagesChangeOnTouchOnly) {
    auto toggle = Switch::create();
    toggle->setFrame(Rect::make(10, 10, 79, 27));
    auto segments = SegmentedControl::create({"Disabled", "2 secs", "4 secs"}, Rect::make(10, 50, 210, 30));
    auto pages = PageControl::create(Rect::make(10, 100, 300, 36));
    pages->setNumberOfPages(3);
    for (auto v : std::vector<ViewPtr>{toggle, segments, pages}) window->addSubview(v);
    int toggled = 0, segmentChanges = 0, pageChanges = 0;
    toggle->addAction([&](Control&) { ++toggled; }, ControlEventValueChanged);
    segments->addAction([&](Control&) { ++segmentChanges; }, ControlEventValueChanged);
    pages->addAction([&](Control&) { ++pageChanges; }, ControlEventValueChanged);

    toggle->setOn(true);
    EXPECT_EQ(toggled, 0);
    // Only the touch flips the switch and counts: setOn above left toggled at 0.
    driver->tap(*toggle);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(toggled, 1);

    segments->setSelectedSegmentIndex(0);
    // The driver finds the segment by its title and answers whether it found something to tap.
    ASSERT_TRUE(driver->tap("4 secs"));
    EXPECT_EQ(segments->selectedSegmentIndex(), 2);
    ASSERT_TRUE(driver->tap("4 secs"));  // already selected: no event
    EXPECT_EQ(segmentChanges, 1);
    segments->setEnabledForSegmentAtIndex(false, 1);
    // A disabled segment ignores the tap, so the selection stays on index 2.
    driver->tap("2 secs");
    EXPECT_EQ(segments->selectedSegmentIndex(), 2);

    // The page control spans x 10 to 310 with its centre at 160, so x 300 is in its right half; y
    // 118 lies inside 100 to 136.
    driver->tapAt({300, 118});  // right half: next page
    driver->tapAt({300, 118});
    driver->tapAt({300, 118});  // already on the last page
    EXPECT_EQ(pages->currentPage(), 2);
    driver->tapAt({20, 118});
    EXPECT_EQ(pages->currentPage(), 1);
    // Three changes: 0 to 1, 1 to 2, then back to 1; the tap on the last page changed nothing and
    // sent nothing.
    EXPECT_EQ(pageChanges, 3);
}

TEST_F(ControlTest, ToolbarLaysOutItemsAndRunsTheirActions) {
    auto toolbar = Toolbar::create(Rect::make(0, 0, 320, 44));
    window->addSubview(toolbar);
    std::vector<std::string> touched;
    auto camera = BarButtonItem::createWithSystemItem(BarButtonSystemItem::Camera,
                                                      [&](BarButtonItem&) { touched.push_back("camera"); });
    auto title = BarButtonItem::createWithTitle("Album", BarButtonItemStyle::Plain);
    auto edit = BarButtonItem::createWithSystemItem(BarButtonSystemItem::Edit,
                                                    [&](BarButtonItem&) { touched.push_back("edit"); });
    // The tag set on the item is expected on its button view as well, as checked below.
    edit->setTag(4401);
    // Each call makes a new flexible space, so the two spaces are separate items.
    auto flex = [] { return BarButtonItem::createWithSystemItem(BarButtonSystemItem::FlexibleSpace); };
    toolbar->setItems({camera, flex(), title, flex(), edit});
    // Pumping lets the toolbar lay out its items before their frames are read.
    driver->pump();

    ASSERT_TRUE(camera->view() && title->view() && edit->view());
    // The first item starts and the last ends exactly kEdgeMargin in from the bar's edges.
    EXPECT_EQ(camera->view()->frame().minX(), Toolbar::kEdgeMargin);
    EXPECT_EQ(edit->view()->frame().maxX(), 320 - Toolbar::kEdgeMargin);
    // Equal flexible spaces put the title in the middle.
    EXPECT_NEAR(title->view()->frame().midX() - camera->view()->frame().maxX(),
                edit->view()->frame().minX() - title->view()->frame().midX(), 0.01);
    EXPECT_EQ(edit->view()->tag(), 4401);

    // System items are found by their shown titles, "Camera" and "Edit".
    ASSERT_TRUE(driver->tap("Camera"));
    ASSERT_TRUE(driver->tap("Edit"));
    edit->setEnabled(false);
    // The disabled item's button is tapped directly and must not run the action, so touched keeps
    // two entries.
    driver->tap(*edit->view());
    EXPECT_EQ(touched, (std::vector<std::string>{"camera", "edit"}));

    // Replacing the items replaces their buttons; a changed title shows at once.
    title->setTitle("2 Photos");
    // The retitled item's button shows the new text without another setItems call.
    EXPECT_EQ(driver->textOf("2 Photos"), "2 Photos");
    toolbar->setItems({title});
    EXPECT_FALSE(driver->isVisible("Camera"));
}

// Five titled items between flexible spaces, as the viewer's toolbar holds them: at every width the
// window can take they lie side by side inside the bar, all titles in one size, and where there is room
// in their natural size. Short of room the bar shrinks the titles together down to its smallest size;
// titles that do not fit even then keep that size, and each shows as much of itself as its cut-down item
// holds: a title that shrank further on its own would stand out among the others.
TEST_F(ControlTest, ToolbarFitsItsItemsAtEveryWidthTheWindowTakes) {
    PangoTextMeasurer::install();
    struct Case {
        const char* what;
        std::vector<std::string> titles;
        float floorBelow;  // at narrower widths the titles reach the smallest size and some are cut
    };
    // floorBelow 0 means the short titles never need cutting; 480 means the long titles reach the
    // smallest size and are cut at 240 and 320 but not at 480 or 768.
    const Case cases[] = {
        {"the viewer's titles", {"Share", "Open In", "Instagram", "Save", "Trash"}, 0},
        {"titles too long for a narrow bar",
         {"Share with Everyone", "Open In Another Application", "Post to Instagram", "Save to Photos",
          "Move to the Trash"},
         480},
    };
    for (const auto& c : cases) {
        for (const float width : {240.0f, 320.0f, 480.0f, 768.0f}) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(width));
            std::vector<std::shared_ptr<BarButtonItem>> items;
            for (const auto& title : c.titles) {
                if (!items.empty())
                    items.push_back(BarButtonItem::createWithSystemItem(BarButtonSystemItem::FlexibleSpace));
                // "Save" becomes the system Save item, every other title a bordered titled item,
                // with a flexible space between each pair.
                items.push_back(title == "Save"
                                    ? BarButtonItem::createWithSystemItem(BarButtonSystemItem::Save)
                                    : BarButtonItem::createWithTitle(title, BarButtonItemStyle::Bordered));
            }
            auto toolbar = Toolbar::create(Rect::make(0, 0, width, 44));
            toolbar->setItems(items);
            // Layout is forced now, since these frames are read right away without pumping a run
            // loop.
            toolbar->layoutIfNeeded();
            float right = 0;
            std::optional<float> firstSize;
            int cut = 0;
            for (const auto& item : items) {
                if (item->isSpace()) continue;
                auto button = std::dynamic_pointer_cast<Button>(item->view());
                ASSERT_TRUE(button);
                button->layoutIfNeeded();
                const Rect frame = button->frame();
                const auto& label = button->titleLabel();
                SCOPED_TRACE(label->text());
                // right holds the previous button's maxX, so each button must start at or after
                // it, with 0.01 allowed for rounding.
                EXPECT_GE(frame.minX(), right - 0.01f) << "apart from the item before";
                EXPECT_LE(frame.maxX(), width);
                right = frame.maxX();
                EXPECT_GE(label->frame().minX(), 0);
                EXPECT_LE(label->frame().maxX(), frame.width() + 0.01f);
                const Font font = label->effectiveFont();
                // The first titled button's size becomes the one every later title must match.
                if (!firstSize) firstSize = font.pointSize;
                EXPECT_EQ(font.pointSize, *firstSize) << "in the size of the first title";
                EXPECT_GE(font.pointSize, Toolbar::kSmallestFontSize);
                // With the short titles and 480 or more points there is room, so each keeps its
                // natural size of 12.
                if (width >= 480 && c.floorBelow == 0) {
                    EXPECT_EQ(font.pointSize, 12);
                }
                // A title counts as cut when its measured width in its effective font exceeds its
                // label's width, and that may happen only at the smallest size.
                if (TextMeasurer::current()->sizeOfText(label->text(), font).width >
                    label->frame().width() + 0.01f) {
                    ++cut;
                    EXPECT_EQ(font.pointSize, Toolbar::kSmallestFontSize) << "cut before the smallest size";
                }
            }
            // Below floorBelow the shared size must be the smallest and at least one title cut; at
            // any other width none may be.
            if (width < c.floorBelow) {
                EXPECT_EQ(firstSize, Toolbar::kSmallestFontSize);
                EXPECT_GT(cut, 0) << "some title shows cut";
            } else {
                EXPECT_EQ(cut, 0) << "every title shows whole";
            }
        }
    }
    // This clears the measurer installed above so later tests do not measure with it.
    TextMeasurer::setCurrent(nullptr);
}

}  // namespace
}  // namespace ui
