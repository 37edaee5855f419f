/*
 * Builds a list row from a content view that holds an image and one or two labels, with a
 * selection-colour view behind it and an accessory at the trailing edge. The selected and
 * highlighted flags feed a single lit state, which showLit displays: lighting is immediate,
 * unlighting may fade, and a change counter lets any later call cancel an older fade's finish.
 * layoutSubviews first sizes the content view to leave room for the accessory, then places the
 * image and labels according to the cell style.
 */
#include "platform/ui/controls/TableViewCell.h"

#include <algorithm>

#include "platform/ui/core/ViewAnimation.h"

namespace ui {

using graphics::Rect;
using graphics::Size;

namespace {
graphics::Color selectionColor(TableViewCellSelectionStyle style) {
    // Gray gives grey and every other style gives blue. The colour never shows for None, because
    // isLit is then false.
    return style == TableViewCellSelectionStyle::Gray ? graphics::Color::gray(0.6f)
                                                      : graphics::Color::rgba(0.02f, 0.45f, 0.93f);
}
}  // namespace

std::shared_ptr<TableViewCell> TableViewCell::create(TableViewCellStyle style, std::string reuseIdentifier) {
    auto cell = std::shared_ptr<TableViewCell>(new TableViewCell(style, std::move(reuseIdentifier)));
    // The order sets the stacking: the selection view is lowest, then the content view, then the
    // disclosure mark. A background view is later inserted at index 0, below them all.
    cell->addSubview(cell->selectionView_);
    cell->addSubview(cell->contentView_);
    cell->addSubview(cell->disclosureIndicator_);
    cell->contentView_->addSubview(cell->imageView_);
    cell->contentView_->addSubview(cell->textLabel_);
    if (cell->detailTextLabel_) cell->contentView_->addSubview(cell->detailTextLabel_);
    return cell;
}

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect::make(0, 0, 320, 44)),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(View::create(Rect::make(0, 0, 320, 44))),
      textLabel_(Label::create()),
      imageView_(ImageView::create()),
      selectionView_(View::create()),
      disclosureIndicator_(DisclosureIndicatorView::create()) {
    setBackgroundColor(graphics::Color::gray(1));
    selectionView_->setBackgroundColor(selectionColor(selectionStyle_));
    selectionView_->setHidden(true);
    disclosureIndicator_->setHidden(true);
    contentView_->setBackgroundColor(graphics::Color::rgba(0, 0, 0, 0));
    contentView_->setOpaque(false);
    textLabel_->setFont(Font::boldSystemFont(17));
    // Only the non-Default styles get a detail label. For Default it stays null, and create and
    // lightContent skip it.
    if (style != TableViewCellStyle::Default) {
        detailTextLabel_ = Label::create();
        detailTextLabel_->setFont(Font::systemFont(style == TableViewCellStyle::Subtitle ? 14 : 17));
        detailTextLabel_->setTextColor(style == TableViewCellStyle::Value1
                                           ? graphics::Color::rgba(0.22f, 0.33f, 0.53f)
                                           : graphics::Color::grayColor());
        if (style == TableViewCellStyle::Value1) detailTextLabel_->setTextAlignment(TextAlignment::Right);
    }
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType t) {
    accessoryType_ = t;
    setNeedsLayout();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle s) {
    selectionStyle_ = s;
    selectionView_->setBackgroundColor(selectionColor(s));
    // Re-showing at once means that switching to None hides a visible colour straight away.
    showLit(false);
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    if (view == accessoryView_) return;
    // The old view is removed only if it is still this cell's subview.
    if (accessoryView_ && accessoryView_->superview().get() == this) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool animated) {
    selected_ = selected;
    showLit(animated);
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
    highlighted_ = highlighted;
    showLit(animated);
}

