#pragma once
// Cuts a textured quad down to the part of the render target it can touch,
// so that SDL never works on more than the screen: the software renderer
// scales a partly visible rectangle through a temporary surface of its whole
// size, which for a sprite scaled to thousands of pixels costs seconds or
// exhausts memory.
#include <SDL.h>

namespace KQuadClip {

enum class Result {
  Inside,  // nothing to cut; draw as it is
  Clipped, // the vertices now cover only the visible part
  Outside, // nothing of it is visible
  Polygon, // a turned quad reaching far off screen: draw the polygon
};

// Most vertices a cut polygon can have.
constexpr int kMaxPolygon = 8;

// Vertices in the order top-left, top-right, bottom-left, bottom-right of
// the source rectangle (0, 1, 2, 3), texture coordinates normalised to the
// texture's pixel size. A rectangle on screen (turned by a multiple of 90
// degrees or not) is cut at whole texels, one texel beyond the visible
// edge, so the pixels on screen stay those of the uncut draw. A turned
// parallelogram that reaches far beyond the screen is cut into a convex
// polygon (its vertices in order around it, written to polygon), anything
// else is only culled.
Result clip(SDL_Vertex v[4], const SDL_Rect &visible, int textureWidth, int textureHeight,
            SDL_Vertex polygon[kMaxPolygon], int *polygonCount);

// The rectangle drawing can touch: the viewport of the current target, cut
// by the clip rectangle when one is set. False without a renderer.
bool visibleRect(SDL_Renderer *renderer, SDL_Rect *out);

} // namespace KQuadClip
