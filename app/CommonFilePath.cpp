/*
 * Supplies the application's folders, directory listings sorted by date, folder sizes and byte
 * counts as text. The four looked-up folders are kept in shared slots behind one mutex and are
 * looked up again whenever TWINKLENOOK_HOME changes. The temporary and home folders are asked for
 * at every call.
 */
#include "app/CommonFilePath.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/foundation/Directories.h"
#include "platform/foundation/Localization.h"

namespace {

// The folders are looked up once; a test that points TWINKLENOOK_HOME elsewhere gets new ones.
// Never destroyed: jobs on the background queues ask for folders while the process exits.
struct KeptFolders {
    std::mutex mutex;
    std::string keys[4];
    std::string values[4];
};

// Looks the folder up again when TWINKLENOOK_HOME differs from the value it was found under, or
// when the kept path is empty, so an empty answer is retried at the next call. The "@" makes every
// key differ from an unfilled slot's empty key, but an unset and an empty variable give the same
// key.
std::string kept(std::string (*lookUp)(), int slot) {
    static auto* const folders = new KeptFolders();
    const char* home = std::getenv("TWINKLENOOK_HOME");
    const std::string key = std::string("@") + (home ? home : "");
    std::lock_guard lock(folders->mutex);
    if (folders->keys[slot] != key || folders->values[slot].empty()) {
        folders->values[slot] = lookUp();
        folders->keys[slot] = key;
    }
    return folders->values[slot];
}

void sortNewestFirst(std::vector<FileModDateEntry>& entries) {
    // Stable, so entries with equal dates keep the listing's order.
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const FileModDateEntry& a, const FileModDateEntry& b) { return a.lastModDate > b.lastModDate; });
}

}  // namespace

std::string CommonFilePath::documentDirectory() {
    return kept(&foundation::Directories::documents, 0);
}

std::string CommonFilePath::cacheDirectory() {
    return kept(&foundation::Directories::caches, 1);
}

std::string CommonFilePath::applicationSupportDirectory() {
    return kept(&foundation::Directories::applicationSupport, 2);
}

std::string CommonFilePath::libraryDirectory() {
    return kept(&foundation::Directories::library, 3);
}

std::string CommonFilePath::temporaryDirectory() {
    return foundation::Directories::temporary();
}

std::string CommonFilePath::homeDirectory() {
    return foundation::Directories::home();
}

std::optional<std::vector<FileModDateEntry>> CommonFilePath::contentsSortedByModDate(
    const std::string& directory) {
    return contentsSortedByModDate(directory, EntryFilter());
}

std::optional<std::vector<FileModDateEntry>> CommonFilePath::contentsSortedByModDate(
    const std::string& directory, const EntryFilter& keep) {
    auto listing = foundation::DirectoryListing::read(directory);
    if (!listing) return std::nullopt;
    std::vector<FileModDateEntry> entries;
    entries.reserve(listing->size());
    for (auto& entry : *listing) {
        // An empty filter keeps every entry.
        if (!keep || keep(entry)) entries.push_back({std::move(entry.name), entry.modificationDate});
    }
    sortNewestFirst(entries);
    return entries;
}

std::uint64_t CommonFilePath::directorySize(const std::string& directory) {
    namespace fs = std::filesystem;
    std::uint64_t total = 0;
    std::error_code error;
    fs::recursive_directory_iterator it(directory, fs::directory_options::skip_permission_denied, error);
    // A missing or unreadable root gives 0.
    if (error) return 0;
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        // A failed step ends the walk and answers the total so far.
        if (error) break;
        struct stat info {};
        // stat reads a link's target. Folders add their own st_size, and an entry stat cannot read
        // adds nothing.
        if (::stat(it->path().c_str(), &info) == 0) total += static_cast<std::uint64_t>(info.st_size);
    }
    return total;
}

std::string CommonFilePath::formattedStringWithBytes(std::uint64_t bytes) {
    // 2,621,440 bytes is 2.5, giving "2.5 MB"; above 10 the decimal goes. Exactly 1,048,576 takes
    // the KB branch as "1024 KB".
    if (bytes > 1048576) {
        const double megabytes = static_cast<double>(bytes) / 1048576.0;
        return foundation::format(megabytes > 10 ? "%.0f MB" : "%.1f MB", megabytes);
    }
    if (bytes <= 1024) return foundation::format("%llu Bytes", bytes);
    // 1536 gives 1.5, so "1.5 KB"; 20000 gives 19.53, so "20 KB".
    const double kilobytes = static_cast<double>(bytes) / 1024.0;
    return foundation::format(kilobytes > 10 ? "%.0f KB" : "%.1f KB", kilobytes);
}
