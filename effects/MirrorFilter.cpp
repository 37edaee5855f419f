/*
 * Builds the mirror effect's program and keeps its centre and direction, each in a field and in
 * its shader uniform. The uniform locations start at -1 and are only filled in by lookUpUniforms.
 */
#include "effects/MirrorFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// Each branch reflects only the half named by direction, s becoming 2c - s; with center.x 0.5 and
// direction 0, x 0.2 samples x 0.8.
const char* const MirrorFilter::kFragmentShader = R"(
uniform highp vec2 center;
uniform int direction;

void main() {
    highp vec2 s = textureCoordinate;
    if (direction == 0) {
        if (s.x < center.x) s.x = 2.0 * center.x - s.x;
    } else if (direction == 1) {
        if (s.y < center.y) s.y = 2.0 * center.y - s.y;
    } else if (direction == 2) {
        if (s.x > center.x) s.x = 2.0 * center.x - s.x;
    } else if (direction == 3) {
        if (s.y > center.y) s.y = 2.0 * center.y - s.y;
    }
    gl_FragColor = texture2D(inputImageTexture, s);
}
)";

std::shared_ptr<MirrorFilter> MirrorFilter::create() {
    return initialize(std::shared_ptr<MirrorFilter>(new MirrorFilter()),
                      std::string(effect_shaders::kPrologue) + kFragmentShader);
}

void MirrorFilter::lookUpUniforms() {
    EffectFilter::lookUpUniforms();
    centerUniform_ = uniformLocation("center");
    directionUniform_ = uniformLocation("direction");
}

void MirrorFilter::applyDefaults() {
    EffectFilter::applyDefaults();
    // The defaults fill the left half from the right, mirrored about the vertical middle line.
    setCenter({0.5f, 0.5f});
    setDirection(0);
}

void MirrorFilter::setCenter(graphics::Point center) {
    center_ = center;
    setPoint(center, centerUniform_);
}

void MirrorFilter::setDirection(int direction) {
    direction_ = direction;
    setInteger(direction, directionUniform_);
}
