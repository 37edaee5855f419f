/*
 * Draws, with cairo, the default look of sliders, switches, segmented controls, page controls,
 * activity indicators, toolbars and navigation bars, plus the plate of a rounded-rect button.
 * paint picks the drawer by dynamic_cast in a fixed order and uses the first match. Images pass
 * through prepare, and a null result means the painter draws shapes instead. The helpers work on
 * the context's current cairo path: roundedRect only adds a sub-path, and the caller fills or
 * strokes it afterwards.
 */
#include "platform/ui/controls/ControlPainter.h"

#include <cairo.h>

#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/host/Renderer.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/controls/Toolbar.h"

namespace ui {

using graphics::Color;
using graphics::DrawingContext;
using graphics::Rect;

namespace {

void roundedRect(cairo_t* cr, const Rect& r, double radius) {
    // The radius is capped at half the shorter side. A 30×10 rect asked for radius 8 gets 5, which
    // makes a pill.
    radius = std::min({radius, double(r.width()) / 2, double(r.height()) / 2});
    cairo_new_sub_path(cr);
    // The four corner arcs run from the top-right corner round to the top-left, each arc a quarter
    // turn.
    cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

void paintBar(cairo_t* cr, const Rect& b, BarStyle style, const Color& tint) {
    // Any style other than Default uses grey. BlackTranslucent gets alpha 0.75 and other styles
    // alpha 1, and the bottom shares the top's alpha.
    const bool black = style != BarStyle::Default;
    const Color top = black ? Color::gray(0.16f, style == BarStyle::BlackTranslucent ? 0.75f : 1)
                            : Color::rgba(tint.red * 1.15f, tint.green * 1.15f, tint.blue * 1.15f);
    const Color bottom = black ? Color::gray(0.03f, top.alpha) : Color::rgba(tint.red * 0.8f, tint.green * 0.8f,
                                                                            tint.blue * 0.8f);
    // The gradient is vertical, from the bar's top edge to its bottom edge.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, b.minY(), 0, b.maxY());
    cairo_pattern_add_color_stop_rgba(g, 0, top.red, top.green, top.blue, top.alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.red, bottom.green, bottom.blue, bottom.alpha);
    cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // cairo_set_source holds its own reference to the pattern, so the pattern can be released once
    // the fill is done.
    cairo_pattern_destroy(g);
}

void paintSlider(const Slider& slider, DrawingContext& context, const ControlPainter::Prepare& prepare) {
    cairo_t* cr = context.cairoContext();
    const uint32_t state = slider.state();
    const Rect track = slider.trackRect();
    const Rect thumb = slider.thumbRect();
    // Left of the thumb's centre shows the minimum track, and right of it shows the maximum track.
    const float split = thumb.midX();
    const auto minimum = slider.minimumTrackImageForState(state);
    const auto maximum = slider.maximumTrackImageForState(state);
    const Rect left = Rect::make(track.minX(), track.minY(), split - track.minX(), track.height());
    const Rect right = Rect::make(split, track.minY(), track.maxX() - split, track.height());
    // Both images are stretched over the whole track, and the maximum image is clipped to the
    // right part. The two therefore meet under the thumb's centre, and without a maximum image the
    // whole track shows the minimum image.
    if (const auto* image = prepare(minimum.image)) {
        Renderer::drawStretchable(context, *image, minimum.capInsets, track);
        context.saveGState();
        context.clipToRect(right);
        if (const auto* other = prepare(maximum.image))
            Renderer::drawStretchable(context, *other, maximum.capInsets, track);
        context.restoreGState();
    } else {
        // Each half is its own rounded rect with radius half the track height. A 4-point track
        // gives radius 2.
        roundedRect(cr, left, track.height() / 2);
        setColor(cr, Color::rgba(0.2f, 0.5f, 0.95f));
        cairo_fill(cr);
        roundedRect(cr, right, track.height() / 2);
        setColor(cr, Color::gray(0.75f));
        cairo_fill(cr);
    }
    if (const auto* image = prepare(slider.thumbImageForState(state))) {
        context.drawImage(*image, thumb);
    } else {
        // The radius sits 0.5 inside half the thumb size so that the 1-point stroke stays within
        // the thumb rect. A 28×28 thumb gets radius 13.5.
        cairo_arc(cr, thumb.midX(), thumb.midY(), std::min(thumb.width(), thumb.height()) / 2 - 0.5, 0, 2 * M_PI);
        setColor(cr, Color::whiteColor());
        // fill_preserve keeps the circle path so that the same path can then be stroked.
        cairo_fill_preserve(cr);
        setColor(cr, Color::gray(0.6f));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
}

void paintSwitch(const Switch& control, cairo_t* cr) {
    const Rect b = control.bounds();
    // The plate has the natural size, is centred vertically and aligned to the left. Its width is
    // capped by the bounds, and its height is not.
    const Rect plate = Rect::make(b.minX(), b.midY() - Switch::kNaturalSize.height / 2,
                                  std::min(b.width(), Switch::kNaturalSize.width), Switch::kNaturalSize.height);
    roundedRect(cr, plate.insetBy(0.5f, 0.5f), plate.height() / 2);
    setColor(cr, control.isOn() ? control.onTintColor() : Color::gray(0.93f));
    cairo_fill_preserve(cr);
    setColor(cr, Color::gray(0.7f));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The knob is 1.5 points smaller in radius than the plate's half height. It sits at the right
    // end when on and at the left end when off.
    const double r = plate.height() / 2 - 1.5;
    const double x = control.isOn() ? plate.maxX() - 1.5 - r : plate.minX() + 1.5 + r;
    cairo_arc(cr, x, plate.midY(), r, 0, 2 * M_PI);
    setColor(cr, Color::whiteColor());
    cairo_fill_preserve(cr);
    setColor(cr, Color::gray(0.6f));
    cairo_stroke(cr);
}

void paintSegments(const SegmentedControl& control, cairo_t* cr) {
    const Rect b = control.bounds();
    const Color tint = control.tintColor();
    // The outline is inset by half a point so the 1-point stroke lands on whole pixels.
    roundedRect(cr, b.insetBy(0.5f, 0.5f), 5);
    setColor(cr, Color::gray(0.97f));
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // The clip keeps the selected fill inside the rounded corners, and cairo_restore removes the
    // clip again.
    cairo_clip_preserve(cr);
    for (int i = 0; i < control.numberOfSegments(); ++i) {
        const Rect r = control.rectForSegmentAtIndex(i);
        if (i == control.selectedSegmentIndex()) {
            cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
            setColor(cr, tint);
            cairo_fill(cr);
        }
        // Each segment after the first gets a separator at its left edge, drawn over the full
        // height of the control.
        if (i > 0) {
            cairo_move_to(cr, r.minX(), b.minY());
            cairo_line_to(cr, r.minX(), b.maxY());
            setColor(cr, Color::gray(0.6f));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
    setColor(cr, Color::gray(0.55f));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void paintPages(const PageControl& control, cairo_t* cr) {
    // With hidesForSinglePage, zero or one page draws nothing. With it off, zero pages still draw
    // nothing because the loop is empty.
    if (control.hidesForSinglePage() && control.numberOfPages() <= 1) return;
    for (int i = 0; i < control.numberOfPages(); ++i) {
        const auto c = control.centerOfDot(i);
        cairo_arc(cr, c.x, c.y, 3.5, 0, 2 * M_PI);
        // The current page's dot is opaque white, and the others are white at 0.35 alpha.
        setColor(cr, Color::gray(1, i == control.currentPage() ? 1.0f : 0.35f));
        cairo_fill(cr);
    }
}

void paintSpinner(const ActivityIndicatorView& spinner, cairo_t* cr) {
    // A stopped spinner that does not hide still draws, frozen at step 0.
    if (!spinner.isAnimating() && spinner.hidesWhenStopped()) return;
    const Rect b = spinner.bounds();
    const double r = std::min(b.width(), b.height()) / 2;
    // The clock reading is scaled by 12 and wrapped to 0–11, so the lit spoke cycles around the
    // twelve positions.
    const int step = spinner.isAnimating() ? int(foundation::systemClock()->now() * 12) % 12 : 0;
    const Color c = spinner.color();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The line width is a fifth of the radius, never below 1.5. A radius of 10 gives 2.
    cairo_set_line_width(cr, std::max(1.5, r / 5));
    for (int i = 0; i < 12; ++i) {
        // Spokes are 30° apart, starting straight up and turning clockwise in cairo's y-down
        // space.
        const double angle = i * M_PI / 6 - M_PI / 2;
        // Age is how many steps ago the spoke was lit. Alpha scales by 1 − age/14, so age 0 draws
        // at full alpha and age 11 at 3/14.
        const int age = (step - i + 12) % 12;
        // Each spoke runs from half the radius out to 0.95 of it.
        cairo_move_to(cr, b.midX() + std::cos(angle) * r * 0.5, b.midY() + std::sin(angle) * r * 0.5);
        cairo_line_to(cr, b.midX() + std::cos(angle) * r * 0.95, b.midY() + std::sin(angle) * r * 0.95);
        setColor(cr, c.withAlpha(c.alpha * float(1.0 - age / 14.0)));
        cairo_stroke(cr);
    }
}

}  // namespace

bool ControlPainter::paint(const View& view, DrawingContext& context, const Prepare& prepare) {
    cairo_t* cr = context.cairoContext();
    // The first matching cast wins, so a view matching more than one type is painted by the
    // earliest branch.
    if (const auto* slider = dynamic_cast<const Slider*>(&view)) {
        paintSlider(*slider, context, prepare);
    } else if (const auto* control = dynamic_cast<const Switch*>(&view)) {
        paintSwitch(*control, cr);
    } else if (const auto* segments = dynamic_cast<const SegmentedControl*>(&view)) {
        paintSegments(*segments, cr);
    } else if (const auto* pages = dynamic_cast<const PageControl*>(&view)) {
        paintPages(*pages, cr);
    } else if (const auto* spinner = dynamic_cast<const ActivityIndicatorView*>(&view)) {
        paintSpinner(*spinner, cr);
    } else if (const auto* toolbar = dynamic_cast<const Toolbar*>(&view)) {
        // A pattern set as the bar's background stands for the bar's own look.
        if (const auto* image = prepare(toolbar->backgroundImage())) {
            context.drawImage(*image, toolbar->bounds());
        } else if (!toolbar->backgroundPatternImage()) {
            paintBar(cr, toolbar->bounds(), toolbar->barStyle(), toolbar->tintColor());
        }
    } else if (const auto* bar = dynamic_cast<const NavigationBar*>(&view)) {
        if (const auto* image = prepare(bar->backgroundImage())) {
            context.drawImage(*image, bar->bounds());
        } else if (!bar->backgroundPatternImage()) {
            paintBar(cr, bar->bounds(), bar->barStyle(), bar->tintColor());
        }
    } else {
        // False tells the caller that no look was drawn for this view.
        return false;
    }
    return true;
}

void ControlPainter::paintButton(const Button& button, DrawingContext& context) {
    // Button types other than RoundedRect get nothing from here.
    if (button.buttonType() != ButtonType::RoundedRect) return;
    cairo_t* cr = context.cairoContext();
    roundedRect(cr, button.bounds().insetBy(0.5f, 0.5f), 8);
    // A highlighted button is filled blue, otherwise white, and both get a grey 1-point border.
    setColor(cr, button.isHighlighted() ? Color::rgba(0.2f, 0.45f, 0.9f) : Color::whiteColor());
    cairo_fill_preserve(cr);
    setColor(cr, Color::gray(0.6f));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

}  // namespace ui
