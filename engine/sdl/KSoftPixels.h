#pragma once

// What the software renderer's own drawing loops share: the channels of a
// surface's pixels, one texel put onto one pixel with SDL's rounding, the
// rectangles SDL copies and the clip it sets.

#include "engine/sdl/KSoftTriangles.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace KSoftTriangles {
namespace pixels {

// Positions beyond this many pixels draw nothing: SDL's own integer
// arithmetic overflows long before, and the stepping below stays inside
// 64 bits up to here.
constexpr float kMaxCoordinate = 262144.0f;
constexpr int kMaxTextureSide = 32768;

// Where the channels of a 32-bit pixel with 8 bits a channel sit.
struct Channels {
  int r = 0, g = 0, b = 0, a = 0;
  bool alpha = false;
};

inline int shiftOf(Uint32 mask) {
  int shift = 0;
  while (shift < 32 && ((mask >> shift) & 1u) == 0)
    ++shift;
  return shift;
}

inline bool readChannels(Uint32 format, Channels *out) {
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  if (SDL_ISPIXELFORMAT_FOURCC(format) || !SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a) || bpp != 32 ||
      SDL_BYTESPERPIXEL(format) != 4)
    return false;
  out->r = shiftOf(r);
  out->g = shiftOf(g);
  out->b = shiftOf(b);
  out->a = shiftOf(a);
  out->alpha = a != 0;
  auto byteWide = [](Uint32 mask, int shift) { return shift < 32 && (mask >> shift) == 0xFFu; };
  return byteWide(r, out->r) && byteWide(g, out->g) && byteWide(b, out->b) && (a == 0 || byteWide(a, out->a));
}

// The formats of a frame's draws are few: the last two answers are kept.
inline bool channelsOf(Uint32 format, Channels *out) {
  struct Known {
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    bool usable = false;
    Channels channels;
  };
  static Known known[2];
  for (const Known &k : known)
    if (k.format == format && format != SDL_PIXELFORMAT_UNKNOWN) {
      *out = k.channels;
      return k.usable;
    }
  known[1] = known[0];
  known[0].format = format;
  known[0].usable = readChannels(format, &known[0].channels);
  *out = known[0].channels;
  return known[0].usable;
}

// Shade: Blend in black, as shadows are drawn; the same pixels as Blend
// with that tint, in fewer steps. Over: Blend as SDL's plain blit of an
// untinted picture does it, in 8-bit steps, its top byte blended as alpha
// even where the surface has none.
enum class Op { Copy, None, Blend, Add, Shade, Over };

// Everything a pixel needs, fixed for one draw.
struct Pixel {
  Channels src, dst;
  Uint32 mr = 255, mg = 255, mb = 255, ma = 255; // vertex colour
};

// Channel positions read from the draw's formats.
struct AnyLayout {
  const Channels &src, &dst;
  explicit AnyLayout(const Pixel &k) : src(k.src), dst(k.dst) {}
  // A texel of full alpha as the surface's pixel.
  Uint32 opaque(Uint32 s) const {
    return (((s >> src.r) & 0xFFu) << dst.r) | (((s >> src.g) & 0xFFu) << dst.g) |
           (((s >> src.b) & 0xFFu) << dst.b) | (dst.alpha ? 0xFFu << dst.a : 0u);
  }
};

// The usual pair, with the positions known to the compiler: byte-ordered
// RGBA texels onto a 32-bit xRGB or ARGB surface.
template <bool dstAlpha> struct RgbaOnXrgb {
  static constexpr Channels src{0, 8, 16, 24, true};
  static constexpr Channels dst{16, 8, 0, 24, dstAlpha};
  explicit RgbaOnXrgb(const Pixel &) {}
  static Uint32 opaque(Uint32 s) { return (__builtin_bswap32(s) >> 8) | (dstAlpha ? 0xFF000000u : 0u); }
};

inline bool sameChannels(const Channels &a, const Channels &b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.alpha == b.alpha && (!a.alpha || a.a == b.a);
}

