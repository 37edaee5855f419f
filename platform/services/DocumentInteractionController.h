#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"

namespace ui {
class View;
}

namespace services {

class DocumentInteractionController;

// What the owner of an open-in menu hears. Every call comes on the main thread.
class DocumentInteractionControllerDelegate {
public:
    virtual ~DocumentInteractionControllerDelegate() = default;
    virtual void documentInteractionControllerWillBeginSendingToApplication(
        DocumentInteractionController&, const std::string& /*application*/) {}
    virtual void documentInteractionControllerDidEndSendingToApplication(DocumentInteractionController&,
                                                                         const std::string& /*application*/) {
    }
    virtual void documentInteractionControllerDidDismissOpenInMenu(DocumentInteractionController&) {}
    virtual void documentInteractionControllerDidDismissOptionsMenu(DocumentInteractionController&) {}
};

// An application that takes a document type, as the desktop's application registry lists it.
struct ApplicationInfo {
    std::string identifier;  // the desktop entry's id without ".desktop", e.g. "org.gnome.eog"
    std::string name;        // what the menu shows
};

// Hands a file to another application: the open-in menu lists the applications registered for the
// file's type, and choosing one launches it on the file.
class DocumentInteractionController : public std::enable_shared_from_this<DocumentInteractionController> {
public:
    static std::shared_ptr<DocumentInteractionController> create(std::string path);

    const std::string& path() const { return path_; }
    std::string url() const;
    // The document type: "public.jpeg", another type identifier, or a MIME type.
    const std::string& uti() const { return uti_; }
    void setUTI(std::string uti) { uti_ = std::move(uti); }
    const std::map<std::string, std::string>& annotation() const { return annotation_; }
    void setAnnotation(std::map<std::string, std::string> annotation) { annotation_ = std::move(annotation); }
    std::shared_ptr<DocumentInteractionControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DocumentInteractionControllerDelegate> d) { delegate_ = std::move(d); }

    // The MIME type the registry is asked about for the document type.
    static std::string mimeTypeForUTI(const std::string& uti);
    // The applications registered for the document's type, in the registry's order.
    std::vector<ApplicationInfo> applications() const;

    // Shows the menu of those applications anchored at `anchor`; a type no application takes shows
    // nothing and answers false.
    bool presentOpenInMenu(const std::shared_ptr<ui::View>& anchor, bool animated);
    void dismissMenu(bool animated);
    bool isMenuVisible() const { return menuVisible_; }

    // What choosing an application in the menu does, before the menu reports that it closed:
    // will-begin-sending, launch on the file, did-end-sending. Answers the launch's error, or nullptr.
    foundation::ErrorPtr sendToApplication(const std::string& identifier);

private:
    explicit DocumentInteractionController(std::string path) : path_(std::move(path)) {}
    void menuClosed();

    std::string path_;
    std::string uti_;
    std::map<std::string, std::string> annotation_;
    std::weak_ptr<DocumentInteractionControllerDelegate> delegate_;
    bool menuVisible_ = false;
};

}  // namespace services
