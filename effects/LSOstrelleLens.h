#pragma once

#include <memory>
#include <string>

#include "imaging/LSLookupLens.h"

// A lookup lens over its own look, "lookup_ostrelle.png", restorable by its identifier "ostrelle".
class LSOstrelleLens : public LSLookupLens {
    TN_OBJECT(LSOstrelleLens, LSLookupLens);

public:
    static std::shared_ptr<LSOstrelleLens> create() {
        return std::shared_ptr<LSOstrelleLens>(new LSOstrelleLens());
    }

    graphics::ImagePtr lookupImage() const override;
    std::string identifyString() const override { return "ostrelle"; }

protected:
    LSOstrelleLens() = default;
};
