#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/services/ShareItem.h"

namespace services {

// Service identifiers of the sharing kit, as favourites lists name them.
inline constexpr const char* kServicePhotoAlbum = "PhotoAlbum";
inline constexpr const char* kServiceMail = "Mail";
inline constexpr const char* kServiceFacebook = "Facebook";
inline constexpr const char* kServiceTwitter = "Twitter";
inline constexpr const char* kServiceEvernote = "Evernote";
inline constexpr const char* kServiceFlickr = "Flickr";
inline constexpr const char* kServiceVK = "VK";
inline constexpr const char* kServiceLinkedIn = "LinkedIn";
inline constexpr const char* kServiceReadability = "Readability";
inline constexpr const char* kServiceReadItLater = "ReadItLater";
inline constexpr const char* kServiceTumblr = "Tumblr";
inline constexpr const char* kServiceFoursquare = "Foursquare";

// The sharer the Facebook service names for systems that hold a Facebook account themselves. The
// application defines it; this system holds no such account, so the kit never makes one.
inline constexpr const char* kFacebookSystemAccountSharer = "EmptySharer";

// One service of the sharing kit. The photo album and mail work on this system; services that need a
// network account say so when chosen.
// Photos attached to mails are written to the private temporary folder under this name prefix.
inline constexpr const char* kMailAttachmentPrefix = "photo_";

class Sharer {
public:
    using Completion = std::function<void(foundation::ErrorPtr error)>;

    // The sharer of a service, or nullptr for an identifier the kit does not know.
    static std::shared_ptr<Sharer> create(const std::string& identifier);
    // Every service of the kit, in its list order.
    static const std::vector<std::string>& serviceIdentifiers();

    virtual ~Sharer() = default;
    const std::string& identifier() const { return identifier_; }
    const std::string& title() const { return title_; }
    // The base takes no kind of item.
    virtual bool canShare(ShareItem::Kind /*kind*/) const { return false; }
    // Whether sharing can succeed here; false for services that need an account this system cannot hold.
    virtual bool isAvailable() const { return true; }
    // Shares the item; the completion runs once, on the main queue. The base shares nothing and
    // answers an error.
    virtual void share(const ShareItem& item, Completion completion);
    // The name of the sharer that stands in for this one where the system itself holds the
    // service's account; empty when none.
    virtual std::string systemAccountAlternative() const { return {}; }

protected:
    Sharer(std::string identifier, std::string title)
        : identifier_(std::move(identifier)), title_(std::move(title)) {}

private:
    std::string identifier_;
    std::string title_;
};

}  // namespace services
