#include "engine/sdl/KSoftTriangles.h"
#include "engine/sdl/KSoftPixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <unordered_map>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using namespace KSoftTriangles::pixels;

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

// Stretches kept while their texels stay, so that most frames copy them
// instead of filtering again. Only stretches of texels that name their
// contents; the whole stretch when it is not too large, else the part
// drawn and a margin round it, so that a camera that scrolls finds its
// next part kept, and a part that moves out of it keeps what both share
// and filters only the rest (a part kept for one view is not moved for
// another's). While a camera zooms, a large stretch is drawn
// from a kept one of a size within a small band, each pixel from the kept
// pixel at its place (at most half a pixel off); once the size has stayed
// a few draws, it is filtered at that size again. The least lately used go
// first when they outgrow the budget.
constexpr int64_t kKeptLargest = 2048 * 1024; // pixels of one
constexpr int kKeptMargin = 64;               // pixels round the part drawn
constexpr int64_t kNearSizeFrom = 64 * 64;    // pixels drawn, for a near size
constexpr int64_t kWholeFrom = 64 * 64;       // pixels, for a cut one drawn whole
constexpr int kNearSizeBand = 64;             // a near size is within 1/64
constexpr int kSettleDraws = 6;               // draws at one size before it is filtered

struct Kept {
  uint64_t serial;
  SDL_Rect from;
  int w, h;        // the whole stretch's size
  SDL_Rect region; // of the stretch, the part kept
  SDL_Rect owner; // the clip it was made for: only draws through it move it
  std::vector<Uint32> pixels, spare;
  // Draws in a row that asked it for this other size.
  int askedW = 0, askedH = 0, asked = 0;
  int64_t bytes() const { return int64_t(pixels.capacity() + spare.capacity()) * 4; }
};

// Kept stretches are found by their texels and the texels' rectangle.
struct KeptKey {
  uint64_t serial;
  int x, y, w, h;
  bool operator==(const KeptKey &o) const {
    return serial == o.serial && x == o.x && y == o.y && w == o.w && h == o.h;
  }
};
struct KeptKeyHash {
  size_t operator()(const KeptKey &k) const {
    uint64_t h = k.serial * 0x9E3779B97F4A7C15ull;
    for (int v : {k.x, k.y, k.w, k.h})
      h = (h ^ Uint32(v)) * 0x100000001B3ull;
    return size_t(h ^ (h >> 29));
  }
};
KeptKey keyOf(uint64_t serial, const SDL_Rect &from) {
  return {serial, from.x, from.y, from.w, from.h};
}

struct KeptStore {
  // Least lately used first; what a draw holds stays put while others go.
  std::list<Kept> all;
  std::unordered_map<KeptKey, std::vector<std::list<Kept>::iterator>, KeptKeyHash> byKey;
  int64_t bytes = 0; // of all
  KSoftTriangles::KeptStretches stats;

  void drop(std::list<Kept>::iterator it) {
    auto found = byKey.find(keyOf(it->serial, it->from));
    if (found != byKey.end()) {
      auto &list = found->second;
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == it) {
          list[i] = list.back();
          list.pop_back();
          break;
        }
      if (list.empty())
        byKey.erase(found);
    }
    bytes -= it->bytes();
    all.erase(it);
  }
};

KeptStore &keptStore() {
  thread_local KeptStore store;
  return store;
}

// Where a pixel of the stretch to n falls in the stretch to m: the kept
// pixel whose middle is nearest its middle.
inline int nearPlace(int i, int n, int m) {
  return std::min(m - 1, int((int64_t(2 * i + 1) * m) / (2 * int64_t(n))));
}

