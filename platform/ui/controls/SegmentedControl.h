/*
 * Declares a row of equally wide segments, each shown by a title label and holding an enabled
 * flag, with at most one selected index. Titles take their font and colour from per-state tables
 * that fall back to the normal state. Touch tracking on Control drives selection, and layout gives
 * each label its segment's rectangle.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/core/Font.h"

namespace ui {

// Raw values as the platform's.
enum class SegmentedControlStyle { Plain = 0, Bordered = 1, Bar = 2, Bezeled = 3 };

// A row of equal segments, each with a title or an image; at most one is selected. A touch that
// ends on a segment selects it and sends value-changed (momentary controls do not keep it).
class SegmentedControl : public Control {
    TN_OBJECT(SegmentedControl, Control);

public:
    // Index meaning no segment, used both for the selection and for a hit test that misses.
    static constexpr int kNoSegment = -1;

    static std::shared_ptr<SegmentedControl> create(const std::vector<std::string>& titles = {},
                                                    const graphics::Rect& frame = {});

    int numberOfSegments() const { return static_cast<int>(segments_.size()); }
    void insertSegmentWithTitle(const std::string& title, int index);
    void insertSegmentWithImage(graphics::ImagePtr image, int index);
    void removeAllSegments();
    std::string titleForSegmentAtIndex(int index) const;
    void setTitle(const std::string& title, int index);
    graphics::ImagePtr imageForSegmentAtIndex(int index) const;
    void setEnabledForSegmentAtIndex(bool enabled, int index);
    bool isEnabledForSegmentAtIndex(int index) const;

    int selectedSegmentIndex() const { return selected_; }
    // From code no event is sent.
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool m) { momentary_ = m; }
    SegmentedControlStyle segmentedControlStyle() const { return style_; }
    void setSegmentedControlStyle(SegmentedControlStyle s);
    const graphics::Color& tintColor() const { return tintColor_; }
    void setTintColor(const graphics::Color& c);
    // Title look per control state (normal, selected...).
    void setTitleFont(const Font& font, uint32_t state);
    Font titleFontForState(uint32_t state) const;
    void setTitleColor(const graphics::Color& color, uint32_t state);

    graphics::Rect rectForSegmentAtIndex(int index) const;
    int segmentIndexAtPoint(graphics::Point p) const;

    void layoutSubviews() override;
    void draw(graphics::DrawingContext& context) override;

protected:
    explicit SegmentedControl(const graphics::Rect& frame);
    bool beginTracking(const Touch& touch, const Event& event) override;
    void endTracking(const Touch* touch, const Event* event) override;

private:
    // Each segment owns its label, which is also a subview of the control.
    struct Segment {
        std::string title;
        graphics::ImagePtr image;
        bool enabled = true;
        std::shared_ptr<Label> label;
    };
    void insert(Segment segment, int index);
    void refreshLabels();

    std::vector<Segment> segments_;
    // kNoSegment, or an index below numberOfSegments.
    int selected_ = kNoSegment;
    // Segment under the finger between beginTracking and endTracking; kNoSegment otherwise.
    int pressed_ = kNoSegment;
    bool momentary_ = false;
    SegmentedControlStyle style_ = SegmentedControlStyle::Plain;
    graphics::Color tintColor_ = graphics::Color::rgba(0.5f, 0.5f, 0.5f);
    // Keyed by control state; the constructor fills the normal entry, which other states fall back
    // to.
    std::map<uint32_t, Font> titleFonts_;
    std::map<uint32_t, graphics::Color> titleColors_;
};

using SegmentedControlPtr = std::shared_ptr<SegmentedControl>;

}  // namespace ui
