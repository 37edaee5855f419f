/*
 * Answers questions about the view tree under root_: finding a view by name, reading its text,
 * image or window frame, listing visible texts, describing the tree, and checking external
 * content. A name matches a view's accessibility identifier, accessibility label or visible text,
 * or, with a "class:" prefix, its class. find skips hidden or transparent subtrees and tries each
 * view before its descendants, frontmost sibling first; findAll visits every view, hidden ones
 * included, in tree order.
 */
#include "platform/ui/core/ViewQuery.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string_view>

#include "platform/ui/core/ExternalContent.h"

namespace ui {

using graphics::Rect;

namespace {

// The views on `screen` that show pictures made elsewhere.
void liveViewsOnScreen(View& view, const Rect& screen, std::vector<std::shared_ptr<View>>& out) {
    // A hidden or fully transparent view hides its whole subtree from this walk.
    if (!view.isVisible()) return;
    // The window frame is intersected with the root's bounds, so a view entirely off screen is not
    // checked.
    if (view.externalContent() && !view.frameInWindow().intersection(screen).size.isEmpty())
        out.push_back(std::static_pointer_cast<View>(view.shared_from_this()));
    for (const auto& sub : view.subviews()) liveViewsOnScreen(*sub, screen, out);
}

// The view's content has a frame of the size the view covers now.
bool drawnAtItsSize(View& view) {
    const auto* content = view.externalContent();
    // Views without external content count as drawn.
    if (!content) return true;
    const auto frame = content->latestFrame();
    const auto size = content->displayPixelSize();
    // One pixel of slack each way: a display of 750 by 1334 passes with a frame of 751 by 1334; no
    // frame yet fails.
    return frame && std::abs(float(frame->pixelWidth()) - size.width) <= 1 &&
           std::abs(float(frame->pixelHeight()) - size.height) <= 1;
}

std::shared_ptr<View> findVisible(const std::shared_ptr<View>& v, const std::string& name) {
    if (!v->isVisible()) return nullptr;
    if (ViewQuery::answersTo(*v, name)) return v;
    const auto& subs = v->subviews();
    // Subviews are stored back to front, so walking them in reverse finds the frontmost match
    // first.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        if (auto found = findVisible(*it, name)) return found;
    }
    return nullptr;
}

void collect(const std::shared_ptr<View>& v, const std::function<bool(const View&)>& match,
             std::vector<std::shared_ptr<View>>& out) {
    // No visibility check: hidden and transparent views are collected too.
    if (match(*v)) out.push_back(v);
    for (const auto& sub : v->subviews()) collect(sub, match, out);
}

void collectTexts(const std::shared_ptr<View>& v, std::vector<std::string>& out) {
    if (!v->isVisible()) return;
    // Empty texts are skipped; hidden subtrees are skipped whole.
    if (auto t = v->visibleText(); !t.empty()) out.push_back(t);
    for (const auto& sub : v->subviews()) collectTexts(sub, out);
}

void describeTree(const std::shared_ptr<View>& v, int depth, std::ostringstream& out) {
    const Rect f = v->frameInWindow();
    // Two spaces of indent per level; hidden views are still listed and marked.
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << v->className();
    if (!v->accessibilityIdentifier().empty()) out << " #" << v->accessibilityIdentifier();
    out << " (" << f.origin.x << ", " << f.origin.y << ", " << f.size.width << ", " << f.size.height << ")";
    if (v->isHidden()) out << " hidden";
    if (v->alpha() < 1) out << " alpha=" << v->alpha();
    if (auto t = v->visibleText(); !t.empty()) out << " \"" << t << "\"";
    out << "\n";
    for (const auto& sub : v->subviews()) describeTree(sub, depth + 1, out);
}

}  // namespace

bool ViewQuery::answersTo(const View& view, const std::string& name) {
    static constexpr std::string_view kClassPrefix = "class:";
    // The rest of the name after the prefix is passed to isKindOfClass.
    if (name.starts_with(kClassPrefix))
        return view.isKindOfClass(std::string_view(name).substr(kClassPrefix.size()));
    // An empty name matches nothing, so views with an empty identifier, label or text are not
    // found by it.
    return !name.empty() && (view.accessibilityIdentifier() == name || view.accessibilityLabel() == name ||
                             view.visibleText() == name);
}

std::shared_ptr<View> ViewQuery::find(const std::string& name) const {
    return findVisible(root_, name);
}

std::vector<std::shared_ptr<View>> ViewQuery::findAll(const std::function<bool(const View&)>& match) const {
    std::vector<std::shared_ptr<View>> out;
    collect(root_, match, out);
    return out;
}

std::string ViewQuery::textOf(const std::string& name) const {
    auto v = find(name);
    return v ? v->visibleText() : std::string();
}

graphics::ImagePtr ViewQuery::imageOf(const std::string& name) const {
    auto v = find(name);
    return v ? v->visibleImage() : nullptr;
}

Rect ViewQuery::frameOf(const std::string& name) const {
    auto v = find(name);
    // A view not found gives an empty Rect.
    return v ? v->frameInWindow() : Rect{};
}

std::vector<std::string> ViewQuery::visibleTexts() const {
    std::vector<std::string> out;
    collectTexts(root_, out);
    return out;
}

bool ViewQuery::liveContentDrawn() const {
    std::vector<std::shared_ptr<View>> live;
    liveViewsOnScreen(*root_, root_->bounds(), live);
    // With no live views on screen this is true.
    return std::all_of(live.begin(), live.end(), [](const auto& view) { return drawnAtItsSize(*view); });
}

std::string ViewQuery::describe() const {
    std::ostringstream out;
    describeTree(root_, 0, out);
    return out.str();
}

}  // namespace ui
