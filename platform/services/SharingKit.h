#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services/ShareItem.h"
#include "platform/services/SharingKitConfiguration.h"

namespace foundation {
class UserDefaults;
}
namespace ui {
class Responder;
}

namespace services {

// The sharing kit's shared state: the application's configuration, the controller its screens are
// shown over, and the favourite services per kind of item, ordered by use.
class SharingKit {
public:
    static void setConfiguration(std::shared_ptr<SharingKitConfiguration> configuration);
    // The configuration set last, or the kit's defaults.
    static std::shared_ptr<SharingKitConfiguration> configuration();

    // Run once at start-up, after the configuration is set: removes the mail attachments that an
    // earlier run could not (it ended before its exit), once they are an hour old.
    static void initialize();

    static void setRootViewController(std::weak_ptr<ui::Responder> controller);
    static std::shared_ptr<ui::Responder> rootViewController();

    // The login callback of the Facebook service. No service signs in on this system, so no URL is ours.
    static bool handleFacebookOpenURL(const std::string& url);

    // The services the action sheet lists first for the kind: the favourites as last used (or the
    // configuration's defaults), only services that take the kind, at most maxFavCount of them.
    static std::vector<std::string> favoriteServices(ShareItem::Kind kind);
    // Moves the service to the front of the kind's favourites when the configuration orders them by use.
    static void recordUse(ShareItem::Kind kind, const std::string& identifier);
    // Every service that takes the kind, in the kit's order or by title when so configured.
    static std::vector<std::string> servicesForKind(ShareItem::Kind kind);

    // Where favourites are kept; the standard user defaults unless set.
    static void setUserDefaults(std::shared_ptr<foundation::UserDefaults> defaults);
};

}  // namespace services
