#pragma once
// Pixel work done once when a picture is loaded: whether it is wholly
// opaque (so drawing it needs no blending), and its half-size copy for
// draws at half size or less where the renderer has no mipmaps.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace KHalfSize {

// True when no pixel of the RGB (3) or RGBA (4) picture is below full alpha.
bool allOpaque(const uint8_t *pixels, size_t pixelCount, int channels);

// The picture at half size, rounded up, as RGBA: each pixel the mean of up
// to 2 x 2 pixels, colours weighted by their alpha so transparent pixels
// leave no dark fringe.
std::vector<uint8_t> halve(const uint8_t *pixels, int width, int height, int channels, int *halfWidth,
                           int *halfHeight);

} // namespace KHalfSize
