#pragma once

#include <memory>

#include "effects/EffectFilter.h"

// Pushes bright tones towards white and dark ones towards black, around a middle near 0.52, in
// all four channels.
class BrightBloomFilter : public EffectFilter {
    TN_OBJECT(BrightBloomFilter, EffectFilter);

public:
    // nullptr when the program does not build.
    static std::shared_ptr<BrightBloomFilter> create();

    static const char* const kFragmentShader;

protected:
    BrightBloomFilter() = default;
};
