/*
 * Defines the kit's concrete services and the factory that builds them by identifier. create()
 * returns a new sharer on each call: PhotoAlbumSharer takes only images, MailSharer takes every
 * kind, and AccountSharer covers the services that need an online account, which always answer an
 * error. Each failure is built by sharingError() with the "SharingKit" domain and a code from 1 to
 * 4, and most paths pass their completion to completeOnMain() so it runs later on the main queue.
 * serviceIdentifiers() gives the kit's fixed order of the twelve identifiers that create() knows.
 */
#include "platform/services/Sharer.h"

#include <initializer_list>
#include <set>
#include <string_view>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Directories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/services/ExclusiveFile.h"
#include "platform/services/MailComposer.h"
#include "platform/services/PhotoLibrary.h"

namespace services {

namespace {

using Kind = ShareItem::Kind;

// Hands the completion to the main queue's async() instead of calling it here; the error is moved
// into the block, and a null completion is skipped when the block runs.
void completeOnMain(Sharer::Completion completion, foundation::ErrorPtr error) {
    foundation::dispatch::mainQueue().async([completion = std::move(completion), error = std::move(error)] {
        if (completion) completion(error);
    });
}

// Codes used in this file: 1 when there is no image to save, 2 when the mail attachment cannot be
// made, 3 when an account service is chosen, and 4 for the base sharer.
foundation::ErrorPtr sharingError(int code, std::string description) {
    return foundation::makeError("SharingKit", code, std::move(description));
}

// Saves into the library's own folder, the album every photo of the library is in.
class PhotoAlbumSharer final : public Sharer {
public:
    PhotoAlbumSharer() : Sharer(kServicePhotoAlbum, "Save to Photo Album") {}
    bool canShare(Kind kind) const override { return kind == Kind::Image; }
    void share(const ShareItem& item, Completion completion) override {
        // A null image fails at once with code 1, posted through the main queue like the other
        // errors.
        if (!item.image())
            return completeOnMain(std::move(completion), sharingError(1, "There is no photo to save."));
        // The image's own orientation goes with it. The callback's first argument is unused, and
        // the completion is called from that callback directly rather than through
        // completeOnMain().
        PhotoLibrary::create()->writeImageToSavedPhotosAlbum(
            item.image(), item.image()->orientation(),
            [completion = std::move(completion)](const std::string&, foundation::ErrorPtr error) {
                if (completion) completion(std::move(error));
            });
    }
};

// Hands the photo to the user's mail client as an attachment of a new message.
class MailSharer final : public Sharer {
public:
    MailSharer() : Sharer(kServiceMail, "Email") {}
    // Mail takes every kind, so servicesForKind() and the favourites keep it for any item; whether
    // a mail client exists is a separate question, answered by isAvailable().
    bool canShare(Kind) const override { return true; }
    bool isAvailable() const override { return MailComposer::canSendMail(); }
    void share(const ShareItem& item, Completion completion) override {
        // The item is only borrowed for this call and the block runs later, so the image pointer
        // and the title are copied into the lambda by value.
        const auto image = item.image();
        const std::string title = item.title();
        // xdg-email waits for the client to take the message; keep that off the main thread.
        foundation::dispatch::globalQueue().async([image, title,
                                                   completion = std::move(completion)]() mutable {
            MailMessage message;
            message.subject = title;
            if (image) {
                foundation::ErrorPtr error;
                // An empty byte buffer counts as a failure even when the codec set no error, and
                // in that case no file is written.
                const auto bytes = graphics::JpegCodec::encode(*image, 0.95f, &error);
                std::string path;
                if (!bytes.empty())
                    error = writeNewFile(
                        foundation::Directories::temporary(),
                        kMailAttachmentPrefix + foundation::localDateTimeStamp(foundation::wallTimeNow()),
                        "jpg", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                        &path);
                // When the codec gave no error, the text after the colon is empty, e.g. "The photo
                // cannot be attached: ".
                if (bytes.empty() || error)
                    return completeOnMain(
                        std::move(completion),
                        sharingError(2, "The photo cannot be attached: " +
                                            (error ? error->localizedDescription() : std::string())));
                message.attachments.push_back(path);
                message.temporaryAttachments.push_back(path);
            }
            // Without an image the message carries only the subject. Whatever compose() answers
            // becomes the completion's error.
            completeOnMain(std::move(completion), MailComposer::compose(message));
        });
    }
};

// A service that posts to an online account. This system holds no such accounts and keeps no
// credentials, so choosing one explains that instead of pretending to share.
class AccountSharer final : public Sharer {
public:
    AccountSharer(std::string identifier, std::string title, std::initializer_list<Kind> kinds,
                  std::string systemAccountAlternative = {})
        : Sharer(std::move(identifier), std::move(title)),
          kinds_(kinds),
          systemAccountAlternative_(std::move(systemAccountAlternative)) {}
    // Looks the kind up in the set given at construction: Flickr's {Image}, for example, answers
    // true only for Kind::Image.
    bool canShare(Kind kind) const override { return kinds_.count(kind) > 0; }
    // Always false, so a caller can tell before sharing that share() will only explain that an
    // account is missing.
    bool isAvailable() const override { return false; }
    std::string systemAccountAlternative() const override { return systemAccountAlternative_; }
    // Ignores the item and always completes with code 3, with the service's title in the message.
    void share(const ShareItem&, Completion completion) override {
        completeOnMain(
            std::move(completion),
            sharingError(
                3, foundation::format("%@ is not available here: it needs an online account, and this system "
                                      "cannot sign in to one.",
                                      title())));
    }

private:
    std::set<Kind> kinds_;
    std::string systemAccountAlternative_;
};

}  // namespace

// Used by any subclass that does not override share(); it answers code 4 on the main queue.
void Sharer::share(const ShareItem& /*item*/, Completion completion) {
    completeOnMain(std::move(completion), sharingError(4, "This service cannot share anything."));
}

const std::vector<std::string>& Sharer::serviceIdentifiers() {
    // Built once, on the first call. This order is what servicesForKind() keeps unless the
    // configuration sorts by title, and every entry has a branch in create().
    static const std::vector<std::string> identifiers = {
        kServicePhotoAlbum,  kServiceMail,        kServiceFacebook, kServiceTwitter,
        kServiceEvernote,    kServiceFlickr,      kServiceVK,       kServiceLinkedIn,
        kServiceReadability, kServiceReadItLater, kServiceTumblr,   kServiceFoursquare,
    };
    return identifiers;
}

std::shared_ptr<Sharer> Sharer::create(const std::string& identifier) {
    // auto with a braced list deduces std::initializer_list<Kind>. The other branches spell out
    // the type because make_shared cannot deduce a bare braced list for its forwarded arguments.
    // Only Evernote takes all four kinds.
    const auto all = {Kind::URL, Kind::Image, Kind::Text, Kind::File};
    if (identifier == kServicePhotoAlbum) return std::make_shared<PhotoAlbumSharer>();
    if (identifier == kServiceMail) return std::make_shared<MailSharer>();
    // Only Facebook names a system-account alternative; the other account services keep the empty
    // default.
    if (identifier == kServiceFacebook)
        return std::make_shared<AccountSharer>(
            identifier, "Facebook", std::initializer_list<Kind>{Kind::URL, Kind::Image, Kind::Text},
            kFacebookSystemAccountSharer);
    if (identifier == kServiceTwitter)
        return std::make_shared<AccountSharer>(
            identifier, "Twitter", std::initializer_list<Kind>{Kind::URL, Kind::Image, Kind::Text});
    if (identifier == kServiceEvernote) return std::make_shared<AccountSharer>(identifier, "Evernote", all);
    if (identifier == kServiceFlickr)
        return std::make_shared<AccountSharer>(identifier, "Flickr",
                                               std::initializer_list<Kind>{Kind::Image});
    if (identifier == kServiceVK)
        return std::make_shared<AccountSharer>(
            identifier, "VK", std::initializer_list<Kind>{Kind::URL, Kind::Image, Kind::Text});
    if (identifier == kServiceLinkedIn)
        return std::make_shared<AccountSharer>(identifier, "LinkedIn",
                                               std::initializer_list<Kind>{Kind::URL, Kind::Text});
    if (identifier == kServiceReadability)
        return std::make_shared<AccountSharer>(identifier, "Readability",
                                               std::initializer_list<Kind>{Kind::URL});
    if (identifier == kServiceReadItLater)
        return std::make_shared<AccountSharer>(identifier, "Read It Later",
                                               std::initializer_list<Kind>{Kind::URL});
    if (identifier == kServiceTumblr)
        return std::make_shared<AccountSharer>(
            identifier, "Tumblr", std::initializer_list<Kind>{Kind::URL, Kind::Image, Kind::Text});
    if (identifier == kServiceFoursquare)
        return std::make_shared<AccountSharer>(identifier, "Foursquare",
                                               std::initializer_list<Kind>{Kind::Text});
    // Any other identifier, such as an unknown name in a stored favourites list, gives nullptr,
    // and SharingKit's takes() then answers false for it.
    return nullptr;
}

}  // namespace services
