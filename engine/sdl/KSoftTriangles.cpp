#include "engine/sdl/KSoftTriangles.h"
#include "engine/sdl/KSoftPixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using namespace KSoftTriangles::pixels;

struct Point {
  int64_t x, y;
};

int64_t cross(const Point &a, const Point &b, int64_t cx, int64_t cy) {
  return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

bool isTopLeft(const Point &a, const Point &b, bool clockwise) {
  if (clockwise)
    return (a.y == b.y && a.x < b.x) || b.y < a.y;
  return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// Floor of n / d for d > 0. Several of these a row: the estimate in double
// (a fraction of a 64-bit integer division's time) is off by at most one
// here, and the remainder puts it right.
int64_t floorDiv(int64_t n, int64_t d, int64_t *remainder = nullptr) {
  int64_t q = static_cast<int64_t>(static_cast<double>(n) / static_cast<double>(d));
  int64_t r = n - q * d;
  while (r < 0) {
    r += d;
    --q;
  }
  while (r >= d) {
    r -= d;
    ++q;
  }
  if (remainder)
    *remainder = r;
  return q;
}
int64_t ceilDiv(int64_t n, int64_t d) { return -floorDiv(-n, d); }

// A texel coordinate stepped along a span: quotient and remainder of its
// numerator over the triangle's area.
struct Stepper {
  int64_t q, r, dq, dr, area;
  Stepper(int64_t step, int64_t a) : q(0), r(0), area(a) { dq = floorDiv(step, a, &dr); }
  void start(int64_t numerator) { q = floorDiv(numerator, area, &r); }
};

// One triangle: d in the surface's half pixels, s in whole texels.
template <Op op, bool modulate, class Layout>
void triangle(const KSoftTriangles::Texels &t, SDL_Surface *surface, const SDL_Rect &bounds, const Pixel &k,
              const Point d[3], Point s[3]) {
  int64_t area = cross(d[0], d[1], d[2].x, d[2].y);
  if (area == 0)
    return;
  const int64_t minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
  const int64_t minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
  const int64_t boxX = minX >> 1, boxY = minY >> 1, boxW = (maxX - minX) >> 1, boxH = (maxY - minY) >> 1;
  if (boxW <= 0 || boxH <= 0)
    return;
  const int64_t x0 = std::max<int64_t>(boxX, bounds.x), x1 = std::min<int64_t>(boxX + boxW, bounds.x + bounds.w);
  const int64_t y0 = std::max<int64_t>(boxY, bounds.y), y1 = std::min<int64_t>(boxY + boxH, bounds.y + bounds.h);
  if (x1 <= x0 || y1 <= y0)
    return;

  // The texel interpolation reaches its largest coordinate, so that one is
  // taken one texel in.
  for (bool alongX : {true, false}) {
    int64_t Point::*c = alongX ? &Point::x : &Point::y;
    const int64_t hi = std::max({s[0].*c, s[1].*c, s[2].*c}), lo = std::min({s[0].*c, s[1].*c, s[2].*c});
    const int64_t last = (alongX ? t.width : t.height) - 1;
    for (int i = 0; i < 3; ++i) {
      if (hi > lo && s[i].*c == hi)
        --(s[i].*c);
      s[i].*c = std::clamp<int64_t>(s[i].*c, 0, last);
    }
  }

  const bool clockwise = area > 0;
  area = std::abs(area);
  const int sign = clockwise ? 1 : -1;
  // Edge values step by a per pixel right and b per pixel down.
  const int64_t a[3] = {sign * (d[1].y - d[2].y) * 2, sign * (d[2].y - d[0].y) * 2, sign * (d[0].y - d[1].y) * 2};
  const int64_t b[3] = {sign * (d[2].x - d[1].x) * 2, sign * (d[0].x - d[2].x) * 2, sign * (d[1].x - d[0].x) * 2};
  const int64_t px = x0 * 2 + 1, py = y0 * 2 + 1; // a pixel's centre
  const int64_t w[3] = {sign * cross(d[1], d[2], px, py), sign * cross(d[2], d[0], px, py),
                        sign * cross(d[0], d[1], px, py)};
  // Pixels on an edge that is not a top or left one belong to the neighbour.
  const int64_t need[3] = {isTopLeft(d[1], d[2], clockwise) ? 0 : 1, isTopLeft(d[2], d[0], clockwise) ? 0 : 1,
                           isTopLeft(d[0], d[1], clockwise) ? 0 : 1};
  const int64_t s20x = s[0].x - s[2].x, s21x = s[1].x - s[2].x, s20y = s[0].y - s[2].y, s21y = s[1].y - s[2].y;
  const int64_t stepX = a[0] * s20x + a[1] * s21x, stepY = a[0] * s20y + a[1] * s21y;

  const Layout layout(k);
  Stepper sx(stepX, area), sy(stepY, area);
  const int64_t width = x1 - x0;
  // Locals, so the pixel stores need not reload them.
  const uint8_t *const texels = t.pixels;
  const int64_t texelPitch = t.pitch, pitch = surface->pitch;
  uint8_t *row = static_cast<uint8_t *>(surface->pixels) + y0 * pitch + x0 * 4;
  for (int64_t y = 0; y < y1 - y0; ++y, row += pitch) {
    int64_t lo = 0, hi = width - 1;
    int64_t e[3];
    for (int i = 0; i < 3; ++i) {
      e[i] = w[i] + y * b[i];
      if (a[i] > 0)
        lo = std::max(lo, ceilDiv(need[i] - e[i], a[i]));
      else if (a[i] < 0)
        hi = std::min(hi, floorDiv(e[i] - need[i], -a[i]));
      else if (e[i] < need[i])
        hi = -1;
    }
    if (lo > hi)
      continue;
    const int64_t w0 = e[0] + lo * a[0], w1 = e[1] + lo * a[1];
    sx.start(w0 * s20x + w1 * s21x + s[2].x * area);
    sy.start(w0 * s20y + w1 * s21y + s[2].y * area);
    Uint32 *out = reinterpret_cast<Uint32 *>(row) + lo;
    // The texel's offset steps with the quotients: a whole step a pixel,
    // one texel more on each carry, no multiplying per pixel.
    int64_t offset = sy.q * texelPitch + sx.q * 4, rx = sx.r, ry = sy.r;
    const int64_t step = sy.dq * texelPitch + sx.dq * 4, drx = sx.dr, dry = sy.dr;
    auto next = [&] {
      Uint32 texel;
      std::memcpy(&texel, texels + offset, 4);
      rx += drx;
      ry += dry;
      const bool carryX = rx >= area, carryY = ry >= area;
      rx -= carryX ? area : 0;
      ry -= carryY ? area : 0;
      offset += step + (carryX ? 4 : 0) + (carryY ? texelPitch : 0);
      return texel;
    };
    if constexpr ((op == Op::Blend || op == Op::Add) && UsualLayout<Layout>::usual) {
      // Gathered a run at a time, then blended four pixels at once.
      Uint32 run[64];
      for (int64_t n = hi - lo + 1; n > 0;) {
        const int64_t count = std::min<int64_t>(n, 64);
        for (int64_t i = 0; i < count; ++i)
          run[i] = next();
        putSpan<op, modulate>(out, run, count, k, layout);
        out += count;
        n -= count;
      }
    } else {
      for (int64_t n = hi - lo + 1; n > 0; --n, ++out)
        put<op, modulate>(out, next(), k, layout);
    }
  }
}

template <Op op, bool modulate, class Layout>
void drawAll(const KSoftTriangles::Texels &t, SDL_Surface *surface, const SDL_Rect &bounds, const Pixel &k,
             const SDL_Vertex *v, const int *indices, int indexCount, const SDL_Point &offset) {
  for (int i = 0; i + 2 < indexCount; i += 3) {
    Point d[3], s[3];
    for (int j = 0; j < 3; ++j) {
      const SDL_Vertex &vertex = v[indices[i + j]];
      // SDL's whole pixels and whole texels, truncated toward zero.
      d[j] = {(int64_t(int(vertex.position.x)) + offset.x) * 2, (int64_t(int(vertex.position.y)) + offset.y) * 2};
      s[j] = {int(vertex.tex_coord.x * float(t.width)), int(vertex.tex_coord.y * float(t.height))};
    }
    triangle<op, modulate, Layout>(t, surface, bounds, k, d, s);
  }
}


} // namespace

namespace KSoftTriangles {


bool supports(const Texels &texels, const SDL_Surface *surface, SDL_BlendMode mode) {
  Channels src, dst;
  return texels.pixels && texels.width > 0 && texels.height > 0 && texels.width <= kMaxTextureSide &&
         texels.height <= kMaxTextureSide && channelsOf(texels.format, &src) && surface && surface->format &&
         surface->pixels && channelsOf(surface->format->format, &dst) &&
         (mode == SDL_BLENDMODE_NONE || mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_ADD);
}

bool copiedAsRectangle(const SDL_Vertex *v, const int *indices, int indexCount) {
  int prev[3] = {-1, -1, -1};
  for (int i = 0; i + 2 < indexCount; i += 3) {
    const int k[3] = {indices[i], indices[i + 1], indices[i + 2]};
    if (prev[0] == -1) {
      std::copy(k, k + 3, prev);
      continue;
    }
    int A, B;
    if (rectangleCorners(v, prev, k, &A, &B))
      return true;
    std::copy(k, k + 3, prev);
  }
  return false;
}

bool draw(const Texels &texels, const Canvas &canvas, const SDL_Vertex *v, int vertexCount, const int *indices,
          int indexCount, SDL_BlendMode mode) {
  if (vertexCount <= 0)
    return true;
  for (int i = 1; i < vertexCount; ++i)
    if (!sameColor(v[i].color, v[0].color))
      return false;
  Pixel k;
  if (!channelsOf(texels.format, &k.src) || !canvas.surface || !channelsOf(canvas.surface->format->format, &k.dst))
    return false;
  for (int i = 0; i < vertexCount; ++i) {
    const float u = v[i].tex_coord.x, t = v[i].tex_coord.y, x = v[i].position.x, y = v[i].position.y;
    // SDL refuses coordinates outside the texture; NaN and far-away
    // positions it would turn into garbage.
    if (!(u >= 0.0f && u <= 1.0f && t >= 0.0f && t <= 1.0f))
      return true;
    if (!(std::fabs(x) <= kMaxCoordinate && std::fabs(y) <= kMaxCoordinate))
      return true;
  }
  for (int i = 0; i < indexCount; ++i)
    if (indices[i] < 0 || indices[i] >= vertexCount)
      return true;

  // The renderer cuts to its viewport, and to the clip rectangle within it.
  SDL_Rect bounds;
  if (!clipBounds(canvas, &bounds))
    return true;

  const SDL_Color c = v[0].color;
  k.mr = c.r;
  k.mg = c.g;
  k.mb = c.b;
  k.ma = c.a;
  const bool modulate = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
  const SDL_Point offset = {canvas.viewport.x, canvas.viewport.y};
  SDL_Surface *surface = canvas.surface;
  const bool locked = SDL_MUSTLOCK(surface);
  if (locked && SDL_LockSurface(surface) != 0)
    return true;
  const bool usual = sameChannels(k.src, RgbaOnXrgb<true>::src);
  const bool onAlpha = usual && sameChannels(k.dst, RgbaOnXrgb<true>::dst);
  const bool onXrgb = usual && sameChannels(k.dst, RgbaOnXrgb<false>::dst);
#define KSOFT_DRAW(op, mod)                                                                                     \
  (onXrgb    ? drawAll<op, mod, RgbaOnXrgb<false>>(texels, surface, bounds, k, v, indices, indexCount, offset) \
   : onAlpha ? drawAll<op, mod, RgbaOnXrgb<true>>(texels, surface, bounds, k, v, indices, indexCount, offset)  \
             : drawAll<op, mod, AnyLayout>(texels, surface, bounds, k, v, indices, indexCount, offset))
  switch (mode) {
  case SDL_BLENDMODE_NONE:
    if (texels.format == surface->format->format && !modulate)
      KSOFT_DRAW(Op::Copy, false);
    else if (modulate)
      KSOFT_DRAW(Op::None, true);
    else
      KSOFT_DRAW(Op::None, false);
    break;
  case SDL_BLENDMODE_BLEND:
    if (c.r == 0 && c.g == 0 && c.b == 0)
      KSOFT_DRAW(Op::Shade, true);
    else if (modulate)
      KSOFT_DRAW(Op::Blend, true);
    else
      KSOFT_DRAW(Op::Blend, false);
    break;
  case SDL_BLENDMODE_ADD:
    if (modulate)
      KSOFT_DRAW(Op::Add, true);
    else
      KSOFT_DRAW(Op::Add, false);
    break;
  default:
    break;
  }
#undef KSOFT_DRAW
  if (locked)
    SDL_UnlockSurface(surface);
  return true;
}

bool fillBlended(const Canvas &canvas, const SDL_Rect &rect, SDL_Color color) {
  SDL_Surface *surface = canvas.surface;
  Channels dst;
  if (!surface || !surface->format || !surface->pixels || !channelsOf(surface->format->format, &dst))
    return false;
  const bool onAlpha = sameChannels(dst, RgbaOnXrgb<true>::dst);
  if (!onAlpha && !sameChannels(dst, RgbaOnXrgb<false>::dst))
    return false;
  SDL_Rect clip, area;
  const SDL_Rect placed = {rect.x + canvas.viewport.x, rect.y + canvas.viewport.y, rect.w, rect.h};
  if (!clipBounds(canvas, &clip) || !SDL_IntersectRect(&placed, &clip, &area))
    return true;
  const Uint32 a = color.a, r = color.r * a / 255, g = color.g * a / 255, b = color.b * a / 255;
  // What is kept of each channel value beneath, one table for the fill.
  Uint8 kept[256];
  for (Uint32 i = 0; i < 256; ++i)
    kept[i] = Uint8((255 - a) * i / 255);
  const bool locked = SDL_MUSTLOCK(surface);
  if (locked && SDL_LockSurface(surface) != 0)
    return false;
  auto blend = [&](Uint32 v) {
    return ((kept[(v >> 16) & 0xFFu] + r) << 16) | ((kept[(v >> 8) & 0xFFu] + g) << 8) | (kept[v & 0xFFu] + b) |
           (onAlpha ? (kept[v >> 24] + a) << 24 : 0u);
  };
#if defined(__SSE2__)
  // Four pixels at once, each channel as the table has it: the kept part
  // is floor(v * (255 - a) / 255), which (x + 1 + (x >> 8)) >> 8 gives
  // exactly for every product of two bytes.
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
  const __m128i keep = _mm_set1_epi16(short(255 - a));
  const short top = onAlpha ? short(a) : 0;
  const __m128i added = _mm_setr_epi16(short(b), short(g), short(r), top, short(b), short(g), short(r), top);
  const __m128i channels = _mm_set1_epi32(onAlpha ? -1 : 0x00FFFFFF);
  auto half = [&](__m128i v) {
    v = _mm_mullo_epi16(v, keep);
    v = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
    return _mm_add_epi16(v, added);
  };
  auto blend4 = [&](__m128i v) {
    const __m128i out = _mm_packus_epi16(half(_mm_unpacklo_epi8(v, zero)), half(_mm_unpackhi_epi8(v, zero)));
    return _mm_and_si128(out, channels);
  };
#endif
  // Most of a screen is a few colours (a cleared background): the last
  // pixel's answer is kept, and runs of it are stored four at once.
  uint8_t *row = static_cast<uint8_t *>(surface->pixels) + int64_t(area.y) * surface->pitch + int64_t(area.x) * 4;
  Uint32 lastIn = *reinterpret_cast<const Uint32 *>(row), lastOut = blend(lastIn);
  // Set while the last four pixels were the last colour: a picture's
  // pixels beneath do not try the long runs at every step.
  bool inRun = true;
  for (int y = 0; y < area.h; ++y, row += surface->pitch) {
    Uint32 *p = reinterpret_cast<Uint32 *>(row);
    int x = 0;
    while (x < area.w) {
      int single = area.w - x;
#if defined(__SSE2__)
      // A long run of the last colour goes sixteen pixels a step.
      if (inRun && single >= 16) {
        const __m128i in = _mm_set1_epi32(int(lastIn)), out = _mm_set1_epi32(int(lastOut));
        for (; area.w - x >= 16; x += 16, p += 16) {
          const __m128i *q = reinterpret_cast<const __m128i *>(p);
          const __m128i same = _mm_and_si128(
              _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(q), in), _mm_cmpeq_epi32(_mm_loadu_si128(q + 1), in)),
              _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(q + 2), in), _mm_cmpeq_epi32(_mm_loadu_si128(q + 3), in)));
          if (_mm_movemask_epi8(same) != 0xFFFF)
            break;
          __m128i *o = reinterpret_cast<__m128i *>(p);
          _mm_storeu_si128(o, out);
          _mm_storeu_si128(o + 1, out);
          _mm_storeu_si128(o + 2, out);
          _mm_storeu_si128(o + 3, out);
        }
        single = area.w - x;
      }
      if (single >= 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_set1_epi32(int(lastIn)))) == 0xFFFF) {
          _mm_storeu_si128(reinterpret_cast<__m128i *>(p), _mm_set1_epi32(int(lastOut)));
          inRun = true;
        } else {
          const __m128i out = blend4(v);
          inRun = false;
          _mm_storeu_si128(reinterpret_cast<__m128i *>(p), out);
          lastIn = Uint32(_mm_cvtsi128_si32(_mm_shuffle_epi32(v, 0xFF)));
          lastOut = Uint32(_mm_cvtsi128_si32(_mm_shuffle_epi32(out, 0xFF)));
        }
        x += 4;
        p += 4;
        continue;
      }
#endif
      for (; single > 0; --single, ++x, ++p) {
        const Uint32 v = *p;
        if (v != lastIn) {
          lastIn = v;
          lastOut = blend(v);
        }
        *p = lastOut;
      }
    }
  }
  if (locked)
    SDL_UnlockSurface(surface);
  return true;
}

} // namespace KSoftTriangles
