/*
 * Checks that `InterfaceLoader` builds objects from JSON interface text. It covers properties,
 * subviews, recognizers, toolbar items, creation values such as a table style, and owner
 * connections: outlets, actions, delegates and control events. Owners take part through
 * `bindInterface`, naming outlets and actions on an `InterfaceBinder` for the loader to resolve;
 * `SampleMarkerView` shows an object made by the file doing the same. On failure the tests expect
 * an empty result and an error whose text names the fault: malformed or duplicate JSON, unknown
 * classes or connections, out-of-range numbers, texts and counts, and nesting that is too deep.
 * The fixture switches to a manual clock for each test and restores the system clock afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/TableView.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/interface/InterfaceLoader.h"
#include "platform/ui/testing/TestDriver.h"

namespace {

// A view with an outlet of its own; it checks in awakeFromNib that its connections are made.
class SampleMarkerView : public ui::View, public ui::InterfaceConnectable {
    TN_OBJECT(SampleMarkerView, ui::View);

public:
    static std::shared_ptr<SampleMarkerView> create(const graphics::Rect& frame = {}) {
        return std::shared_ptr<SampleMarkerView>(new SampleMarkerView(frame));
    }
    // Registers "delegate" as an outlet, so a connection whose source is this view can fill the
    // weak pointer.
    void bindInterface(ui::InterfaceBinder& binder) override { binder.outlet("delegate", delegate); }
    // Records whether the outlet was already filled when awoken, so the test can tell connections
    // are made before `awakeFromNib` runs.
    void awakeFromNib() override { delegateSetWhenAwoken = !delegate.expired(); }
    // Weak, so the view does not keep its owning controller alive.
    std::weak_ptr<ui::ViewController> delegate;
    bool delegateSetWhenAwoken = false;

private:
    explicit SampleMarkerView(const graphics::Rect& frame) : View(frame) {}
};

class SampleScreen : public ui::ViewController {
public:
    static std::shared_ptr<SampleScreen> create() {
        return std::shared_ptr<SampleScreen>(new SampleScreen());
    }
    void bindInterface(ui::InterfaceBinder& binder) override {
        // Calls the base first so the controller's own outlets stay bound alongside these.
        ViewController::bindInterface(binder);
        binder.outlet("label", label);
        binder.outlet("goButton", goButton);
        // Records the sender's tag, so the test can see which control fired the action.
        binder.action("goTouched", [this](ui::Control& sender) { touchedBy.push_back(sender.tag()); });
        binder.gestureAction("doubleTapped", [this](ui::GestureRecognizer&) { ++doubleTaps; });
    }
    std::shared_ptr<ui::Label> label;
    std::shared_ptr<ui::Button> goButton;
    std::vector<int> touchedBy;
    int doubleTaps = 0;

private:
    SampleScreen() : ViewController("SampleScreen") {}
};

class InterfaceLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { foundation::testing::useManualClock(); }
    void TearDown() override { foundation::testing::useSystemClock(); }
};

TEST_F(InterfaceLoaderTest, AScreenLoadsWithItsOutletsActionsAndProperties) {
    auto screen = SampleScreen::create();
    auto window = ui::Window::create(graphics::Rect::make(0, 0, 320, 480));
    window->makeKeyAndVisible();
    // Setting the root controller loads the screen's view, which fills the outlets asserted below.
    window->setRootViewController(screen);

    ASSERT_TRUE(screen->label);
    EXPECT_EQ(screen->label->text(), "Hello");
    EXPECT_EQ(screen->label->textAlignment(), ui::TextAlignment::Center);
    EXPECT_TRUE(screen->label->font().bold);
    EXPECT_EQ(screen->label->autoresizingMask(), ui::FlexibleWidth | ui::FlexibleBottomMargin);
    EXPECT_EQ(screen->label->accessibilityIdentifier(), "label");  // the owner's outlet name
    ASSERT_TRUE(screen->goButton);
    EXPECT_EQ(screen->goButton->buttonType(), ui::ButtonType::RoundedRect);
    EXPECT_EQ(screen->goButton->titleForState(ui::ControlStateSelected), "Stop");
    EXPECT_EQ(screen->goButton->superview(), screen->view());
    EXPECT_EQ(screen->view()->viewController(), screen);
    EXPECT_EQ(screen->view()->backgroundColor(), (graphics::Color{16 / 255.f, 32 / 255.f, 48 / 255.f, 1}));
    EXPECT_EQ(screen->view()->gestureRecognizers().size(), 1u);

    // The marker is the third subview of the view with tag 0. `dynamic_pointer_cast` gives null if
    // the file made some other class there.
    auto marker = std::dynamic_pointer_cast<SampleMarkerView>(screen->view()->viewWithTag(0)->subviews()[2]);
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->isHidden());
    EXPECT_EQ(marker->delegate.lock(), screen);
    EXPECT_TRUE(marker->delegateSetWhenAwoken);

    auto driver = ui::TestDriver::create(window);
    // The driver finds the button by its outlet name, which becomes its accessibility identifier
    // as with the label above.
    EXPECT_TRUE(driver->tap("goButton"));
    // 29001 is the tag the loaded button carries.
    EXPECT_EQ(screen->touchedBy, std::vector<int>{29001});
}

TEST_F(InterfaceLoaderTest, FaultyFilesFailWithAnErrorThatNamesTheFault) {
    const std::string view = R"({"id": "v", "class": "View"})";
    struct Case {
        std::string document;
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {"{ not json", "malformed"},
        {R"({"objects": [{"class": "NoSuchView"}]})", "NoSuchView"},
        {R"({"objects": [{"class": "View", "properties": {"alpha": "high"}}]})", "alpha"},
        {R"({"objects": [{"class": "View", "properties": {"colour": "#fff"}}]})", "colour"},
        {R"({"objects": [{"class": "View", "frame": [1, 2]}]})", "frame"},
        {R"({"objects": [)" + view +
             R"(], "connections": [{"outlet": "nothing", "source": "owner", "destination": "v"}]})",
         "nothing"},
        {R"({"objects": [)" + view +
             R"(], "connections": [{"outlet": "view", "source": "owner", "destination": "w"}]})",
         "\"w\""},
        {R"({"objects": [{"id": "b", "class": "Button"}], "connections": [{"action": "fly", "source": "b", "target": "owner"}]})",
         "fly"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        foundation::ErrorPtr error;
        // A fresh owner for each case, so one failed load cannot leave state behind for the next.
        auto owner = ui::ViewController::create();
        const auto objects = ui::InterfaceLoader::loadString(c.document, owner, &error);
        EXPECT_TRUE(objects.empty());
        ASSERT_TRUE(error);
        EXPECT_NE(error->localizedDescription().find(c.mentions), std::string::npos)
            << error->localizedDescription();
        // A failed load must leave the owner without a view.
        EXPECT_FALSE(owner->isViewLoaded());
    }
    foundation::ErrorPtr error;
    // A name with no interface file also fails with an error.
    EXPECT_TRUE(ui::InterfaceLoader::loadNamed("NoSuchScreen", nullptr, &error).empty());
    ASSERT_TRUE(error);
}

// A number its property's type cannot hold fails the load with the key and the object named, rather than
// being converted to whatever the machine makes of it; the ends of each type still load.
TEST_F(InterfaceLoaderTest, NumbersOutOfRangeFailWithAnErrorThatNamesTheKey) {
    // `loads` says whether the value is inside the range of the key's type; the rest must fail
    // naming the key.
    struct Case {
        const char* className;
        const char* key;
        const char* value;
        bool loads;
    };
    // The `tag` cases pin the accepted range: 2147483647 and -2147483648.5 load, 2147483649-sized
    // values past either end do not. 4294967296 is 2^32, and -1e39 lies beyond the largest float.
    const Case cases[] = {
        {"View", "tag", "1e20", false},
        {"View", "tag", "-2147483649", false},
        {"View", "tag", "2147483647", true},
        {"View", "tag", "-2147483648.5", true},
        {"Label", "numberOfLines", "-1e300", false},
        {"TapGestureRecognizer", "numberOfTapsRequired", "1e20", false},
        {"TapGestureRecognizer", "numberOfTouchesRequired", "3e9", false},
        {"PanGestureRecognizer", "maximumNumberOfTouches", "-1", false},
        {"BarButtonItem", "tag", "1e10", false},
        {"PageControl", "numberOfPages", "1e19", false},
        {"PageControl", "currentPage", "-1e19", false},
        {"SegmentedControl", "selectedSegmentIndex", "4294967296", false},
        {"View", "alpha", "1e300", false},
        {"View", "alpha", "1", true},
        {"Slider", "value", "-1e39", false},
    };
    for (const auto& c : cases) {
        // Wraps one property in a one-object file whose id "it" appears in the expected message.
        const std::string document = std::string(R"({"objects": [{"id": "it", "class": ")") + c.className +
                                     R"(", "properties": {")" + c.key + R"(": )" + c.value + "}}]}";
        SCOPED_TRACE(document);
        foundation::ErrorPtr error;
        const auto objects = ui::InterfaceLoader::loadString(document, nullptr, &error);
        if (c.loads) {
            // On success the error stays null. The streamed description is only built when the
            // expectation fails.
            EXPECT_FALSE(error) << error->localizedDescription();
            EXPECT_EQ(objects.size(), 1u);
            continue;
        }
        EXPECT_TRUE(objects.empty());
        ASSERT_TRUE(error);
        EXPECT_NE(
            error->localizedDescription().find("\"" + std::string(c.key) + "\" of \"it\" is out of range"),
            std::string::npos)
            << error->localizedDescription();
    }

    // Numbers inside a frame, a colour or a font are held to the same range.
    for (const char* entry :
         {R"("frame": [0, 0, 1e39, 10])", R"("properties": {"backgroundColor": [1, 1e300, 0]})",
          R"("properties": {"font": {"size": 1e40}})"}) {
        const std::string document =
            std::string(R"({"objects": [{"id": "it", "class": "Label", )") + entry + "}]}";
        SCOPED_TRACE(document);
        foundation::ErrorPtr error;
        EXPECT_TRUE(ui::InterfaceLoader::loadString(document, nullptr, &error).empty());
        ASSERT_TRUE(error);
        EXPECT_NE(error->localizedDescription().find("is out of range"), std::string::npos)
            << error->localizedDescription();
    }
}

// An edited interface file is outside input: a value that no screen could draw (a border that crashed
// the rasteriser, a corner that took gigabytes, a billion page dots, a label of megabytes) fails the load
// with an error that names the key and the fault, before any object holds it; so do a number too large
// for a double, a member of the wrong type and a key given twice, which a plain parse lets through or
// reports without saying where.
TEST_F(InterfaceLoaderTest, ValuesNoScreenCanDrawFailWithTheKeyNamed) {
    // One byte over the 10000-byte text limit.
    const std::string tooLong(10'001, 'x');
    std::string manySegments = "\"s\"";
    // 1 plus 1000 more gives 1001 segments, one over the 1000 allowed.
    for (int i = 0; i < 1000; ++i) manySegments += ", \"s\"";
    struct Case {
        const char* what;
        std::string object;  // the members of the one object, after its "id"
        std::string message;
    };
    // Each message is matched as a substring, so a case may pin the whole text or only its start.
    const Case cases[] = {
        {"border wider than a screen", R"("class": "View", "properties": {"borderWidth": 1e7})",
         R"("borderWidth" of "it" is out of range: 1e+07 is not from 0 to 10000)"},
        {"border at the end of a float", R"("class": "View", "properties": {"borderWidth": 3.4e38})",
         R"("borderWidth" of "it" is out of range: 3.4e+38)"},
        {"corner at the end of a float", R"("class": "View", "properties": {"cornerRadius": 3.4e38})",
         R"("cornerRadius" of "it" is out of range: 3.4e+38)"},
        {"negative corner", R"("class": "View", "properties": {"cornerRadius": -1})",
         R"("cornerRadius" of "it" is out of range: -1 is not from 0 to 10000)"},
        {"frame longer than a hundred screens", R"("class": "View", "frame": [0, 0, 1e7, 10])",
         R"("frame" of "it" is out of range: 1e+07 is not from -1e+06 to 1e+06)"},
        {"alpha above one", R"("class": "View", "properties": {"alpha": 1.5})",
         R"("alpha" of "it" is out of range: 1.5 is not from 0 to 1)"},
        {"colour component above one", R"("class": "View", "properties": {"backgroundColor": [1, 2, 0]})",
         R"("backgroundColor" of "it" is out of range: 2 is not from 0 to 1)"},
        {"a billion page dots", R"("class": "PageControl", "properties": {"numberOfPages": 2147483647})",
         R"("numberOfPages" of "it" is out of range: 2.14748e+09 is not from 0 to 1000)"},
        {"label of too many bytes", R"("class": "Label", "properties": {"text": ")" + tooLong + "\"}",
         R"("text" of "it" is out of range: a text of 10001 bytes is longer than 10000)"},
        {"button title per state too long",
         R"("class": "Button", "properties": {"title": {"normal": ")" + tooLong + "\"}}",
         R"("title" of "it" is out of range: a text of 10001 bytes)"},
        {"font larger than a screen", R"("class": "Label", "properties": {"font": {"size": 1e4}})",
         R"("font" of "it" is out of range: 10000 is not from 1 to 1000)"},
        {"slider value beyond its span", R"("class": "Slider", "properties": {"minimumValue": -1e7})",
         R"("minimumValue" of "it" is out of range)"},
        {"segments, a creation value",
         R"("class": "SegmentedControl", "properties": {"segments": [)" + manySegments + "]}",
         R"("segments" of "it" is out of range: 1001 entries are more than 1000)"},
        {"bold that is no boolean",
         R"("class": "Label", "properties": {"font": {"size": 12, "bold": "yes"}})",
         R"("font" of "it" has a "bold" that is not true or false)"},
        {"number beyond a double", R"("class": "View", "properties": {"alpha": 1e309})",
         R"(malformed interface file: objects[0].properties.alpha: number overflow parsing '1e309')"},
        {"negative number beyond a double", R"("class": "View", "frame": [0, 0, -1e309, 1])",
         R"(objects[0].frame[2]: number overflow parsing '-1e309')"},
        {"key given twice", R"("class": "View", "properties": {"alpha": 0, "hidden": true, "alpha": 1})",
         R"(the key "alpha" appears twice in objects[0].properties)"},
        {"member given twice", R"("class": "View", "class": "Label")",
         R"(the key "class" appears twice in objects[0])"},
        {"recognizer that is no name", R"("class": "View", "gestureRecognizers": [5])",
         R"("gestureRecognizers" of "it" are not all names)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        foundation::ErrorPtr error;
        const auto objects = ui::InterfaceLoader::loadString(
            R"({"objects": [{"id": "it", )" + c.object + "}]}", nullptr, &error);
        EXPECT_TRUE(objects.empty());
        // Without an error there is nothing to match. The case is marked failed and the null error
        // is never dereferenced.
        if (!error) {
            ADD_FAILURE() << "loaded";
            continue;
        }
        EXPECT_NE(error->localizedDescription().find(c.message), std::string::npos)
            << error->localizedDescription();
    }

    // The ends of each range still load.
    const std::string fitting = R"({"objects": [
      {"class": "View", "frame": [-10000, 0, 10000, 10000], "properties": {"borderWidth": 10000, "alpha": 1}},
      {"class": "PageControl", "properties": {"numberOfPages": 1000, "currentPage": 1000}},
      {"class": "SegmentedControl", "properties": {"selectedSegmentIndex": -1}},
      {"class": "Label", "properties": {"text": ")" +
                                std::string(10'000, 'x') + R"(", "font": {"size": 1000, "bold": false}}}]})";
    foundation::ErrorPtr error;
    // Every value in `fitting` sits at the end of its range: a text of exactly 10000 bytes, 1000
    // pages, font size 1000 and a 10000-point frame and border. All four objects must load.
    EXPECT_EQ(ui::InterfaceLoader::loadString(fitting, nullptr, &error).size(), 4u);
    EXPECT_FALSE(error) << error->localizedDescription();

    // A file read from disk is named too, so the edited one is found.
    const foundation::testing::TemporaryFolder folder;
    const std::string path = folder.file("InfoViewController.json");
    // The temporary stream is flushed and closed at the end of this statement, before `loadFile`
    // reads the path.
    std::ofstream(path)
        << R"({"objects": [{"id": "view", "class": "View", "properties": {"borderWidth": 1e7}}]})";
    EXPECT_TRUE(ui::InterfaceLoader::loadFile(path, nullptr, &error).empty());
    ASSERT_TRUE(error);
    // `rfind` from position 0 only matches a prefix, so this checks the message starts with the
    // file's path.
    EXPECT_EQ(error->localizedDescription().rfind(path + ": \"borderWidth\" of \"view\" is out of range", 0),
              0u)
        << error->localizedDescription();
}

// Loading recurses once per level; a file nested thousands of levels deep must fail, not overflow the stack.
TEST_F(InterfaceLoaderTest, FilesNestedTooDeepAreRefusedWithTheirDepth) {
    // `nested(n)` gives one top-level view with n levels in all: `nested(1)` is a single view, and
    // each extra level wraps it in another view's `subviews`.
    const auto nested = [](int levels) {
        std::string document = R"({"objects": [)";
        for (int i = 1; i < levels; ++i) document += R"({"class": "View", "subviews": [)";
        document += R"({"class": "View"})";
        for (int i = 1; i < levels; ++i) document += "]}";
        return document + "]}";
    };
    foundation::ErrorPtr error;
    // A hundred levels is accepted as one top-level object.
    EXPECT_EQ(ui::InterfaceLoader::loadString(nested(100), nullptr, &error).size(), 1u);
    EXPECT_FALSE(error);
    // One level past the limit and a depth deep enough to exhaust a recursive loader both fail
    // with an error naming the depth given.
    for (int levels : {101, 5000}) {
        EXPECT_TRUE(ui::InterfaceLoader::loadString(nested(levels), nullptr, &error).empty());
        ASSERT_TRUE(error);
        EXPECT_NE(error->localizedDescription().find(std::to_string(levels) + " levels"), std::string::npos)
            << error->localizedDescription();
    }
}

TEST_F(InterfaceLoaderTest, FilesMakeEveryToolkitClassByName) {
    const char* const names[] = {"View",
                                 "Control",
                                 "Label",
                                 "ImageView",
                                 "Button",
                                 "ActivityIndicatorView",
                                 "Toolbar",
                                 "NavigationBar",
                                 "Slider",
                                 "Switch",
                                 "PageControl",
                                 "SegmentedControl",
                                 "ScrollView",
                                 "TableView",
                                 "GridView",
                                 "BarButtonItem",
                                 "TapGestureRecognizer",
                                 "PanGestureRecognizer",
                                 "PinchGestureRecognizer",
                                 "RotationGestureRecognizer"};
    // Each name is loaded alone as a one-object file with no owner.
    for (const std::string name : names) {
        SCOPED_TRACE(name);
        foundation::ErrorPtr error;
        const auto objects = ui::InterfaceLoader::loadString(R"({"objects": [{"class": ")" + name + R"("}]})",
                                                             nullptr, &error);
        ASSERT_FALSE(error) << error->localizedDescription();
        ASSERT_EQ(objects.size(), 1u);
        const auto& o = objects[0];
        // The loader fills one of three slots depending on what it made. Whichever is set must
        // report the requested class name.
        const std::shared_ptr<foundation::Object> made =
            o.responder    ? std::shared_ptr<foundation::Object>(o.responder)
            : o.recognizer ? std::shared_ptr<foundation::Object>(o.recognizer)
                           : o.barButtonItem;
        ASSERT_TRUE(made);
        EXPECT_EQ(made->className(), name);
    }

    // Classes that exist but are no interface objects, or need arguments to be made.
    for (const char* name : {"Layer", "Responder", "DialogView"}) {
        foundation::ErrorPtr error;
        EXPECT_TRUE(ui::InterfaceLoader::loadString(
                        std::string(R"({"objects": [{"class": ")") + name + R"("}]})", nullptr, &error)
                        .empty());
        ASSERT_TRUE(error) << name;
        EXPECT_NE(error->localizedDescription().find("cannot be made"), std::string::npos) << name;
    }
}

TEST_F(InterfaceLoaderTest, CreationValuesReachObjectsMadeByName) {
    const std::string document = R"({"objects": [
      {"class": "TableView", "properties": {"style": "grouped"}},
      {"class": "SegmentedControl", "properties": {"segments": ["a", "b", "c"], "selectedSegmentIndex": 1}},
      {"class": "Toolbar", "items": [
        {"class": "BarButtonItem", "properties": {"systemItem": "Done"}},
        {"class": "BarButtonItem", "properties": {"style": "bordered", "title": "Edit"}}]}]})";
    foundation::ErrorPtr error;
    const auto objects = ui::InterfaceLoader::loadString(document, nullptr, &error);
    ASSERT_FALSE(error) << error->localizedDescription();
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].as<ui::TableView>()->style(), ui::TableViewStyle::Grouped);
    auto segments = objects[1].as<ui::SegmentedControl>();
    EXPECT_EQ(segments->numberOfSegments(), 3);
    EXPECT_EQ(segments->selectedSegmentIndex(), 1);
    // With no frame in the file, the three segments give the control a 210 by 44 frame.
    EXPECT_EQ(segments->frame().size, (graphics::Size{210, 44}));
    const auto& items = objects[2].as<ui::Toolbar>()->items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->systemItem(), ui::BarButtonSystemItem::Done);
    // A "Done" system item also takes the Done style, without a style in the file.
    EXPECT_EQ(items[0]->style(), ui::BarButtonItemStyle::Done);
    EXPECT_EQ(items[1]->title(), "Edit");
    EXPECT_EQ(items[1]->style(), ui::BarButtonItemStyle::Bordered);

    // An unknown system item name fails the load.
    EXPECT_TRUE(ui::InterfaceLoader::loadString(
                    R"({"objects": [{"class": "BarButtonItem", "properties": {"systemItem": "teleport"}}]})",
                    nullptr, &error)
                    .empty());
    ASSERT_TRUE(error);
}

// An owner that is also a scroll view's delegate, as a screen with a zooming picture is.
class ScrollingScreen : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    static std::shared_ptr<ScrollingScreen> create() {
        return std::shared_ptr<ScrollingScreen>(new ScrollingScreen());
    }
    void bindInterface(ui::InterfaceBinder& binder) override {
        ViewController::bindInterface(binder);
        binder.outlet("slider", slider);
        binder.action("valueChanged", [this](ui::Control&) { ++changes; });
    }
    std::shared_ptr<ui::Slider> slider;
    int changes = 0;

private:
    // An empty name, so the view comes only from the document this test passes to `loadString`.
    ScrollingScreen() : ViewController({}) {}
};

TEST_F(InterfaceLoaderTest, ToolkitDelegatesAndControlEventsConnect) {
    const std::string document = R"({
      "objects": [{"id": "root", "class": "View", "subviews": [
        {"id": "scroll", "class": "ScrollView", "properties": {"pagingEnabled": true}},
        {"id": "slider", "class": "Slider", "properties": {"minimumValue": -1, "maximumValue": 1, "value": 0.5}}]}],
      "connections": [
        {"outlet": "view", "source": "owner", "destination": "root"},
        {"outlet": "slider", "source": "owner", "destination": "slider"},
        {"outlet": "delegate", "source": "scroll", "destination": "owner"},
        {"action": "valueChanged", "source": "slider", "target": "owner", "event": "valueChanged"}]})";
    auto screen = ScrollingScreen::create();
    foundation::ErrorPtr error;
    // The screen is the owner, so the "owner" source and target in the connections resolve to it.
    auto objects = ui::InterfaceLoader::loadString(document, screen, &error);
    ASSERT_FALSE(error) << error->localizedDescription();
    ASSERT_EQ(objects.size(), 1u);
    // The scroll view is the first subview of "root", which the "view" outlet made the screen's
    // view.
    auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(screen->view()->subviews()[0]);
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->delegate(), screen);
    EXPECT_TRUE(scroll->isPagingEnabled());
    ASSERT_TRUE(screen->slider);
    EXPECT_FLOAT_EQ(screen->slider->value(), 0.5f);
    EXPECT_FLOAT_EQ(screen->slider->minimumValue(), -1);
    // Sends the value-changed event by hand. The "event" member of the connection bound the action
    // to it, so it fires once.
    screen->slider->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_EQ(screen->changes, 1);
}

}  // namespace
