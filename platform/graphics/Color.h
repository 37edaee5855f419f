/*
 * A straight-alpha colour with constexpr makers for opaque or translucent colours and a set of
 * named constants, all built through rgba and gray.
 */
#pragma once

namespace graphics {

// A colour with straight (not premultiplied) alpha, each component 0 to 1, in device RGB.
struct Color {
    // These defaults make a default-constructed Color opaque black, not transparent.
    float red = 0, green = 0, blue = 0, alpha = 1;
    // Equality compares the four floats exactly, so colours reached by different arithmetic may
    // differ.
    bool operator==(const Color&) const = default;

    static constexpr Color rgba(float r, float g, float b, float a = 1) { return {r, g, b, a}; }
    static constexpr Color gray(float white, float a = 1) { return {white, white, white, a}; }
    constexpr Color withAlpha(float a) const { return {red, green, blue, a}; }
    // Any alpha of 1 or more counts as opaque, so an out-of-range value above 1 does too.
    constexpr bool isOpaque() const { return alpha >= 1; }

    // The named colours a toolkit offers; the greys are the usual thirds and half.
    static constexpr Color blackColor() { return gray(0); }
    static constexpr Color darkGrayColor() { return gray(1.0f / 3); }
    static constexpr Color grayColor() { return gray(0.5f); }
    static constexpr Color lightGrayColor() { return gray(2.0f / 3); }
    static constexpr Color whiteColor() { return gray(1); }
    // Transparent black: all four components zero, unlike blackColor, whose alpha is 1.
    static constexpr Color clearColor() { return {0, 0, 0, 0}; }
    static constexpr Color redColor() { return rgba(1, 0, 0); }
    static constexpr Color greenColor() { return rgba(0, 1, 0); }
    static constexpr Color blueColor() { return rgba(0, 0, 1); }
    static constexpr Color cyanColor() { return rgba(0, 1, 1); }
    static constexpr Color yellowColor() { return rgba(1, 1, 0); }
    static constexpr Color magentaColor() { return rgba(1, 0, 1); }
    static constexpr Color orangeColor() { return rgba(1, 0.5f, 0); }
    static constexpr Color purpleColor() { return rgba(0.5f, 0, 0.5f); }
    static constexpr Color brownColor() { return rgba(0.6f, 0.4f, 0.2f); }
};

}  // namespace graphics
