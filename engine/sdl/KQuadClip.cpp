#include "engine/sdl/KQuadClip.h"

#include <algorithm>
#include <cmath>

namespace {

// A texel larger than this on screen is cut exactly at the edge instead of
// a texel beyond it: the margin would cost more than the rounding saves.
constexpr float kMaxMarginPixels = 64.0f;
// A turned quad reaching further than this beyond the screen is cut into a
// polygon; nearer ones are left to SDL, which walks only the visible part.
constexpr float kPolygonGuard = 2048.0f;

bool near(float a, float b) { return std::fabs(a - b) <= 1e-3f * std::max(1.0f, std::fabs(a) + std::fabs(b)); }

// The vertex at (s, t) of the quad spanned by v0, v1 - v0 and v2 - v0.
SDL_Vertex at(const SDL_Vertex v[4], float s, float t) {
  SDL_Vertex out = v[0];
  out.position.x = v[0].position.x + s * (v[1].position.x - v[0].position.x) + t * (v[2].position.x - v[0].position.x);
  out.position.y = v[0].position.y + s * (v[1].position.y - v[0].position.y) + t * (v[2].position.y - v[0].position.y);
  out.tex_coord.x =
      v[0].tex_coord.x + s * (v[1].tex_coord.x - v[0].tex_coord.x) + t * (v[2].tex_coord.x - v[0].tex_coord.x);
  out.tex_coord.y =
      v[0].tex_coord.y + s * (v[1].tex_coord.y - v[0].tex_coord.y) + t * (v[2].tex_coord.y - v[0].tex_coord.y);
  return out;
}

// The part [lo, hi] of a side's parameter 0..1 whose screen coordinate
// p0 + k (p1 - p0) lies within [low, high]; false when none does. The cut
// ends are then moved outwards to whole texels of the texel coordinate
// t0 + k (t1 - t0), one texel beyond, unless texels are too large.
bool span(float p0, float p1, float low, float high, float t0, float t1, float *lo, float *hi) {
  float dp = p1 - p0;
  float a = 0.0f, b = 1.0f;
  if (dp == 0.0f) {
    if (p0 < low || p0 > high)
      return false;
  } else {
    a = (low - p0) / dp;
    b = (high - p0) / dp;
    if (a > b)
      std::swap(a, b);
    a = std::max(a, 0.0f);
    b = std::min(b, 1.0f);
    if (!(a < b))
      return false;
  }
  float dt = t1 - t0;
  bool snap = dt != 0.0f && std::fabs(dp / dt) <= kMaxMarginPixels;
  if (snap && a > 0.0f) {
    float texel = t0 + a * dt;
    float cut = dt > 0 ? std::floor(texel) - 1.0f : std::ceil(texel) + 1.0f;
    a = std::max(0.0f, (cut - t0) / dt);
  }
  if (snap && b < 1.0f) {
    float texel = t0 + b * dt;
    float cut = dt > 0 ? std::ceil(texel) + 1.0f : std::floor(texel) - 1.0f;
    b = std::min(1.0f, (cut - t0) / dt);
  }
  *lo = a;
  *hi = b;
  return true;
}

// Sutherland-Hodgman against one side: keeps the points with
// sign * (coordinate - limit) <= 0.
int clipSide(const SDL_Vertex *in, int count, SDL_Vertex *out, bool useX, float limit, float sign) {
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const SDL_Vertex &a = in[i];
    const SDL_Vertex &b = in[(i + 1) % count];
    float da = sign * ((useX ? a.position.x : a.position.y) - limit);
    float db = sign * ((useX ? b.position.x : b.position.y) - limit);
    if (da <= 0)
      out[n++] = a;
    if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
      float k = da / (da - db);
      SDL_Vertex p = a;
      p.position.x = a.position.x + k * (b.position.x - a.position.x);
      p.position.y = a.position.y + k * (b.position.y - a.position.y);
      p.tex_coord.x = a.tex_coord.x + k * (b.tex_coord.x - a.tex_coord.x);
      p.tex_coord.y = a.tex_coord.y + k * (b.tex_coord.y - a.tex_coord.y);
      out[n++] = p;
    }
  }
  return n;
}

} // namespace

