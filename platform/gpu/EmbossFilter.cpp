/*
 * Builds the emboss filter on the neighbourhood filter, whose neighbour positions the fragment
 * shader reads to add intensity times a top-left-to-bottom-right difference to the centre colour.
 */
#include "platform/gpu/EmbossFilter.h"

namespace gpu {

// On a flat area every difference is zero and the colour passes unchanged; where the bottom, right
// and bottom-right neighbours are brighter by d than the top, left and top-left ones, relief is 2d
// + d + d = 4d, scaled by the intensity.
const char* const EmbossFilter::kFragmentShader = R"(
varying highp vec2 textureCoordinate;
varying highp vec2 neighbourTopLeft;
varying highp vec2 neighbourTop;
varying highp vec2 neighbourLeft;
varying highp vec2 neighbourRight;
varying highp vec2 neighbourBottom;
varying highp vec2 neighbourBottomRight;
uniform sampler2D inputImageTexture;
uniform highp float intensity;
void main() {
    highp vec4 centre = texture2D(inputImageTexture, textureCoordinate);
    highp vec3 relief = 2.0 * (texture2D(inputImageTexture, neighbourBottomRight).rgb -
                               texture2D(inputImageTexture, neighbourTopLeft).rgb) +
                        texture2D(inputImageTexture, neighbourBottom).rgb -
                        texture2D(inputImageTexture, neighbourTop).rgb +
                        texture2D(inputImageTexture, neighbourRight).rgb -
                        texture2D(inputImageTexture, neighbourLeft).rgb;
    gl_FragColor = vec4(centre.rgb + intensity * relief, centre.a);
}
)";

std::shared_ptr<EmbossFilter> EmbossFilter::create() {
    std::shared_ptr<EmbossFilter> filter(new EmbossFilter());
    // Only the fragment shader is given; the neighbour coordinates come from the base class's
    // vertex stage.
    if (!filter->initWithFragmentShader(kFragmentShader, nullptr)) return nullptr;
    filter->setIntensity(1.0f);
    return filter;
}

void EmbossFilter::setIntensity(float intensity) {
    intensity_.store(intensity);
    setFloat(intensity, "intensity");
}

}  // namespace gpu
