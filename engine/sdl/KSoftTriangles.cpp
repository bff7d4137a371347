#include "engine/sdl/KSoftTriangles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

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

int shiftOf(Uint32 mask) {
  int shift = 0;
  while (shift < 32 && ((mask >> shift) & 1u) == 0)
    ++shift;
  return shift;
}

bool readChannels(Uint32 format, Channels *out) {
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
bool channelsOf(Uint32 format, Channels *out) {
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

bool sameChannels(const Channels &a, const Channels &b) {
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
    for (int64_t n = hi - lo + 1; n > 0; --n, ++out) {
      Uint32 texel;
      std::memcpy(&texel, texels + offset, 4);
      put<op, modulate>(out, texel, k, layout);
      rx += drx;
      ry += dry;
      const bool carryX = rx >= area, carryY = ry >= area;
      rx -= carryX ? area : 0;
      ry -= carryY ? area : 0;
      offset += step + (carryX ? 4 : 0) + (carryY ? texelPitch : 0);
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

bool sameColor(const SDL_Color &a, const SDL_Color &b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Whether SDL's software renderer takes this triangle and the one before
// it as a rectangle of one colour, and its top-left and bottom-right
// corners as SDL picks them.
bool rectangleCorners(const SDL_Vertex *v, const int prev[3], const int k[3], int *cornerA,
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

// SDL's nearest-texel scaled blit: texel steps in 16.16, starting half a
// step in, each row and column from its own stepped position.
template <Op op, bool modulate, class Layout>
void stretch(const KSoftTriangles::Texels &t, SDL_Surface *surface, const SDL_Rect &src,
             const SDL_Rect &dst, const Pixel &k) {
  const Layout layout(k);
  const int incx = (src.w << 16) / dst.w, incy = (src.h << 16) / dst.h;
  const uint8_t *const base = t.pixels + int64_t(src.y) * t.pitch + int64_t(src.x) * 4;
  const int64_t texelPitch = t.pitch, pitch = surface->pitch;
  uint8_t *row =
      static_cast<uint8_t *>(surface->pixels) + int64_t(dst.y) * pitch + int64_t(dst.x) * 4;
  Uint32 posy = Uint32(incy / 2);
  for (int y = 0; y < dst.h; ++y, row += pitch, posy += Uint32(incy)) {
    const uint8_t *const line = base + int64_t(posy >> 16) * texelPitch;
    Uint32 *out = reinterpret_cast<Uint32 *>(row);
    Uint32 posx = Uint32(incx / 2);
    for (int n = dst.w; n > 0; --n, ++out, posx += Uint32(incx)) {
      Uint32 texel;
      std::memcpy(&texel, line + (posx >> 16) * 4, 4);
      put<op, modulate>(out, texel, k, layout);
    }
  }
}

// SDL's filtered stretch: 16.16 steps, the first sample half a step in
// (rounded as SDL rounds it), weights of 7 bits, each channel mixed down
// the rows, then along the row, truncated once at the end. Samples before
// the first texel take it alone, and those past the last but one take the
// last. The stretch of src to a full size of dstW x dstH; only the window
// (in that stretch's pixels) is made, each pixel put at 'at' plus its place.
struct Sample {
  int index;     // first texel
  Uint32 weight; // of the next texel, 0..127
};

void filteredSamples(int srcN, int dstN, int from, int count, Sample *out) {
  const int step = int((Uint32(srcN) << 16) / Uint32(dstN));
  const int start = int((int64_t(step) * 0x8000 + 0x8000) >> 16) - 0x8000;
  for (int i = 0; i < count; ++i) {
    const int fp = start + (from + i) * step;
    if (fp < 0)
      out[i] = {0, 0};
    else if (int(Uint32(fp) >> 16) > srcN - 2)
      out[i] = {srcN - 1, 0};
    else
      out[i] = {int(Uint32(fp) >> 16), Uint32(fp >> 9) & 127u};
  }
}

#if !defined(__SSE2__)
// Down the rows: the byte lanes 0 and 2 (even) and 1 and 3 (odd) of two
// texels mixed into 16-bit lanes, below 2^15 each, so none spills.
struct Column {
  Uint32 even, odd;
};
inline Column down(Uint32 a, Uint32 b, Uint32 wb) {
  const Uint32 wa = 128 - wb;
  return {(a & 0x00FF00FFu) * wa + (b & 0x00FF00FFu) * wb,
          ((a >> 8) & 0x00FF00FFu) * wa + ((b >> 8) & 0x00FF00FFu) * wb};
}
// Along the row: two such columns, in 32-bit lanes, to the texel.
inline uint64_t spread(Uint32 lanes) { return (lanes & 0xFFFFu) | (uint64_t(lanes >> 16) << 32); }
inline Uint32 along(const Column &p, const Column &q, Uint32 wq) {
  const Uint32 wp = 128 - wq;
  const uint64_t even = (spread(p.even) * wp + spread(q.even) * wq) >> 14;
  const uint64_t odd = (spread(p.odd) * wp + spread(q.odd) * wq) >> 14;
  return Uint32(even & 0xFF) | Uint32((odd & 0xFF) << 8) | Uint32(((even >> 32) & 0xFF) << 16) |
         Uint32(((odd >> 32) & 0xFF) << 24);
}
inline Uint32 alone(const Column &p) {
  return ((p.even >> 7) & 0x00FF00FFu) | (((p.odd >> 7) & 0x00FF00FFu) << 8);
}
#endif

// One filtered texel from the texel at p0 and, with weight wq, the one
// after it, each mixed with the texel below (p1) by weight wb.
inline Uint32 filteredTexel(const uint8_t *p0, const uint8_t *p1, Uint32 wb, Uint32 wq) {
#if defined(__SSE2__)
  // The same sums, four channels at once: the products of each pair in
  // 32-bit lanes, the texels and the column mixes in 16-bit ones.
  const __m128i zero = _mm_setzero_si128();
  __m128i r0, r1;
  if (wq) {
    r0 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p0));
    r1 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p1));
  } else { // the next texel may lie past the row
    Uint32 a, b;
    std::memcpy(&a, p0, 4);
    std::memcpy(&b, p1, 4);
    r0 = _mm_cvtsi32_si128(int(a));
    r1 = _mm_cvtsi32_si128(int(b));
  }
  r0 = _mm_unpacklo_epi8(r0, zero);
  r1 = _mm_unpacklo_epi8(r1, zero);
  const __m128i down = _mm_set1_epi32(int((wb << 16) | (128 - wb)));
  const __m128i p = _mm_madd_epi16(_mm_unpacklo_epi16(r0, r1), down);
  const __m128i q = _mm_madd_epi16(_mm_unpackhi_epi16(r0, r1), down);
  const __m128i pq = _mm_packs_epi32(p, q);
  const __m128i along = _mm_set1_epi32(int((wq << 16) | (128 - wq)));
  __m128i sum = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(pq, _mm_unpackhi_epi64(pq, pq)), along), 14);
  sum = _mm_packs_epi32(sum, sum);
  return Uint32(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
#else
  Uint32 a0, a1;
  std::memcpy(&a0, p0, 4);
  std::memcpy(&a1, p1, 4);
  const Column p = down(a0, a1, wb);
  if (!wq)
    return alone(p);
  Uint32 b0, b1;
  std::memcpy(&b0, p0 + 4, 4);
  std::memcpy(&b1, p1 + 4, 4);
  return along(p, down(b0, b1, wb), wq);
#endif
}

// One row of the stretch: the texels of the columns' samples, mixed with
// the row's.
void filteredRow(const KSoftTriangles::Texels &t, const uint8_t *base, const Sample &r, const Sample *columns,
                 int count, Uint32 *out) {
  const uint8_t *const line0 = base + int64_t(r.index) * t.pitch;
  const uint8_t *const line1 = r.weight ? line0 + t.pitch : line0;
  for (int x = 0; x < count; ++x) {
    const Sample c = columns[x];
    out[x] = filteredTexel(line0 + c.index * 4, line1 + c.index * 4, r.weight, c.weight);
  }
}

// Stretches kept while their texels and size stay, as the camera's zoom
// changes seldom: most frames draw the same ones again. Only stretches of
// texels that name their contents; the whole stretch when the part drawn
// is most of it, else that part; the least lately used go first.
constexpr int64_t kKeptLargest = 1024 * 1024; // pixels of one
constexpr int64_t kKeptAll = 4 * 1024 * 1024;  // pixels of them all
struct Kept {
  uint64_t serial;
  SDL_Rect from;
  int w, h;
  SDL_Rect region; // of the stretch, the part kept
  uint64_t used;
  std::vector<Uint32> pixels;
};

// The kept pixels of the window of the stretch of from to w x h, rows of
// *stride pixels; null when it is not to be kept.
const Uint32 *keptStretch(const KSoftTriangles::Texels &t, const SDL_Rect &from, int w, int h,
                          const SDL_Rect &window, int *stride) {
  thread_local std::vector<Kept> kept;
  thread_local uint64_t clock = 0;
  ++clock;
  for (Kept &k : kept)
    if (k.serial == t.serial && k.w == w && k.h == h && SDL_RectEquals(&k.from, &from) &&
        window.x >= k.region.x && window.y >= k.region.y && window.x + window.w <= k.region.x + k.region.w &&
        window.y + window.h <= k.region.y + k.region.h) {
      k.used = clock;
      *stride = k.region.w;
      return k.pixels.data() + int64_t(window.y - k.region.y) * k.region.w + (window.x - k.region.x);
    }
  const int64_t whole = int64_t(w) * h, part = int64_t(window.w) * window.h;
  const SDL_Rect region = whole <= 2 * part ? SDL_Rect{0, 0, w, h} : window;
  const int64_t size = int64_t(region.w) * region.h;
  if (size > kKeptLargest)
    return nullptr;
  int64_t total = size;
  for (const Kept &k : kept)
    total += int64_t(k.pixels.size());
  while (total > kKeptAll && !kept.empty()) {
    auto oldest = std::min_element(kept.begin(), kept.end(),
                                   [](const Kept &a, const Kept &b) { return a.used < b.used; });
    total -= int64_t(oldest->pixels.size());
    kept.erase(oldest);
  }
  kept.push_back({t.serial, from, w, h, region, clock, std::vector<Uint32>(size_t(size))});
  Kept &made = kept.back();
  thread_local std::vector<Sample> columns, rows;
  columns.resize(size_t(region.w));
  rows.resize(size_t(region.h));
  filteredSamples(from.w, w, region.x, region.w, columns.data());
  filteredSamples(from.h, h, region.y, region.h, rows.data());
  const uint8_t *const base = t.pixels + int64_t(from.y) * t.pitch + int64_t(from.x) * 4;
  for (int y = 0; y < region.h; ++y)
    filteredRow(t, base, rows[size_t(y)], columns.data(), region.w, made.pixels.data() + int64_t(y) * region.w);
  *stride = region.w;
  return made.pixels.data() + int64_t(window.y - region.y) * region.w + (window.x - region.x);
}

// The window of the stretch of src to dstW x dstH, put at 'at' plus its
// place.
template <Op op, bool modulate, class Layout>
void stretchFiltered(const KSoftTriangles::Texels &t, SDL_Surface *surface, const SDL_Rect &src, int dstW,
                     int dstH, const SDL_Rect &window, const SDL_Point &at, const Pixel &k) {
  const Layout layout(k);
  int stride = 0;
  const Uint32 *kept = t.serial ? keptStretch(t, src, dstW, dstH, window, &stride) : nullptr;
  thread_local std::vector<Sample> columns, rows;
  thread_local std::vector<Uint32> line;
  if (!kept) {
    columns.resize(size_t(window.w));
    rows.resize(size_t(window.h));
    line.resize(size_t(window.w));
    filteredSamples(src.w, dstW, window.x, window.w, columns.data());
    filteredSamples(src.h, dstH, window.y, window.h, rows.data());
  }
  const uint8_t *const base = t.pixels + int64_t(src.y) * t.pitch + int64_t(src.x) * 4;
  const int64_t pitch = surface->pitch;
  uint8_t *row = static_cast<uint8_t *>(surface->pixels) + int64_t(at.y + window.y) * pitch +
                 int64_t(at.x + window.x) * 4;
  for (int y = 0; y < window.h; ++y, row += pitch) {
    const Uint32 *texels;
    if (kept) {
      texels = kept + int64_t(y) * stride;
    } else {
      filteredRow(t, base, rows[size_t(y)], columns.data(), window.w, line.data());
      texels = line.data();
    }
    Uint32 *out = reinterpret_cast<Uint32 *>(row);
    if (op == Op::Copy) {
      std::memcpy(out, texels, size_t(window.w) * 4);
      continue;
    }
    for (int x = 0; x < window.w; ++x)
      put<op, modulate>(out + x, texels[x], k, layout);
  }
}

// The surface's clip as SDL's software renderer sets it: the viewport, cut
// by the clip rectangle within it, on the surface. False when empty.
bool clipBounds(const KSoftTriangles::Canvas &canvas, SDL_Rect *bounds) {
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

// The cut of a scaled copy at the clip, as SDL's scaled blit makes it in
// doubles: the texels cut in proportion, both rectangles rounded, which
// changes the step of a cut copy. False when nothing is left; a window of
// negative size is one SDL refuses.
bool cutAtClip(const SDL_Rect &src, const SDL_Rect &dst, const SDL_Rect &texture, const SDL_Rect &clip,
               SDL_Rect *fromOut, SDL_Rect *windowOut, SDL_Point *at) {
  const double scaleW = double(dst.w) / src.w, scaleH = double(dst.h) / src.h;
  double sx0 = src.x, sy0 = src.y, sx1 = sx0 + src.w, sy1 = sy0 + src.h;
  double dx0 = dst.x - clip.x, dy0 = dst.y - clip.y, dx1 = dx0 + dst.w, dy1 = dy0 + dst.h;
  if (dx0 < 0) {
    sx0 -= dx0 / scaleW;
    dx0 = 0;
  }
  if (dx1 > clip.w) {
    sx1 -= (dx1 - clip.w) / scaleW;
    dx1 = clip.w;
  }
  if (dy0 < 0) {
    sy0 -= dy0 / scaleH;
    dy0 = 0;
  }
  if (dy1 > clip.h) {
    sy1 -= (dy1 - clip.h) / scaleH;
    dy1 = clip.h;
  }
  dx0 += clip.x;
  dx1 += clip.x;
  dy0 += clip.y;
  dy1 += clip.y;
  SDL_Rect from = {int(std::round(sx0)), int(std::round(sy0)), int(std::round(sx1 - sx0)),
                   int(std::round(sy1 - sy0))};
  SDL_Rect to = {int(std::round(dx0)), int(std::round(dy0)), int(std::round(dx1 - dx0)),
                 int(std::round(dy1 - dy0))};
  SDL_IntersectRect(&texture, &from, &from);
  SDL_IntersectRect(&clip, &to, &to);
  if (to.w == 0 || to.h == 0 || from.w <= 0 || from.h <= 0)
    return false;
  *fromOut = from;
  *windowOut = {0, 0, to.w, to.h};
  *at = {to.x, to.y};
  return true;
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

bool copyScaled(const Texels &t, const Canvas &canvas, const SDL_Vertex *v, int vertexCount,
                const int *indices, int indexCount, SDL_BlendMode mode, SDL_ScaleMode scale) {
  if (vertexCount != 4 || indexCount != 6 || !t.pixels || t.width <= 0 || t.height <= 0 ||
      t.width >= kMaxTextureSide || t.height >= kMaxTextureSide || !canvas.surface ||
      !canvas.surface->format || !canvas.surface->pixels)
    return false;
  for (int i = 0; i < 6; ++i)
    if (indices[i] < 0 || indices[i] >= 4)
      return false;
  for (int i = 0; i < 4; ++i) {
    if (!sameColor(v[i].color, v[0].color))
      return false;
    const float u = v[i].tex_coord.x, w = v[i].tex_coord.y, x = v[i].position.x,
                y = v[i].position.y;
    if (!(u >= 0.0f && u <= 1.0f && w >= 0.0f && w <= 1.0f) ||
        !(std::fabs(x) <= kMaxCoordinate && std::fabs(y) <= kMaxCoordinate))
      return false;
  }
  int A, B;
  if (!rectangleCorners(v, indices, indices + 3, &A, &B))
    return false;
  Pixel k;
  if (!channelsOf(t.format, &k.src) || !channelsOf(canvas.surface->format->format, &k.dst))
    return false;
  const bool onAlpha = sameChannels(k.dst, RgbaOnXrgb<true>::dst);
  const bool onXrgb = sameChannels(k.dst, RgbaOnXrgb<false>::dst);
  if (!onAlpha && !onXrgb)
    return false;
  bool filtered = scale != SDL_ScaleModeNearest;
  // Texels without alpha only in the surface's own format, filtered, not
  // blended and not tinted: SDL stretches those straight into the surface,
  // every byte as it is.
  const bool raw = !sameChannels(k.src, RgbaOnXrgb<true>::src);
  const SDL_Color &white = v[0].color;
  if (raw && (!filtered || k.src.alpha || t.format != canvas.surface->format->format ||
              mode != SDL_BLENDMODE_NONE || (white.r & white.g & white.b & white.a) != 255))
    return false;

  // The rectangles as the renderer makes them of the corners: texels and
  // pixels truncated, each size on its own.
  const int texw = t.width, texh = t.height;
  SDL_Rect src;
  src.x = int(v[A].tex_coord.x * float(texw));
  src.y = int(v[A].tex_coord.y * float(texh));
  src.w = int(v[B].tex_coord.x * float(texw) - float(src.x));
  src.h = int(v[B].tex_coord.y * float(texh) - float(src.y));
  if (src.w <= 0 || src.h <= 0) // flipped or empty: SDL's other ways
    return false;
  const SDL_Rect texture = {0, 0, texw, texh};
  SDL_Rect inside;
  if (!SDL_IntersectRect(&src, &texture, &inside) || inside.x != src.x || inside.y != src.y ||
      inside.w != src.w || inside.h != src.h)
    return false;
  const SDL_FRect placed = {v[A].position.x, v[A].position.y, v[B].position.x - v[A].position.x,
                            v[B].position.y - v[A].position.y};
  const SDL_FRect view = {0, 0, float(canvas.viewport.w), float(canvas.viewport.h)};
  if (!SDL_HasIntersectionF(&placed, &view))
    return true;
  SDL_Rect dst = {int(placed.x) + canvas.viewport.x, int(placed.y) + canvas.viewport.y,
                  int(placed.w), int(placed.h)};
  SDL_Surface *surface = canvas.surface;
  const SDL_Color c = v[0].color;
  const bool modulate = (c.r & c.g & c.b) != 255 || c.a != 255;
  // Empty: SDL copies these another way; too large, it scales nothing.
  if (dst.w <= 0 || dst.h <= 0 || dst.w > 65535 || dst.h > 65535)
    return false;
  const bool reachesOut = dst.x < 0 || dst.y < 0 || dst.x + dst.w > surface->w || dst.y + dst.h > surface->h;
  // Unscaled, SDL blits texel for texel whatever the scale mode, through
  // the same tinting blenders as its nearest-texel scaled blit; untinted it
  // has others, and reaching out it clips its own way.
  const bool unscaled = src.w == dst.w && src.h == dst.h;
  if (unscaled && (!modulate || reachesOut || raw))
    return false;
  if (unscaled)
    filtered = false;
  // Reaching out of the surface, SDL stretches the whole copy into a
  // surface of its own and blits the part inside the clip; the nearest
  // texels of that are left to it.
  if (reachesOut && !filtered)
    return false;

  SDL_Rect clip;
  if (!clipBounds(canvas, &clip))
    return true;
  // What is stretched, to what full size, and the part of that drawn.
  SDL_Rect from = src, window = {0, 0, 0, 0};
  SDL_Point at = {dst.x, dst.y};
  int fullW = dst.w, fullH = dst.h;
  if (reachesOut) {
    SDL_Rect shown;
    if (!SDL_IntersectRect(&dst, &clip, &shown))
      return true;
    window = {shown.x - dst.x, shown.y - dst.y, shown.w, shown.h};
  } else if (!cutAtClip(src, dst, texture, clip, &from, &window, &at)) {
    return true;
  } else if (window.w < 0 || window.h < 0) {
    return false;
  }
  if (!reachesOut) {
    fullW = window.w;
    fullH = window.h;
  }
  k.mr = c.r;
  k.mg = c.g;
  k.mb = c.b;
  k.ma = c.a;
  const bool locked = SDL_MUSTLOCK(surface);
  if (locked && SDL_LockSurface(surface) != 0)
    return false;
  const SDL_Rect to = {at.x, at.y, window.w, window.h};
  if (raw) {
    stretchFiltered<Op::Copy, false, RgbaOnXrgb<false>>(t, surface, from, fullW, fullH, window,
                                                         at, k);
    if (locked)
      SDL_UnlockSurface(surface);
    return true;
  }
#define KSOFT_EITHER(op, mod, L)                                                                   \
  (filtered ? stretchFiltered<op, mod, L>(t, surface, from, fullW, fullH, window, at, k)           \
            : stretch<op, mod, L>(t, surface, from, to, k))
#define KSOFT_STRETCH(op, mod)                                                                     \
  (onXrgb ? KSOFT_EITHER(op, mod, RgbaOnXrgb<false>) : KSOFT_EITHER(op, mod, RgbaOnXrgb<true>))
  bool done = true;
  switch (mode) {
  case SDL_BLENDMODE_NONE:
    if (modulate)
      KSOFT_STRETCH(Op::None, true);
    else
      KSOFT_STRETCH(Op::None, false);
    break;
  case SDL_BLENDMODE_BLEND:
    if (c.r == 0 && c.g == 0 && c.b == 0)
      KSOFT_STRETCH(Op::Shade, true);
    else if (modulate)
      KSOFT_STRETCH(Op::Blend, true);
    else if (filtered) // blitted from SDL's stretch by its plain blend
      KSOFT_STRETCH(Op::Over, false);
    else
      KSOFT_STRETCH(Op::Blend, false);
    break;
  case SDL_BLENDMODE_ADD:
    if (modulate)
      KSOFT_STRETCH(Op::Add, true);
    else
      KSOFT_STRETCH(Op::Add, false);
    break;
  default:
    done = false;
    break;
  }
#undef KSOFT_STRETCH
#undef KSOFT_EITHER
  if (locked)
    SDL_UnlockSurface(surface);
  return done;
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
  // Most of a screen is a few colours (a cleared background): the last
  // pixel's answer is kept, and runs of it are stored four at once.
  uint8_t *row = static_cast<uint8_t *>(surface->pixels) + int64_t(area.y) * surface->pitch + int64_t(area.x) * 4;
  Uint32 lastIn = *reinterpret_cast<const Uint32 *>(row), lastOut = blend(lastIn);
  for (int y = 0; y < area.h; ++y, row += surface->pitch) {
    Uint32 *p = reinterpret_cast<Uint32 *>(row);
    int x = 0;
    while (x < area.w) {
      int single = area.w - x;
#if defined(__SSE2__)
      if (single >= 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_set1_epi32(int(lastIn)))) == 0xFFFF) {
          _mm_storeu_si128(reinterpret_cast<__m128i *>(p), _mm_set1_epi32(int(lastOut)));
          x += 4;
          p += 4;
          continue;
        }
        single = 4;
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