namespace KQuadClip {

bool visibleRect(SDL_Renderer *renderer, SDL_Rect *out) {
  if (renderer == nullptr)
    return false;
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer, &viewport);
  SDL_Rect area = {0, 0, viewport.w, viewport.h};
  if (SDL_RenderIsClipEnabled(renderer)) {
    SDL_Rect clipRect;
    SDL_RenderGetClipRect(renderer, &clipRect);
    if (!SDL_IntersectRect(&area, &clipRect, &area))
      area = {0, 0, 0, 0};
  }
  *out = area;
  return true;
}

Result clip(SDL_Vertex v[4], const SDL_Rect &visible, int textureWidth, int textureHeight,
            SDL_Vertex polygon[kMaxPolygon], int *polygonCount) {
  float minX = v[0].position.x, maxX = minX, minY = v[0].position.y, maxY = minY;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, v[i].position.x);
    maxX = std::max(maxX, v[i].position.x);
    minY = std::min(minY, v[i].position.y);
    maxY = std::max(maxY, v[i].position.y);
  }
  const float left = static_cast<float>(visible.x), top = static_cast<float>(visible.y);
  const float right = left + static_cast<float>(visible.w), bottom = top + static_cast<float>(visible.h);
  // NaN positions fail every comparison and are dropped here too.
  if (!(maxX > left && minX < right && maxY > top && minY < bottom))
    return Result::Outside;
  if (minX >= left && maxX <= right && minY >= top && maxY <= bottom)
    return Result::Inside;

  const SDL_FPoint &p0 = v[0].position, &p1 = v[1].position, &p2 = v[2].position, &p3 = v[3].position;
  bool parallelogram = near(p0.x + p3.x, p1.x + p2.x) && near(p0.y + p3.y, p1.y + p2.y);
  // The source rectangle's x runs along side 0-1 and its y along 0-2.
  bool aligned = v[0].tex_coord.x == v[2].tex_coord.x && v[0].tex_coord.y == v[1].tex_coord.y;
  bool unturned = parallelogram && aligned && near(p0.y, p1.y) && near(p0.x, p2.x);
  bool turned = parallelogram && aligned && near(p0.x, p1.x) && near(p0.y, p2.y);
  if (unturned || turned) {
    const float tw = static_cast<float>(textureWidth), th = static_cast<float>(textureHeight);
    const float s0 = v[0].tex_coord.x * tw, s1 = v[1].tex_coord.x * tw;
    const float t0 = v[0].tex_coord.y * th, t2 = v[2].tex_coord.y * th;
    float sLo, sHi, tLo, tHi;
    bool ok = unturned ? span(p0.x, p1.x, left, right, s0, s1, &sLo, &sHi) &&
                             span(p0.y, p2.y, top, bottom, t0, t2, &tLo, &tHi)
                       : span(p0.y, p1.y, top, bottom, s0, s1, &sLo, &sHi) &&
                             span(p0.x, p2.x, left, right, t0, t2, &tLo, &tHi);
    if (!ok)
      return Result::Outside;
    if (sLo == 0.0f && sHi == 1.0f && tLo == 0.0f && tHi == 1.0f)
      return Result::Inside;
    const SDL_Vertex q[4] = {at(v, sLo, tLo), at(v, sHi, tLo), at(v, sLo, tHi), at(v, sHi, tHi)};
    for (int i = 0; i < 4; ++i)
      v[i] = q[i];
    return Result::Clipped;
  }

  if (!parallelogram || (minX > left - kPolygonGuard && maxX < right + kPolygonGuard &&
                         minY > top - kPolygonGuard && maxY < bottom + kPolygonGuard))
    return Result::Inside;
  // In order around the quad, cut by the four sides of the screen (a pixel
  // wider, so the edge pixels are covered as before).
  SDL_Vertex a[kMaxPolygon] = {v[0], v[1], v[3], v[2]};
  SDL_Vertex b[kMaxPolygon];
  int n = 4;
  n = clipSide(a, n, b, true, left - 1.0f, -1.0f);
  n = clipSide(b, n, a, true, right + 1.0f, 1.0f);
  n = clipSide(a, n, b, false, top - 1.0f, -1.0f);
  n = clipSide(b, n, a, false, bottom + 1.0f, 1.0f);
  if (n < 3)
    return Result::Outside;
  for (int i = 0; i < n; ++i)
    polygon[i] = a[i];
  *polygonCount = n;
  return Result::Polygon;
}

} // namespace KQuadClip
