#include "effects/FaceInHoleFilter.h"

#include <string>

#include "effects/GestureShaderFunctions.h"

// Textures hold straight alpha (a PNG's colours as stored), so the picture's colour is weighted by
// its alpha here: the picture lies over the face, and the face shows only where it is transparent.
const char* const FaceInHoleFilter::kFragmentShader = R"(
void main() {
    highp vec4 picture = texture2D(inputImageTexture, textureCoordinate);
    highp vec2 g = c_fit(c_gesture(textureCoordinate2));
    highp vec3 face = texture2D(inputImageTexture2, clamp(g, 0.0, 1.0)).rgb;
    if (!c_inside(g)) face = vec3(1.0);
    gl_FragColor = vec4(picture.rgb * picture.a + face * (1.0 - picture.a), 1.0);
}
)";

std::shared_ptr<FaceInHoleFilter> FaceInHoleFilter::create() {
    std::shared_ptr<FaceInHoleFilter> filter(new FaceInHoleFilter());
    const std::string shader =
        std::string(effect_shaders::kTwoInputPrologue) + effect_shaders::kGestureFunctions + kFragmentShader;
    if (!filter->initWithGestureShader(shader)) return nullptr;
    filter->setReadsWholeTexels(0, true);  // the picture, at its own pixels; never the moved face
    return filter;
}
