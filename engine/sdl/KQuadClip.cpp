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

// The part [lo, hi] of the side whose screen coordinate p0 + k (p1 - p0)
// lies within [low, high]. Its ends are moved outwards to whole texels of
// the texel coordinate t0 + k (t1 - t0), one texel beyond, so the pixels
// on screen sample as before; texels too large for such a margin are cut
// one by one exactly at the edge instead.
int cutSide(float p0, float p1, float low, float high, float t0, float t1, SideCut out[kMaxTilesPerSide]) {
  const float dp = p1 - p0, dt = t1 - t0;
  float a = 0.0f, b = 1.0f;
  if (dp == 0.0f) {
    if (p0 < low || p0 > high)
      return 0;
  } else {
    a = (low - p0) / dp;
    b = (high - p0) / dp;
    if (a > b)
      std::swap(a, b);
    a = std::max(a, 0.0f);
    b = std::min(b, 1.0f);
    if (!(a < b))
      return 0;
  }
  if (dt == 0.0f || std::fabs(dp / dt) <= kMaxMarginPixels) {
    if (dt != 0.0f && a > 0.0f) {
      float texel = t0 + a * dt;
      float cut = dt > 0 ? std::floor(texel) - 1.0f : std::ceil(texel) + 1.0f;
      a = std::max(0.0f, (cut - t0) / dt);
    }
    if (dt != 0.0f && b < 1.0f) {
      float texel = t0 + b * dt;
      float cut = dt > 0 ? std::ceil(texel) + 1.0f : std::floor(texel) - 1.0f;
      b = std::min(1.0f, (cut - t0) / dt);
    }
    out[0] = {a, b, t0 + a * dt, t0 + b * dt};
    if (a == 0.0f)
      out[0].texelLo = t0;
    if (b == 1.0f)
      out[0].texelHi = t1;
    return 1;
  }
  // Large texels: each visible one alone, its whole texel as the source.
  const float ta = t0 + a * dt, tb = t0 + b * dt;
  const float first = std::floor(std::min(ta, tb)), last = std::ceil(std::max(ta, tb));
  int n = 0;
  for (float texel = first; texel < last && n < kMaxTilesPerSide; texel += 1.0f) {
    float k1 = (texel - t0) / dt, k2 = (texel + 1.0f - t0) / dt;
    if (k1 > k2)
      std::swap(k1, k2);
    float lo = std::max(k1, a), hi = std::min(k2, b);
    if (!(lo < hi))
      continue;
    // The texel's ends in the order of the side.
    out[n++] = dt > 0 ? SideCut{lo, hi, texel, texel + 1.0f} : SideCut{lo, hi, texel + 1.0f, texel};
  }
  return n;
}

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
  // Only an unturned rectangle: the software renderer copies it as a
  // rectangle from whole texels, while everything else goes through its
  // triangles, which walk only the visible pixels anyway.
  bool unturned = parallelogram && aligned && near(p0.y, p1.y) && near(p0.x, p2.x);
  if (unturned) {
    const float tw = static_cast<float>(textureWidth), th = static_cast<float>(textureHeight);
    const float s0 = v[0].tex_coord.x * tw, s1 = v[1].tex_coord.x * tw;
    const float t0 = v[0].tex_coord.y * th, t2 = v[2].tex_coord.y * th;
    SideCut along[kMaxTilesPerSide], across[kMaxTilesPerSide];
    int na = cutSide(p0.x, p1.x, left, right, s0, s1, along);
    int nc = cutSide(p0.y, p2.y, top, bottom, t0, t2, across);
    if (na == 0 || nc == 0)
      return Result::Outside;
    const float pixelsAlong = std::fabs(p1.x - p0.x), pixelsAcross = std::fabs(p2.y - p0.y);
    if ((s1 != s0 && pixelsAlong / std::fabs(s1 - s0) > kMaxMarginPixels) ||
        (t2 != t0 && pixelsAcross / std::fabs(t2 - t0) > kMaxMarginPixels))
      return Result::Tiles;
    if (along[0].lo == 0.0f && along[0].hi == 1.0f && across[0].lo == 0.0f && across[0].hi == 1.0f)
      return Result::Inside;
    const float sLo = along[0].lo, sHi = along[0].hi, tLo = across[0].lo, tHi = across[0].hi;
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
