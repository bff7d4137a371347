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
  Tiles,   // texels larger than the margin allows: draw forEachTile's quads
};

// Most vertices a cut polygon can have.
constexpr int kMaxPolygon = 8;

// Vertices in the order top-left, top-right, bottom-left, bottom-right of
// the source rectangle (0, 1, 2, 3), texture coordinates normalised to the
// texture's pixel size. An unturned rectangle on screen is cut at whole
// texels, one texel beyond the visible edge, so the pixels on screen stay
// those of the uncut draw. A turned parallelogram that reaches far beyond
// the screen is cut into a convex polygon (its vertices in order around it,
// written to polygon); anything else is only culled.
Result clip(SDL_Vertex v[4], const SDL_Rect &visible, int textureWidth, int textureHeight,
            SDL_Vertex polygon[kMaxPolygon], int *polygonCount);

// For Result::Tiles: the visible part of the quad as one quad per texel
// column or row whose texels are larger on screen than the margin allows,
// each cut to the visible rectangle with its whole texel as the source
// (the software renderer copies from whole texels only).
template <class Draw>
void forEachTile(const SDL_Vertex v[4], const SDL_Rect &visible, int textureWidth, int textureHeight, Draw draw);

// The rectangle drawing can touch: the viewport of the current target, cut
// by the clip rectangle when one is set. False without a renderer.
bool visibleRect(SDL_Renderer *renderer, SDL_Rect *out);

// One side of a screen rectangle cut to the visible range: the parameter
// range along the side and the texel coordinates at its ends. Large texels
// come one a piece.
struct SideCut {
  float lo, hi;           // along the side, 0..1
  float texelLo, texelHi; // texel coordinate at lo and hi
};
// Texels larger than the margin allows: at most a screen of 16384 pixels of them.
constexpr int kMaxTilesPerSide = 258;
// The cuts of one side; the count, 0 when nothing is visible.
int cutSide(float p0, float p1, float low, float high, float t0, float t1, SideCut out[kMaxTilesPerSide]);

template <class Draw>
void forEachTile(const SDL_Vertex v[4], const SDL_Rect &visible, int textureWidth, int textureHeight, Draw draw) {
  static SideCut along[kMaxTilesPerSide], across[kMaxTilesPerSide];
  const float left = float(visible.x), top = float(visible.y);
  const float right = left + float(visible.w), bottom = top + float(visible.h);
  const float tw = float(textureWidth), th = float(textureHeight);
  const float s0 = v[0].tex_coord.x * tw, s1 = v[1].tex_coord.x * tw;
  const float t0 = v[0].tex_coord.y * th, t2 = v[2].tex_coord.y * th;
  const SDL_FPoint &p0 = v[0].position, &p1 = v[1].position, &p2 = v[2].position;
  int na = cutSide(p0.x, p1.x, left, right, s0, s1, along);
  int nc = cutSide(p0.y, p2.y, top, bottom, t0, t2, across);
  for (int j = 0; j < nc; ++j)
    for (int i = 0; i < na; ++i) {
      SDL_Vertex q[4];
      for (int k = 0; k < 4; ++k) {
        const float s = k % 2 ? along[i].hi : along[i].lo, t = k / 2 ? across[j].hi : across[j].lo;
        q[k] = v[0];
        q[k].position.x = p0.x + s * (p1.x - p0.x) + t * (p2.x - p0.x);
        q[k].position.y = p0.y + s * (p1.y - p0.y) + t * (p2.y - p0.y);
        q[k].tex_coord.x = (k % 2 ? along[i].texelHi : along[i].texelLo) / tw;
        q[k].tex_coord.y = (k / 2 ? across[j].texelHi : across[j].texelLo) / th;
      }
      draw(q);
    }
}

} // namespace KQuadClip