// The window of the stretch to w x h in pixels of the stretch to kw x kh.
SDL_Rect placedIn(const SDL_Rect &window, int w, int h, int kw, int kh) {
  if (kw == w && kh == h)
    return window;
  const int x0 = nearPlace(window.x, w, kw), y0 = nearPlace(window.y, h, kh);
  const int x1 = nearPlace(window.x + window.w - 1, w, kw),
            y1 = nearPlace(window.y + window.h - 1, h, kh);
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool holds(const SDL_Rect &outer, const SDL_Rect &inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

bool nearSize(int w, int h, int kw, int kh) {
  return std::abs(kw - w) * kNearSizeBand <= w && std::abs(kh - h) * kNearSizeBand <= h;
}

// The part of the stretch to w x h kept for a window: all of it when that
// is not too large (a picture drawn as repeated tiles shows each tile's
// stretch in other parts), else the window and the margin round it, moved
// inside the stretch; empty when that is too large to keep.
SDL_Rect regionFor(const SDL_Rect &window, int w, int h) {
  if (int64_t(w) * h <= kKeptLargest)
    return SDL_Rect{0, 0, w, h};
  auto span = [](int at, int n, int whole, int *start, int *length) {
    *length = std::min(whole, n + 2 * kKeptMargin);
    *start = std::max(0, std::min(at - (*length - n) / 2, whole - *length));
  };
  SDL_Rect region;
  span(window.x, window.w, w, &region.x, &region.w);
  span(window.y, window.h, h, &region.y, &region.h);
  if (int64_t(region.w) * region.h > kKeptLargest)
    region = window;
  return int64_t(region.w) * region.h <= kKeptLargest ? region : SDL_Rect{0, 0, 0, 0};
}

// Fills the kept stretch's pixels of the region: what it kept of the
// region already is copied, the rest filtered.
void fillRegion(const KSoftTriangles::Texels &t, Kept &k, const SDL_Rect &region,
                KeptStore &store) {
  const int64_t bytesBefore = k.bytes();
  const SDL_Rect old = k.region;
  SDL_Rect shared = {0, 0, 0, 0};
  const bool reuse = !k.pixels.empty() && SDL_IntersectRect(&old, &region, &shared);
  k.spare.resize(size_t(region.w) * size_t(region.h));
  thread_local std::vector<Sample> columns, rows;
  columns.resize(size_t(region.w));
  rows.resize(size_t(region.h));
  filteredSamples(k.from.w, k.w, region.x, region.w, columns.data());
  filteredSamples(k.from.h, k.h, region.y, region.h, rows.data());
  const uint8_t *const base = t.pixels + int64_t(k.from.y) * t.pitch + int64_t(k.from.x) * 4;
  int64_t made = 0;
  for (int y = 0; y < region.h; ++y) {
    Uint32 *out = k.spare.data() + int64_t(y) * region.w;
    const int at = region.y + y;
    if (!reuse || at < shared.y || at >= shared.y + shared.h) {
      filteredRow(t, base, rows[size_t(y)], columns.data(), region.w, out);
      made += region.w;
      continue;
    }
    const int left = shared.x - region.x, right = region.x + region.w - (shared.x + shared.w);
    filteredRow(t, base, rows[size_t(y)], columns.data(), left, out);
    std::memcpy(out + left, k.pixels.data() + int64_t(at - old.y) * old.w + (shared.x - old.x),
                size_t(shared.w) * 4);
    filteredRow(t, base, rows[size_t(y)], columns.data() + left + shared.w, right,
                out + left + shared.w);
    made += left + right;
  }
  k.pixels.swap(k.spare);
  // A region that moves once moves again: its spare stays for that.
  if (!reuse)
    k.spare = {};
  k.region = region;
  store.bytes += k.bytes() - bytesBefore;
  store.stats.madePixels += uint64_t(made);
}

// Drops the least lately used until the kept fit the budget with room
// for that many bytes more, the one in hand aside.
void makeRoom(KeptStore &store, int64_t more, const Kept *inHand) {
  auto it = store.all.begin();
  while (store.bytes + more > KSoftTriangles::kKeptStretchBudget && it != store.all.end()) {
    if (&*it == inHand) {
      ++it;
      continue;
    }
    store.drop(it++);
  }
}

void noteBytes(KeptStore &store) {
  store.stats.bytes = store.bytes;
  store.stats.peakBytes = std::max(store.stats.peakBytes, store.bytes);
}

// How the window of a stretch is drawn from a kept one: its first pixel
// and row length and, from one of a near size, the kept column and row of
// each of the window's (relative to that first pixel).
struct KeptDraw {
  const Uint32 *pixels = nullptr;
  int stride = 0;
  bool near = false;
  std::vector<int> *columns = nullptr, *rows = nullptr;
};

// The kept stretch for the window of the stretch of from to w x h drawn
// through the clip, made or moved when needed; pixels null when it is not
// to be kept.
KeptDraw keptStretch(const KSoftTriangles::Texels &t, const SDL_Rect &from, int w, int h,
                     const SDL_Rect &window, const SDL_Rect &clip) {
  KeptStore &store = keptStore();
  ++store.stats.draws;
  const bool mayBeNear = int64_t(window.w) * window.h >= kNearSizeFrom;
  // The best kept: of this size before a near one, one that holds the
  // window before one that shares most with it; one that shares nothing
  // with it may be another view's.
  Kept *best = nullptr;
  std::list<Kept>::iterator bestAt;
  bool bestExact = false, bestHolds = false;
  int64_t bestShared = 0;
  const KeptKey key = keyOf(t.serial, from);
  auto found = store.byKey.find(key);
  static const std::vector<std::list<Kept>::iterator> none;
  for (const std::list<Kept>::iterator &at : found != store.byKey.end() ? found->second : none) {
    Kept &k = *at;
    const bool exact = k.w == w && k.h == h;
    if (!exact && (!mayBeNear || !nearSize(w, h, k.w, k.h)))
      continue;
    const SDL_Rect placed = placedIn(window, w, h, k.w, k.h);
    SDL_Rect shared;
    const int64_t sharedPixels =
        SDL_IntersectRect(&k.region, &placed, &shared) ? int64_t(shared.w) * shared.h : 0;
    const bool holdsIt = holds(k.region, placed);
    // One that shares nothing with the window, or made for another clip
    // (another view's), is not moved for it.
    if (sharedPixels == 0 || (!holdsIt && !SDL_RectEquals(&k.owner, &clip)))
      continue;
    if (!best || exact > bestExact ||
        (exact == bestExact &&
         (holdsIt > bestHolds || (holdsIt == bestHolds && sharedPixels > bestShared)))) {
      best = &k;
      bestAt = at;
      bestExact = exact;
      bestHolds = holdsIt;
      bestShared = sharedPixels;
    }
  }
  // A near size that stayed a while is filtered at its own size.
  if (best && !bestExact) {
    if (best->askedW == w && best->askedH == h) {
      ++best->asked;
    } else {
      best->askedW = w;
      best->askedH = h;
      best->asked = 1;
    }
    if (best->asked >= kSettleDraws)
      best = nullptr;
  }
  if (best && !bestHolds) {
    const SDL_Rect region = regionFor(placedIn(window, w, h, best->w, best->h), best->w, best->h);
    if (region.w <= 0) {
      best = nullptr;
    } else {
      makeRoom(store, int64_t(region.w) * region.h * 4, best);
      fillRegion(t, *best, region, store);
      noteBytes(store);
    }
  }
  if (!best) {
    const SDL_Rect region = regionFor(window, w, h);
    if (region.w <= 0)
      return {};
    makeRoom(store, int64_t(region.w) * region.h * 4, nullptr);
    store.all.push_back(Kept{t.serial, from, w, h, {0, 0, 0, 0}, clip, {}, {}});
    bestAt = std::prev(store.all.end());
    best = &*bestAt;
    store.byKey[key].push_back(bestAt);
    fillRegion(t, *best, region, store);
    noteBytes(store);
  }
  store.all.splice(store.all.end(), store.all, bestAt);
  KeptDraw draw;
  draw.stride = best->region.w;
  const SDL_Rect placed = placedIn(window, w, h, best->w, best->h);
  draw.pixels = best->pixels.data() + int64_t(placed.y - best->region.y) * best->region.w +
                (placed.x - best->region.x);
  if (best->w != w || best->h != h) {
    ++store.stats.nearSizeDraws;
    thread_local std::vector<int> columns, rows;
    columns.resize(size_t(window.w));
    rows.resize(size_t(window.h));
    for (int x = 0; x < window.w; ++x)
      columns[size_t(x)] = nearPlace(window.x + x, w, best->w) - placed.x;
    for (int y = 0; y < window.h; ++y)
      rows[size_t(y)] = nearPlace(window.y + y, h, best->h) - placed.y;
    draw.near = true;
    draw.columns = &columns;
    draw.rows = &rows;
  }
  return draw;
}

// The window of the stretch of src to dstW x dstH, put at 'at' plus its
// place.
template <Op op, bool modulate, class Layout>
void stretchFiltered(const KSoftTriangles::Texels &t, SDL_Surface *surface, const SDL_Rect &src,
                     int dstW, int dstH, const SDL_Rect &window, const SDL_Point &at,
                     const Pixel &k, const SDL_Rect &clip) {
  const Layout layout(k);
  const KeptDraw kept = t.serial ? keptStretch(t, src, dstW, dstH, window, clip) : KeptDraw{};
  thread_local std::vector<Sample> columns, rows;
  thread_local std::vector<Uint32> line;
  line.resize(size_t(window.w));
  if (!kept.pixels) {
    columns.resize(size_t(window.w));
    rows.resize(size_t(window.h));
    filteredSamples(src.w, dstW, window.x, window.w, columns.data());
    filteredSamples(src.h, dstH, window.y, window.h, rows.data());
  }
  const uint8_t *const base = t.pixels + int64_t(src.y) * t.pitch + int64_t(src.x) * 4;
  const int64_t pitch = surface->pitch;
  uint8_t *row = static_cast<uint8_t *>(surface->pixels) + int64_t(at.y + window.y) * pitch +
                 int64_t(at.x + window.x) * 4;
  for (int y = 0; y < window.h; ++y, row += pitch) {
    const Uint32 *texels;
    if (kept.near) {
      const Uint32 *keptRow = kept.pixels + int64_t((*kept.rows)[size_t(y)]) * kept.stride;
      const int *place = kept.columns->data();
      for (int x = 0; x < window.w; ++x)
        line[size_t(x)] = keptRow[place[x]];
      texels = line.data();
    } else if (kept.pixels) {
      texels = kept.pixels + int64_t(y) * kept.stride;
    } else {
      filteredRow(t, base, rows[size_t(y)], columns.data(), window.w, line.data());
      texels = line.data();
    }
    Uint32 *out = reinterpret_cast<Uint32 *>(row);
    if (op == Op::Copy) {
      std::memcpy(out, texels, size_t(window.w) * 4);
      continue;
    }
    putSpan<op, modulate>(out, texels, window.w, k, layout);
  }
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

KeptStretches keptStretches() { return keptStore().stats; }

} // namespace KSoftTriangles

namespace {

using namespace KSoftTriangles;

// The copy of copyScaled; asWhole: stretched whole and shown through the
// clip, as SDL copies a quad that reaches out of the surface.
bool copyQuad(const Texels &t, const Canvas &canvas, const SDL_Vertex *v, int vertexCount,
              const int *indices, int indexCount, SDL_BlendMode mode, SDL_ScaleMode scale,
              bool asWhole) {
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
  // Small pictures are cut afresh each draw, as SDL cuts them; the rest
  // are drawn whole for their cut: a view's edge cuts a row of background
  // tiles anew each frame a camera scrolls, and so they find their
  // stretches kept.
  if (asWhole && int64_t(dst.w) * dst.h < kWholeFrom)
    return false;
  const bool reachesOut =
      asWhole || dst.x < 0 || dst.y < 0 || dst.x + dst.w > surface->w || dst.y + dst.h > surface->h;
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
  // A filtered picture, not small, that the clip cuts is stretched whole
  // too and shown through the clip: SDL's cut moves with every step a
  // camera scrolls, the whole stretch stays, kept (less than a pixel's
  // shift off SDL's cut).
  SDL_Rect inClip;
  const bool whole =
      reachesOut || (filtered && SDL_IntersectRect(&dst, &clip, &inClip) &&
                     !SDL_RectEquals(&inClip, &dst) && int64_t(dst.w) * dst.h >= kWholeFrom);
  // What is stretched, to what full size, and the part of that drawn.
  SDL_Rect from = src, window = {0, 0, 0, 0};
  SDL_Point at = {dst.x, dst.y};
  int fullW = dst.w, fullH = dst.h;
  if (whole) {
    SDL_Rect shown;
    if (!SDL_IntersectRect(&dst, &clip, &shown))
      return true;
    window = {shown.x - dst.x, shown.y - dst.y, shown.w, shown.h};
  } else if (!cutAtClip(src, dst, texture, clip, &from, &window, &at)) {
    return true;
  } else if (window.w < 0 || window.h < 0) {
    return false;
  }
  if (!whole) {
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
    stretchFiltered<Op::Copy, false, RgbaOnXrgb<false>>(t, surface, from, fullW, fullH, window, at,
                                                        k, clip);
    if (locked)
      SDL_UnlockSurface(surface);
    return true;
  }
#define KSOFT_EITHER(op, mod, L)                                                                   \
  (filtered ? stretchFiltered<op, mod, L>(t, surface, from, fullW, fullH, window, at, k, clip)     \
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

} // namespace

namespace KSoftTriangles {

bool copyScaled(const Texels &t, const Canvas &canvas, const SDL_Vertex *v, int vertexCount,
                const int *indices, int indexCount, SDL_BlendMode mode, SDL_ScaleMode scale,
                const SDL_Vertex *uncut) {
  // Filtered, a quad cut to the visible part of a larger one is drawn as
  // that one's whole stretch seen through the clip: its cut moves as the
  // camera scrolls, the whole stretch stays, and is kept.
  if (uncut && scale != SDL_ScaleModeNearest && vertexCount == 4 &&
      copyQuad(t, canvas, uncut, vertexCount, indices, indexCount, mode, scale, true))
    return true;
  return copyQuad(t, canvas, v, vertexCount, indices, indexCount, mode, scale, false);
}

} // namespace KSoftTriangles
