#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "imaging/LSLookupLens.h"

// A lookup lens named by its lookup image among the application's resources; its identifier is
// "LSSimpleLookupLens:" followed by the image name. The name and title are read on whatever thread
// builds the chain and set on another, so they are kept under mutex_.
class LSSimpleLookupLens : public LSLookupLens {
    TN_OBJECT(LSSimpleLookupLens, LSLookupLens);

public:
    using InitialBlock = std::function<void(const std::shared_ptr<LSSimpleLookupLens>& lens)>;

    // Without an image name: no lookup image and no identifier.
    static std::shared_ptr<LSSimpleLookupLens> create();
    static std::shared_ptr<LSSimpleLookupLens> createWithImageName(const std::string& imageName);
    static std::shared_ptr<LSSimpleLookupLens> createWithImageNameVignetteBeforeLookup(
        const std::string& imageName, bool vignetteBeforeLookup);
    // `block` sets the new lens up (title, vignette) once its image name is in place.
    static std::shared_ptr<LSSimpleLookupLens> createWithImageNameInitialBlock(const std::string& imageName,
                                                                               const InitialBlock& block);

    std::string imageName() const;
    void setImageName(const std::string& name);
    // The stored title, else the localised image name. Stored titles are shown as they are.
    std::string title() const override;
    void setTitle(const std::string& title);

    graphics::ImagePtr lookupImage() const override;
    // Empty while the lens has no image name.
    std::string identifyString() const override;

    // The duplicate has this lens's image, title and vignette.
    std::shared_ptr<LSLens> duplicateWithInitialBlock(const DuplicationBlock& block) override;

protected:
    LSSimpleLookupLens() = default;

private:
    mutable std::mutex mutex_;
    std::string imageName_;
    std::optional<std::string> title_;
};
