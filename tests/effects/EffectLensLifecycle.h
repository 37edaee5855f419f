#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "tests/platform/gpu/GpuTestSupport.h"

namespace effects::test {

// One effect lens and the hook answers the lifecycle test checks. Each group of lenses lists its
// own cases and instantiates the shared test in its own file:
//   INSTANTIATE_TEST_SUITE_P(StockLenses, EffectLensLifecycleTest, ::testing::ValuesIn(kStockLenses),
//                            effects::test::lensCaseName);
struct LensCase {
    const char* name;
    bool faces;                         // isFaceDetectionSupported
    bool renderedBuffer;                // takeRenderedBufferForCamera
    std::optional<float> initialValue;  // for lenses with a value: what a fresh lens reads
};

inline void PrintTo(const LensCase& c, std::ostream* os) {
    *os << c.name;
}

inline std::string lensCaseName(const ::testing::TestParamInfo<LensCase>& info) {
    return info.param.name;
}

class EffectLensLifecycleTest : public gpu::test::GlTest, public ::testing::WithParamInterface<LensCase> {};

}  // namespace effects::test
