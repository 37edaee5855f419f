#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Image.h"

namespace services {

// One thing to share and how the sharing kit should treat it.
class ShareItem {
public:
    enum class Kind { URL, Image, Text, File };

    static std::shared_ptr<ShareItem> itemWithImage(graphics::ImagePtr image, std::string title) {
        auto item = std::shared_ptr<ShareItem>(new ShareItem(Kind::Image));
        item->image_ = std::move(image);
        item->title_ = std::move(title);
        return item;
    }

    Kind kind() const { return kind_; }
    const graphics::ImagePtr& image() const { return image_; }
    const std::string& title() const { return title_; }

    // The kind's name as the kit's settings use it: "link", "image", "text", "file".
    static const char* kindName(Kind kind) {
        switch (kind) {
            case Kind::URL:
                return "link";
            case Kind::Image:
                return "image";
            case Kind::Text:
                return "text";
            case Kind::File:
                return "file";
        }
        return "";
    }

private:
    explicit ShareItem(Kind kind) : kind_(kind) {}
    Kind kind_;
    graphics::ImagePtr image_;
    std::string title_;
};

}  // namespace services
