/*
 * Builds the two-input lookup filter: the fragment shader finds the colour's blue level among the
 * 64 tiles of the table on the second input, reads red and green inside the two nearest tiles and
 * mixes them by the level's fraction.
 */
#include "platform/gpu/ColorLookupFilter.h"

namespace gpu {

// Example: blue 0.5 gives level 31.5, so tiles 31 and 32 are mixed half and half; tile 31 sits in
// row floor(31 / 8) = 3, column 31 − 24 = 7, so its origin is (0.875, 0.375).
const char* const ColorLookupFilter::kFragmentShader = R"(
varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate2;
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;

highp vec2 tileOrigin(highp float level) {
    highp float row = floor(level / 8.0);
    return vec2(level - row * 8.0, row) * 0.125;
}

void main() {
    highp vec4 color = texture2D(inputImageTexture, textureCoordinate);
    highp float blue = color.b * 63.0;
    // Sample texel centres only: half a texel in from each tile edge, so that linear filtering
    // never blends in the neighbouring tile.
    highp vec2 within = 0.5 / 512.0 + (0.125 - 1.0 / 512.0) * color.rg;
    lowp vec4 lower = texture2D(inputImageTexture2, tileOrigin(floor(blue)) + within);
    lowp vec4 upper = texture2D(inputImageTexture2, tileOrigin(ceil(blue)) + within);
    gl_FragColor = vec4(mix(lower, upper, fract(blue)).rgb, color.a);
}
)";

std::shared_ptr<ColorLookupFilter> ColorLookupFilter::create() {
    std::shared_ptr<ColorLookupFilter> filter(new ColorLookupFilter());
    // Only the first input is marked for whole-texel reads, because the table must be sampled
    // between texels.
    if (!filter->initWithShaders(kTwoInputVertexShader, kFragmentShader, nullptr)) return nullptr;
    // The picture is read at its own pixels; the table between its texels.
    filter->setReadsWholeTexels(0, true);
    return filter;
}

}  // namespace gpu
