#pragma once

#include <memory>

#include "effects/TwoInputGestureFilter.h"

// A picture with a transparent hole (input 0) laid over a face (input 1) that the user's gestures
// move, scale and turn. Where the moved face leaves its frame, white shows behind the hole.
class FaceInHoleFilter : public TwoInputGestureFilter {
    TN_OBJECT(FaceInHoleFilter, TwoInputGestureFilter);

public:
    // Translation (0, 0), scale 1, rotation 0; nullptr when the shader does not build.
    static std::shared_ptr<FaceInHoleFilter> create();

    static const char* const kFragmentShader;

protected:
    FaceInHoleFilter() = default;
};