// One texel onto one pixel, with SDL's integer rounding at every step.
template <Op op, bool modulate, class Layout>
inline void put(Uint32 *d, Uint32 s, const Pixel &k, const Layout &l) {
  if (op == Op::Copy) {
    *d = s;
    return;
  }
  if (op == Op::Over) {
    const Uint32 sa = (s >> l.src.a) & 0xFFu;
    if (sa == 0)
      return;
    const Uint32 v = *d;
    Uint32 out = 0;
    for (int i = 0; i < 3; ++i) {
      const int from = i == 0 ? l.src.r : i == 1 ? l.src.g : l.src.b;
      const int to = i == 0 ? l.dst.r : i == 1 ? l.dst.g : l.dst.b;
      const int sc = int((s >> from) & 0xFFu), dc = int((v >> to) & 0xFFu);
      out |= Uint32(sa == 255 ? sc : ((sc - dc) * int(sa) + dc * 256) >> 8) << to;
    }
    const Uint32 da = (v >> l.dst.a) & 0xFFu;
    *d = out | ((sa == 255 ? 255u : sa + ((da * (255 - sa)) >> 8)) << l.dst.a);
    return;
  }
  Uint32 sa = l.src.alpha ? (s >> l.src.a) & 0xFFu : 0xFFu;
  if (op == Op::Shade) {
    // Black tint: the texel's colour is gone, only its alpha darkens.
    if (sa == 0)
      return;
    sa = sa * k.ma / 255;
    if (sa == 0)
      return;
    if (sa == 255) {
      *d = l.dst.alpha ? 0xFFu << l.dst.a : 0u;
      return;
    }
    const Uint32 v = *d, keep = 255 - sa;
    const Uint32 dr = keep * ((v >> l.dst.r) & 0xFFu) / 255, dg = keep * ((v >> l.dst.g) & 0xFFu) / 255,
                 db = keep * ((v >> l.dst.b) & 0xFFu) / 255;
    *d = (dr << l.dst.r) | (dg << l.dst.g) | (db << l.dst.b) |
         (l.dst.alpha ? (sa + keep * ((v >> l.dst.a) & 0xFFu) / 255) << l.dst.a : 0u);
    return;
  }
  // Nothing to add: a clear texel leaves the pixel exactly as it was.
  if (op != Op::None && sa == 0)
    return;
  if (op == Op::Blend && !modulate && sa == 255) {
    *d = l.opaque(s);
    return;
  }
  Uint32 sr = (s >> l.src.r) & 0xFFu, sg = (s >> l.src.g) & 0xFFu, sb = (s >> l.src.b) & 0xFFu;
  if (modulate) {
    sr = sr * k.mr / 255;
    sg = sg * k.mg / 255;
    sb = sb * k.mb / 255;
    sa = sa * k.ma / 255;
    if (op != Op::None && sa == 0)
      return;
  }
  Uint32 dr, dg, db, da;
  if (op == Op::Blend && sa == 255) {
    dr = sr;
    dg = sg;
    db = sb;
    da = 255;
  } else if (op == Op::None) {
    dr = sr;
    dg = sg;
    db = sb;
    da = sa;
  } else {
    if (sa < 255) {
      sr = sr * sa / 255;
      sg = sg * sa / 255;
      sb = sb * sa / 255;
    }
    const Uint32 v = *d;
    dr = (v >> l.dst.r) & 0xFFu;
    dg = (v >> l.dst.g) & 0xFFu;
    db = (v >> l.dst.b) & 0xFFu;
    da = l.dst.alpha ? (v >> l.dst.a) & 0xFFu : 0xFFu;
    if (op == Op::Blend) {
      const Uint32 keep = 255 - sa;
      dr = sr + keep * dr / 255;
      dg = sg + keep * dg / 255;
      db = sb + keep * db / 255;
      da = sa + keep * da / 255;
    } else {
      dr = std::min<Uint32>(255, sr + dr);
      dg = std::min<Uint32>(255, sg + dg);
      db = std::min<Uint32>(255, sb + db);
    }
  }
  *d = (dr << l.dst.r) | (dg << l.dst.g) | (db << l.dst.b) | (l.dst.alpha ? da << l.dst.a : 0u);
}

template <class Layout> struct UsualLayout {
  static constexpr bool usual = false, dstAlpha = false;
};
template <bool a> struct UsualLayout<RgbaOnXrgb<a>> {
  static constexpr bool usual = true, dstAlpha = a;
};

#if defined(__SSE2__)
// x / 255 truncated, for x up to 255 * 255, in each 16-bit lane.
inline __m128i div255(__m128i x) {
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_add_epi16(_mm_set1_epi16(1), _mm_srli_epi16(x, 8))),
                        8);
}

// Blend or Add of two texels onto two pixels, in 16-bit lanes in the
// surface's order (b, g, r, a): put's sums, lane by lane. Blend gives the
// pixels; Add gives what is added (alpha 0), added with saturation after.
// alpha: the texels' alpha after the tint, each in all four lanes.
template <Op op, bool modulate>
inline __m128i twoPixels(__m128i s, __m128i d, __m128i tint, __m128i *alpha) {
  s = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
  if (modulate)
    s = div255(_mm_mullo_epi16(s, tint));
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  *alpha = a;
  const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  // Colours premultiplied; the alpha lane keeps the alpha (Blend) or
  // adds nothing (Add).
  const __m128i by = _mm_or_si128(_mm_andnot_si128(alphaLanes, a),
                                  op == Op::Blend ? _mm_and_si128(alphaLanes, _mm_set1_epi16(255))
                                                  : _mm_setzero_si128());
  const __m128i c = div255(_mm_mullo_epi16(s, by));
  if (op == Op::Add)
    return c;
  return _mm_add_epi16(c, div255(_mm_mullo_epi16(_mm_sub_epi16(_mm_set1_epi16(255), a), d)));
}
#endif

