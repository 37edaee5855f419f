/*
 * Builds single-pass filters that pair a caller's fragment shader with a vertex stage computing
 * the eight neighbour coordinates, and keeps the texelRight and texelDown uniforms in step with
 * the input. The steps are recomputed from inputSize() and inputRotation() whenever the size hook
 * runs and whenever texture index 0 changes rotation; nothing is set while the input size is still
 * empty.
 */
#include "platform/gpu/NeighbourhoodFilter.h"

namespace gpu {

// Each neighbour is the centre coordinate plus or minus the two uniform steps, so a sign error in
// texelDown would swap the top and bottom rows.
const char* const NeighbourhoodFilter::kVertexShader = R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;
uniform highp vec2 texelRight;
uniform highp vec2 texelDown;
varying highp vec2 textureCoordinate;
varying highp vec2 neighbourTopLeft;
varying highp vec2 neighbourTop;
varying highp vec2 neighbourTopRight;
varying highp vec2 neighbourLeft;
varying highp vec2 neighbourRight;
varying highp vec2 neighbourBottomLeft;
varying highp vec2 neighbourBottom;
varying highp vec2 neighbourBottomRight;
void main() {
    gl_Position = position;
    highp vec2 c = inputTextureCoordinate.xy;
    textureCoordinate = c;
    neighbourTopLeft = c - texelDown - texelRight;
    neighbourTop = c - texelDown;
    neighbourTopRight = c - texelDown + texelRight;
    neighbourLeft = c - texelRight;
    neighbourRight = c + texelRight;
    neighbourBottomLeft = c + texelDown - texelRight;
    neighbourBottom = c + texelDown;
    neighbourBottomRight = c + texelDown + texelRight;
}
)";

// nullptr when initWithShaders fails; the error, when asked for, is the one it stores.
std::shared_ptr<NeighbourhoodFilter> NeighbourhoodFilter::create(const std::string& fragmentShader,
                                                                 foundation::ErrorPtr* error) {
    std::shared_ptr<NeighbourhoodFilter> filter(new NeighbourhoodFilter());
    if (!filter->initWithFragmentShader(fragmentShader, error)) return nullptr;
    return filter;
}

bool NeighbourhoodFilter::initWithFragmentShader(const std::string& fragmentShader,
                                                 foundation::ErrorPtr* error) {
    return initWithShaders(kVertexShader, fragmentShader, error);
}

// Example: where rotatedPoint leaves points unchanged, an upright size of 200 × 100 gives (0.005,
// 0) across and (0, 0.01) down.
std::pair<graphics::Point, graphics::Point> NeighbourhoodFilter::steps(graphics::Size uprightSize,
                                                                       Rotation rotation) {
    // rotatedPoint is affine, so the difference of two mapped points is the mapped step.
    const auto origin = rotatedPoint({0, 0}, rotation);
    const auto across = rotatedPoint({1.0f / uprightSize.width, 0}, rotation);
    const auto down = rotatedPoint({0, 1.0f / uprightSize.height}, rotation);
    return {{across.x - origin.x, across.y - origin.y}, {down.x - origin.x, down.y - origin.y}};
}

void NeighbourhoodFilter::setupFilterForSize(graphics::Size) {
    updateSteps();
}

void NeighbourhoodFilter::setInputRotation(Rotation rotation, int textureIndex) {
    // Read before the base call, which records the new rotation.
    const auto before = inputRotation();
    ShaderFilter::setInputRotation(rotation, textureIndex);
    // A flip keeps the upright size, so the size hook would not notice it.
    if (textureIndex == 0 && before != rotation) updateSteps();
}

void NeighbourhoodFilter::updateSteps() {
    const auto size = inputSize();
    // An empty size would make steps() divide by a zero width or height; the uniforms are set once
    // a real size arrives through setupFilterForSize.
    if (size.isEmpty()) return;
    const auto [right, down] = steps(size, inputRotation());
    setPoint(right, "texelRight");
    setPoint(down, "texelDown");
}

}  // namespace gpu