bool TableViewCell::isLit() const {
    // A cell with style None is never lit, whatever its flags say.
    return (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
}

void TableViewCell::showLit(bool animated) {
    const bool lit = isLit();
    // Each call takes a new number. A fade's completion compares it and does nothing if any call
    // came after the fade began.
    const unsigned change = ++litChanges_;
    auto lightContent = [this](bool on) {
        for (const auto& label : {textLabel_, detailTextLabel_})
            if (label) label->setHighlighted(on);
        disclosureIndicator_->setHighlighted(on);
    };
    // The fade runs only when going unlit, with animation requested, from a visible colour. Every
    // other case settles the view at once.
    if (lit || !animated || selectionView_->isHidden()) {
        // Stops a fade that runs, so that the colour shows whole or not at all.
        selectionView_->layer()->removeAllAnimations();
        selectionView_->setAlpha(1);
        selectionView_->setHidden(!lit);
        lightContent(lit);
        return;
    }
    // The texts and the mark stay white on the colour until it has faded.
    std::weak_ptr<TableViewCell> weak = std::static_pointer_cast<TableViewCell>(shared_from_this());
    ViewAnimation::animate(
        kDeselectDuration, [&] { selectionView_->setAlpha(0); },
        [weak, lightContent, change](bool) {
            // A later change has taken over; an interrupted fade still ends unlit.
            auto self = weak.lock();
            if (!self || self->litChanges_ != change) return;
            self->selectionView_->setHidden(true);
            self->selectionView_->setAlpha(1);
            lightContent(false);
        });
}

void TableViewCell::prepareForReuse() {
    // Both flags are cleared so that a reused cell shows no selection until the table sets it. Any
    // hidden or faded state is also undone.
    selected_ = highlighted_ = false;
    showLit(false);
    setHidden(false);
    setAlpha(1);
}

void TableViewCell::layoutSubviews() {
    const Rect b = bounds();
    if (backgroundView_) backgroundView_->setFrame(b);
    selectionView_->setFrame(b);
    // An accessory view takes the place of the disclosure mark even when the type asks for the
    // mark.
    const bool disclosure =
        !accessoryView_ && accessoryType_ == TableViewCellAccessoryType::DisclosureIndicator;
    disclosureIndicator_->setHidden(!disclosure);
    if (disclosure)
        disclosureIndicator_->setCenter({b.size.width - kMargin - kAccessoryWidth / 2, b.size.height / 2});
    // The accessory view keeps its own size and sits centred at the trailing edge.
    float trailing = b.size.width;
    if (accessoryView_) {
        const Size s = accessoryView_->frame().size;
        accessoryView_->setFrame(
            Rect::make(b.size.width - kMargin - s.width, (b.size.height - s.height) / 2, s.width, s.height));
        // The content ends one margin before the accessory view, which itself sits one margin from
        // the edge.
        trailing = b.size.width - 2 * kMargin - s.width;
    } else if (accessoryType_ != TableViewCellAccessoryType::None) {
        // Any other accessory type, with no view, reserves one accessory width plus a margin at
        // the trailing edge.
        trailing = b.size.width - kMargin - kAccessoryWidth;
    }
    contentView_->setFrame(Rect::make(0, 0, std::max(0.0f, trailing), b.size.height));

    const float h = b.size.height;
    float x = kMargin;
    const auto img = imageView_->image();
    if (img) {
        const Size s = img->size();
        imageView_->setFrame(Rect::make(x, (h - s.height) / 2, s.width, s.height));
        x += s.width + kMargin;
    } else {
        // Without an image, the text starts at the first margin.
        imageView_->setFrame(Rect::make(x, h / 2, 0, 0));
    }
    const float right = contentView_->bounds().size.width - kMargin;
    // The line height is 1.2 times the point size: the 17-point bold title gives 20.4.
    const float lineH = textLabel_->font().pointSize * 1.2f;
    switch (style_) {
        case TableViewCellStyle::Default:
            textLabel_->setFrame(Rect::make(x, (h - lineH) / 2, std::max(0.0f, right - x), lineH));
            break;
        case TableViewCellStyle::Value1:
        case TableViewCellStyle::Value2: {
            // An empty detail leaves the whole width to the title. Otherwise the detail takes its
            // fitting width, capped at half the space: with 200 points free and a detail wanting
            // 150, it gets 100, and the title gets 100 less kMargin.
            const float detailW = detailTextLabel_->text().empty()
                                      ? 0
                                      : std::min(detailTextLabel_->sizeThatFits({}).width, (right - x) / 2);
            const float textW = std::max(0.0f, right - x - detailW - (detailW > 0 ? kMargin : 0));
            textLabel_->setFrame(Rect::make(x, (h - lineH) / 2, textW, lineH));
            const float detailH = detailTextLabel_->font().pointSize * 1.2f;
            detailTextLabel_->setFrame(Rect::make(right - detailW, (h - detailH) / 2, detailW, detailH));
            break;
        }
        case TableViewCellStyle::Subtitle: {
            const float detailH = detailTextLabel_->font().pointSize * 1.2f;
            // The title and detail are stacked and centred together. In a 44-high cell, 20.4 plus
            // 16.8 gives a top of 3.4.
            const float top = (h - lineH - detailH) / 2;
            textLabel_->setFrame(Rect::make(x, top, std::max(0.0f, right - x), lineH));
            detailTextLabel_->setFrame(Rect::make(x, top + lineH, std::max(0.0f, right - x), detailH));
            break;
        }
    }
}

}  // namespace ui
