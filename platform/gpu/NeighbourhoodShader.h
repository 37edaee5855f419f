#pragma once

// GLSL shared by the fragment shaders that run behind NeighbourhoodFilter::kVertexShader. These
// are string-literal macros so that each filter's shader stays one literal, joined at compile time
// and ready before any static initialiser runs.

// The varyings the neighbourhood vertex shader hands over, and the input texture.
#define TN_GPU_NEIGHBOURHOOD_DECLARATIONS        \
    "varying highp vec2 textureCoordinate;\n"    \
    "varying highp vec2 neighbourTopLeft;\n"     \
    "varying highp vec2 neighbourTop;\n"         \
    "varying highp vec2 neighbourTopRight;\n"    \
    "varying highp vec2 neighbourLeft;\n"        \
    "varying highp vec2 neighbourRight;\n"       \
    "varying highp vec2 neighbourBottomLeft;\n"  \
    "varying highp vec2 neighbourBottom;\n"      \
    "varying highp vec2 neighbourBottomRight;\n" \
    "uniform sampler2D inputImageTexture;\n"

// sobelMagnitude(): the length of the Sobel gradients (h, v) over the 3 × 3 neighbourhood. What a
// texel's value is differs between the filters (the red channel of a grey picture, or luminance),
// so each shader defines neighbourValue() after these lines.
#define TN_GPU_SOBEL_MAGNITUDE                                      \
    "highp float neighbourValue(highp vec2 position);\n"            \
    "highp float sobelMagnitude() {\n"                              \
    "    highp float tl = neighbourValue(neighbourTopLeft);\n"      \
    "    highp float t = neighbourValue(neighbourTop);\n"           \
    "    highp float tr = neighbourValue(neighbourTopRight);\n"     \
    "    highp float l = neighbourValue(neighbourLeft);\n"          \
    "    highp float r = neighbourValue(neighbourRight);\n"         \
    "    highp float bl = neighbourValue(neighbourBottomLeft);\n"   \
    "    highp float b = neighbourValue(neighbourBottom);\n"        \
    "    highp float br = neighbourValue(neighbourBottomRight);\n"  \
    "    highp float h = -tl - 2.0 * t - tr + bl + 2.0 * b + br;\n" \
    "    highp float v = -bl - 2.0 * l - tl + br + 2.0 * r + tr;\n" \
    "    return length(vec2(h, v));\n"                              \
    "}\n"
