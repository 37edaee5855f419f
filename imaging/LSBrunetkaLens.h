#pragma once

#include <memory>

#include "imaging/LSLookupLens.h"

// The lookup lens "Brunk", with its own image and a fixed identifier.
class LSBrunetkaLens : public LSLookupLens {
    TN_OBJECT(LSBrunetkaLens, LSLookupLens);

public:
    static std::shared_ptr<LSBrunetkaLens> create() {
        return std::shared_ptr<LSBrunetkaLens>(new LSBrunetkaLens());
    }

    graphics::ImagePtr lookupImage() const override;
    std::string identifyString() const override { return "brunetka"; }
    std::string title() const override { return "Brunk"; }

protected:
    LSBrunetkaLens() = default;
};
