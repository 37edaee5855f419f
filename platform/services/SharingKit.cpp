/*
 * Keeps the kit's process-wide state and derives the service lists that the action sheet shows. A
 * single KitState behind one mutex holds the configuration, the root controller and an optional
 * user-defaults store, and each accessor locks it briefly. Favourites are stored per kind as one
 * comma-joined string under the configuration's prefix plus the kind's name. split() reads that
 * string back, favoriteServices() filters the list on read, and recordUse() reorders it on use.
 * initialize() sweeps old mail attachments from the temporary folder.
 */
#include "platform/services/SharingKit.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "platform/foundation/Directories.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Sharer.h"

namespace services {

namespace {

struct KitState {
    std::mutex mutex;
    std::shared_ptr<SharingKitConfiguration> configuration;
    std::weak_ptr<ui::Responder> rootViewController;
    std::shared_ptr<foundation::UserDefaults> defaults;
};

KitState& state() {
    // Allocated once and never deleted, so it stays valid for calls made while other static
    // objects are being destroyed.
    static KitState* s = new KitState();
    return *s;
}

std::vector<std::string> defaultFavourites(const SharingKitConfiguration& c, ShareItem::Kind kind) {
    switch (kind) {
        case ShareItem::Kind::URL:
            return c.defaultFavoriteURLSharers();
        case ShareItem::Kind::Image:
            return c.defaultFavoriteImageSharers();
        case ShareItem::Kind::Text:
            return c.defaultFavoriteTextSharers();
        case ShareItem::Kind::File:
            return c.defaultFavoriteFileSharers();
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

// Answers the store set by setUserDefaults(), or the standard one when none has been set.
foundation::UserDefaults& defaults() {
    std::lock_guard lock(state().mutex);
    if (state().defaults) return *state().defaults;
    return foundation::UserDefaults::standardUserDefaults();
}

std::string favouritesKey(const SharingKitConfiguration& c, ShareItem::Kind kind) {
    // For example, with the standard prefix an image's key is "sharing_favourites_image".
    return c.favsPrefixKey() + ShareItem::kindName(kind);
}

// Splits on commas and drops empty parts, so "Mail,,PhotoAlbum," gives [Mail, PhotoAlbum]. It
// reverses the join in recordUse().
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

std::vector<std::string> storedOrDefaultFavourites(const SharingKitConfiguration& c, ShareItem::Kind kind) {
    // Once any list has been stored for the kind, it replaces the configuration's defaults
    // entirely.
    if (auto stored = defaults().stringForKey(favouritesKey(c, kind))) return split(*stored);
    return defaultFavourites(c, kind);
}

// A name that create() does not know is treated as not taking the kind.
bool takes(const std::string& identifier, ShareItem::Kind kind) {
    auto sharer = Sharer::create(identifier);
    return sharer && sharer->canShare(kind);
}

}  // namespace

void SharingKit::setConfiguration(std::shared_ptr<SharingKitConfiguration> configuration) {
    std::lock_guard lock(state().mutex);
    state().configuration = std::move(configuration);
}

std::shared_ptr<SharingKitConfiguration> SharingKit::configuration() {
    std::lock_guard lock(state().mutex);
    // Created under the lock, so concurrent first callers all get the same default instance.
    if (!state().configuration) state().configuration = SharingKitConfiguration::create();
    return state().configuration;
}

void SharingKit::initialize() {
    namespace fs = std::filesystem;
    constexpr auto kLeftoverAge = std::chrono::hours(1);
    std::error_code error;
    const auto now = fs::file_time_type::clock::now();
    // With an error_code, the iterator ends instead of throwing when the folder cannot be read. An
    // error on a single entry only skips that entry or leaves it in place.
    for (const auto& entry : fs::directory_iterator(foundation::Directories::temporary(), error)) {
        const auto name = entry.path().filename().string();
        // rfind(prefix, 0) == 0 is a starts-with test. Only regular files named like MailSharer's
        // attachments and ending in .jpg are considered.
        if (!entry.is_regular_file(error) || name.rfind(kMailAttachmentPrefix, 0) != 0 ||
            entry.path().extension() != ".jpg")
            continue;
        const auto written = entry.last_write_time(error);
        // now and written come from the same filesystem clock, so their difference is the file's
        // age; a file younger than an hour is kept.
        if (!error && now - written >= kLeftoverAge) fs::remove(entry.path(), error);
    }
}

void SharingKit::setRootViewController(std::weak_ptr<ui::Responder> controller) {
    std::lock_guard lock(state().mutex);
    state().rootViewController = std::move(controller);
}

std::shared_ptr<ui::Responder> SharingKit::rootViewController() {
    std::lock_guard lock(state().mutex);
    return state().rootViewController.lock();
}

bool SharingKit::handleFacebookOpenURL(const std::string& /*url*/) {
    return false;
}

std::vector<std::string> SharingKit::favoriteServices(ShareItem::Kind kind) {
    const auto c = configuration();
    std::vector<std::string> result;
    // A negative maxFavCount is clamped to 0, which gives no favourites.
    const auto limit = std::max<std::int64_t>(0, c->maxFavCount());
    for (const auto& identifier : storedOrDefaultFavourites(*c, kind)) {
        // Example: stored "Mail,Mail,Flickr,PhotoAlbum" for an image, with the default limit of 3.
        // Mail is taken, its repeat is skipped, and Flickr and PhotoAlbum both take images, giving
        // [Mail, Flickr, PhotoAlbum].
        if (std::int64_t(result.size()) >= limit) break;
        if (takes(identifier, kind) && std::find(result.begin(), result.end(), identifier) == result.end())
            result.push_back(identifier);
    }
    return result;
}

void SharingKit::recordUse(ShareItem::Kind kind, const std::string& identifier) {
    const auto c = configuration();
    // Nothing is stored when ordering by use is off or when the service cannot take the kind.
    if (!c->autoOrderFavoriteSharers() || !takes(identifier, kind)) return;
    std::vector<std::string> order = storedOrDefaultFavourites(*c, kind);
    // Every earlier copy is removed before the name goes to the front, so "PhotoAlbum,Mail" with
    // Mail used becomes "Mail,PhotoAlbum".
    order.erase(std::remove(order.begin(), order.end(), identifier), order.end());
    order.insert(order.begin(), identifier);
    // The limit is at least 1, so the service just used stays even when maxFavCount is 0 or
    // negative. Entries that cannot take the kind may remain in the stored list, because
    // favoriteServices() filters them on read.
    const auto limit = size_t(std::max<std::int64_t>(1, c->maxFavCount()));
    if (order.size() > limit) order.resize(limit);
    std::string joined;
    for (const auto& name : order) joined += (joined.empty() ? "" : ",") + name;
    auto& store = defaults();
    store.setString(favouritesKey(*c, kind), joined);
    store.synchronize();
}

std::vector<std::string> SharingKit::servicesForKind(ShareItem::Kind kind) {
    std::vector<std::shared_ptr<Sharer>> sharers;
    for (const auto& identifier : Sharer::serviceIdentifiers()) {
        auto sharer = Sharer::create(identifier);
        if (sharer && sharer->canShare(kind)) sharers.push_back(sharer);
    }
    // Any nonzero value sorts the list. stable_sort keeps the kit's order among equal titles, and
    // titles are compared byte by byte.
    if (configuration()->shareMenuAlphabeticalOrder() != 0)
        std::stable_sort(sharers.begin(), sharers.end(),
                         [](const auto& a, const auto& b) { return a->title() < b->title(); });
    std::vector<std::string> result;
    for (const auto& sharer : sharers) result.push_back(sharer->identifier());
    return result;
}

void SharingKit::setUserDefaults(std::shared_ptr<foundation::UserDefaults> defaults) {
    std::lock_guard lock(state().mutex);
    state().defaults = std::move(defaults);
}

}  // namespace services
