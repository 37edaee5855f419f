#pragma once

#include <memory>

#include "imaging/LSLookupLens.h"

// The lookup lens "Brunk", with its own image and a fixed identifier.
class LSBrunetkaLens : public LSLookupLens {
public:
    static std::shared_ptr<LSBrunetkaLens> create() {
        return std::shared_ptr<LSBrunetkaLens>(new LSBrunetkaLens());
    }

    std::string className() const override { return "LSBrunetkaLens"; }
    bool isKindOfClass(std::string_view name) const override {
        return name == "LSBrunetkaLens" || LSLookupLens::isKindOfClass(name);
    }

    graphics::ImagePtr lookupImage() const override;
    std::string identifyString() const override { return "brunetka"; }
    std::string title() const override { return "Brunk"; }

protected:
    LSBrunetkaLens() = default;
    std::shared_ptr<LSLens> newInstance() const override { return create(); }
};
