// A lens that no code names: it lives in a library of its own with no header, so only the
// registration its object file makes at start-up lets the catalogue make it by name. The effect
// lenses reach the catalogue the same way.
#include "imaging/LSLookupLens.h"

namespace {

class NameOnlyLens : public LSLookupLens {
    TN_OBJECT(NameOnlyLens, LSLookupLens);

public:
    static std::shared_ptr<NameOnlyLens> create() {
        return std::shared_ptr<NameOnlyLens>(new NameOnlyLens());
    }
    std::string identifyString() const override { return "name-only"; }

protected:
    NameOnlyLens() = default;
};

}  // namespace
