/*
 * Snaps the picture to a four-colour palette in one shader pass. Subtracting mod(coordinate, cell)
 * moves each texture coordinate down to its cell's corner, so every pixel of a cell reads one
 * sample. For example, x = 0.0123 with cells 0.005 wide samples at 0.01. That sample is compared
 * by RGBA distance with each palette colour in turn. The filter has no settings.
 */
#include "platform/gpu/CGAColorspaceFilter.h"

namespace gpu {

// Strict comparisons in palette order keep the earlier colour on a tie.
const char* const CGAColorspaceFilter::kFragmentShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
void main() {
    highp vec2 cell = vec2(1.0 / 200.0, 1.0 / 320.0);
    highp vec4 colour = texture2D(inputImageTexture, textureCoordinate - mod(textureCoordinate, cell));
    highp vec4 black = vec4(0.0, 0.0, 0.0, 1.0);
    highp vec4 white = vec4(1.0, 1.0, 1.0, 1.0);
    highp vec4 cyan = vec4(85.0 / 255.0, 1.0, 1.0, 1.0);
    highp vec4 magenta = vec4(1.0, 85.0 / 255.0, 1.0, 1.0);
    highp vec4 nearest = black;
    highp float best = distance(colour, black);
    highp float d = distance(colour, white);
    if (d < best) {
        nearest = white;
        best = d;
    }
    d = distance(colour, cyan);
    if (d < best) {
        nearest = cyan;
        best = d;
    }
    d = distance(colour, magenta);
    if (d < best) {
        nearest = magenta;
    }
    gl_FragColor = nearest;
}
)";

std::shared_ptr<CGAColorspaceFilter> CGAColorspaceFilter::create() {
    std::shared_ptr<CGAColorspaceFilter> filter(new CGAColorspaceFilter());
    // When initWithShaders fails, the caller gets null rather than a filter.
    if (!filter->initWithShaders(kDefaultVertexShader, kFragmentShader, nullptr)) return nullptr;
    return filter;
}

}  // namespace gpu