// put over a run of texels onto a run of pixels: four at a time where the
// layout is the usual one and the op blends or adds, the same pixels.
template <Op op, bool modulate, class Layout>
inline void putSpan(Uint32 *out, const Uint32 *texels, int64_t count, const Pixel &k,
                    const Layout &l) {
  int64_t i = 0;
#if defined(__SSE2__)
  if constexpr ((op == Op::Blend || op == Op::Add) && UsualLayout<Layout>::usual) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i tint = _mm_set_epi16(short(k.ma), short(k.mr), short(k.mg), short(k.mb),
                                       short(k.ma), short(k.mr), short(k.mg), short(k.mb));
    const __m128i noAlpha = _mm_set1_epi32(UsualLayout<Layout>::dstAlpha ? -1 : 0x00FFFFFF);
    for (; i + 4 <= count; i += 4) {
      const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(texels + i));
      // Clear texels leave their pixels as they were.
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), zero)) == 0xFFFF)
        continue;
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(out + i));
      __m128i aLo, aHi;
      const __m128i lo = twoPixels<op, modulate>(_mm_unpacklo_epi8(s, zero),
                                                 _mm_unpacklo_epi8(d, zero), tint, &aLo);
      const __m128i hi = twoPixels<op, modulate>(_mm_unpackhi_epi8(s, zero),
                                                 _mm_unpackhi_epi8(d, zero), tint, &aHi);
      __m128i r = _mm_packus_epi16(lo, hi);
      if (op == Op::Add)
        r = _mm_adds_epu8(r, d);
      r = _mm_and_si128(r, noAlpha);
      const __m128i keep = _mm_cmpeq_epi8(_mm_packus_epi16(aLo, aHi), zero);
      r = _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, r));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), r);
    }
  }
#endif
  for (; i < count; ++i)
    put<op, modulate>(out + i, texels[i], k, l);
}

inline bool sameColor(const SDL_Color &a, const SDL_Color &b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Whether SDL's software renderer takes this triangle and the one before
// it as a rectangle of one colour, and its top-left and bottom-right
// corners as SDL picks them.
inline bool rectangleCorners(const SDL_Vertex *v, const int prev[3], const int k[3], int *cornerA,
                      int *cornerB) {
  int shared = 0;
  for (int i = 0; i < 3; ++i)
    shared += prev[i] == k[0] || prev[i] == k[1] || prev[i] == k[2];
  if (shared != 2)
    return false;
  auto x = [&](int n) { return v[n].position.x; };
  auto y = [&](int n) { return v[n].position.y; };
  int A, B;
  if (x(k[0]) <= x(k[1]) && y(k[0]) <= y(k[1]))
    A = x(k[0]) <= x(k[2]) && y(k[0]) <= y(k[2]) ? k[0] : k[2];
  else
    A = x(k[1]) <= x(k[2]) && y(k[1]) <= y(k[2]) ? k[1] : k[2];
  if (x(k[0]) >= x(k[1]) && y(k[0]) >= y(k[1]))
    B = x(k[0]) >= x(k[2]) && y(k[0]) >= y(k[2]) ? k[0] : k[2];
  else
    B = x(k[1]) >= x(k[2]) && y(k[1]) >= y(k[2]) ? k[1] : k[2];
  const int C = k[0] != A && k[0] != B ? k[0] : k[1] != A && k[1] != B ? k[1] : k[2];
  const int C2 = prev[0] != A && prev[0] != B   ? prev[0]
                 : prev[1] != A && prev[1] != B ? prev[1]
                                                : prev[2];
  auto square = [&](int c) {
    return (x(A) == x(c) && y(B) == y(c)) || (y(A) == y(c) && x(B) == x(c));
  };
  *cornerA = A;
  *cornerB = B;
  return square(C) && square(C2) && sameColor(v[A].color, v[B].color) &&
         sameColor(v[A].color, v[C].color) && sameColor(v[A].color, v[C2].color);
}

// The surface's clip as SDL's software renderer sets it: the viewport, cut
// by the clip rectangle within it, on the surface. False when empty.
inline bool clipBounds(const KSoftTriangles::Canvas &canvas, SDL_Rect *bounds) {
  *bounds = canvas.viewport;
  if (canvas.clipped) {
    SDL_Rect clip = canvas.clip;
    clip.x += canvas.viewport.x;
    clip.y += canvas.viewport.y;
    if (!SDL_IntersectRect(bounds, &clip, bounds))
      return false;
  }
  const SDL_Rect whole = {0, 0, canvas.surface->w, canvas.surface->h};
  return SDL_IntersectRect(bounds, &whole, bounds);
}

} // namespace pixels
} // namespace KSoftTriangles
