// Colour-vision deficiency simulation and colour difference: sRGB colours seen through the
// Machado, Oliveira and Fernandes (2009) full-severity matrices for protanopia, deuteranopia
// and tritanopia (applied to linear RGB), and the CIEDE2000 difference of two colours (CIELAB,
// D65 white).
#pragma once

#include <array>

namespace zantiro::colour {

using Rgb = std::array<double, 3>;  // sRGB, 0..1
using Lab = std::array<double, 3>;

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
constexpr std::array<Vision, 4> kVisions{Vision::Normal, Vision::Protanopia, Vision::Deuteranopia, Vision::Tritanopia};
const char* visionName(Vision v);

double toLinear(double srgb);
double toSrgb(double linear);
// The colour as seen with that vision (sRGB in, sRGB out, clamped to 0..1).
Rgb simulate(const Rgb& srgb, Vision v);
Lab toLab(const Rgb& srgb);
double ciede2000(const Lab& a, const Lab& b);

}  // namespace zantiro::colour
