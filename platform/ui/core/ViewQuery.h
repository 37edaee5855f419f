#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/core/View.h"

namespace ui {

// Reads a view tree the way a person looking at the screen would: finds views by outlet name
// (accessibilityIdentifier), accessibility label or shown text, or, for what has no name of its own
// (a progress overlay, the cells of a grid), by class, and reads back what they show. Scripted runs
// and tests share it. Main thread only, like the views it reads.
class ViewQuery {
public:
    explicit ViewQuery(std::shared_ptr<View> root) : root_(std::move(root)) {}

    // Whether `view` answers to `name`: its outlet name, accessibility label or shown text equals it,
    // or, written "class:NAME", it is of that class or a subclass.
    static bool answersTo(const View& view, const std::string& name);
    // The first visible view, front-most first, that answers to `name`; nullptr when there is none.
    // A view that answers wins over its own parts (a button over its title label).
    std::shared_ptr<View> find(const std::string& name) const;
    // Every view of the tree (visible or not) that matches, back to front.
    std::vector<std::shared_ptr<View>> findAll(const std::function<bool(const View&)>& match) const;

    std::string textOf(const std::string& name) const;
    graphics::ImagePtr imageOf(const std::string& name) const;
    // Frame in window coordinates; an empty rect when not found.
    graphics::Rect frameOf(const std::string& name) const;
    bool isVisible(const std::string& name) const { return find(name) != nullptr; }
    // The texts of every visible view, back to front.
    std::vector<std::string> visibleTexts() const;
    // Whether every visible view on the screen (the root's bounds) that shows pictures made
    // elsewhere, a live preview or a web page, has drawn a frame of the size it covers now: before
    // that it shows black, or an old frame stretched.
    bool liveContentDrawn() const;
    // One line per view: indentation, class, name, frame in window, texts; for failure messages.
    std::string describe() const;

private:
    std::shared_ptr<View> root_;
};

}  // namespace ui
