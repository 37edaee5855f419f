#pragma once

#include <memory>
#include <optional>
#include <string>

namespace services {
class DocumentInteractionController;
}
namespace ui {
class View;
}

// Hands album photos to other applications: as a plain JPEG for the open-in menu, or as a hand-off copy
// ("<name>.igo" in the caches folder "igs") for the Instagram photo-sharing application, which reads
// the document type and the caption annotation and wants at least 612 pixels a side.
class OpenInHelper {
public:
    // Whether some application handles "instagram://".
    static bool instagramAvailable();
    // The hand-off copy of the album file, made (atomically) or found; the album file's own path when
    // the copy fails; nothing for nothing. The first copy made turns clearCacheNeeded on.
    static std::optional<std::string> pathForInstagram(const std::optional<std::string>& path);
    static std::shared_ptr<services::DocumentInteractionController>
    photoInteractionControllerInstagramSupportedWithPath(const std::optional<std::string>& path,
                                                         const std::string& caption);
    static std::shared_ptr<services::DocumentInteractionController> photoInteractionControllerWithPath(
        const std::optional<std::string>& path);
    // Opens the controller's open-in menu at `anchor` (main thread). With no application for the photo
    // there is no menu, and an alert says so rather than leave the touch without an answer. Answers
    // whether the menu shows.
    static bool presentOpenInMenu(services::DocumentInteractionController& controller,
                                  const std::shared_ptr<ui::View>& anchor);
    // Just before sending: a hand-off copy narrower or lower than 612 pixels is replaced by a centred
    // square crop of 612 points at the main screen's scale. Only hand-off copies are ever rewritten; an
    // album file handed over directly is sent as it is. Answers whether the file is ready as it should be.
    static bool prepareSendToInstagram(const services::DocumentInteractionController& controller);
    // Whether the receiving application's identifier ends with ".instagram" (letter case counts).
    static bool willSendInstagram(const std::string& applicationIdentifier);

    // The hand-off folder, "igs" in the caches folder.
    static std::string instagramFolder();

    static constexpr const char* kInstagramURL = "instagram://";
    static constexpr const char* kInstagramFolderName = "igs";
    static constexpr const char* kInstagramExtension = "igo";
    static constexpr const char* kInstagramUTI = "com.instagram.exclusivegram";
    static constexpr const char* kInstagramCaptionKey = "InstagramCaption";
    static constexpr const char* kInstagramAppSuffix = ".instagram";
    static constexpr const char* kJpegUTI = "public.jpeg";
    static constexpr int kInstagramMinimumSide = 612;
    static constexpr float kInstagramQuality = 0.95f;
};
