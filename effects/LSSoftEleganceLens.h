#pragma once

#include <memory>

#include "imaging/LSLookupLens.h"

// The lookup lens's own base look ("lookup.png") under a name of its own; it has no identifier.
class LSSoftEleganceLens : public LSLookupLens {
    TN_OBJECT(LSSoftEleganceLens, LSLookupLens);

public:
    static std::shared_ptr<LSSoftEleganceLens> create() {
        return std::shared_ptr<LSSoftEleganceLens>(new LSSoftEleganceLens());
    }

protected:
    LSSoftEleganceLens() = default;
};
