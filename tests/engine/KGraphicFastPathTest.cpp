// The draws that skip work must leave the pixels the full work leaves:
// opaque pictures without blending, blits cut to the target, and the
// half-size copy of mipmapped pictures drawn at half size or less.
#include "tests/engine/GraphicTestSupport.h"
#include "engine/sdl/KHalfSize.h"
#include "engine/sdl/KQuadClip.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace graphictest;

namespace {

constexpr int kW = 64, kH = 48;

std::vector<Rgba> readScreen(SDL_Renderer *renderer) {
  std::vector<Rgba> pixels(size_t(kW * kH));
  EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), kW * 4), 0);
  return pixels;
}

// A picture whose every texel differs from its neighbours, so any change
// of sampling shows.
Picture noisy(int w, int h, uint8_t alpha) {
  Picture pic(w, h, 4);
  uint32_t seed = 7;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      uint8_t *p = pic.at(x, y);
      p[0] = uint8_t(x * 16 + (seed >> 28));
      p[1] = uint8_t(y * 16 + ((seed >> 24) & 15));
      p[2] = uint8_t(seed >> 16);
      p[3] = alpha;
    }
  return pic;
}

class FastPath : public EngineWindowTest {
protected:
  std::unique_ptr<KGraphicSDL> load(const Picture &pic, const std::string &name, bool mipmaps = false,
                                    bool linear = true) {
    std::string path = dir.file(name);
    EXPECT_TRUE(pic.writePng(path));
    std::unique_ptr<KGraphicSDL> g(KEngine::createGraphic());
    g->setMipmapping(mipmaps);
    g->setTextureFiltering(linear);
    EXPECT_TRUE(g->loadPicture(path.c_str()));
    return g;
  }
  // A background that blending with anything below full alpha would show.
  void background() {
    window->setClipRect(false, 0, 0, 0, 0);
    window->setWorldView(0, 0, 0, 1, false);
    KGraphicSDL *any = KEngine::createGraphic();
    any->fillRect(0, 0, kW, kH, 0.2f, 0.6f, 0.9f, 1);
    delete any;
  }
  std::vector<Rgba> drawn(const std::function<void()> &draw, const std::string &png) {
    background();
    draw();
    std::vector<Rgba> pixels = readScreen(window->getRenderer());
    Screen(window->getRenderer(), kW, kH, png);
    return pixels;
  }
  testsupport::TempDir dir;
};

int differing(const std::vector<Rgba> &a, const std::vector<Rgba> &b, int tolerance = 0) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i)
    n += std::abs(a[i].r - b[i].r) > tolerance || std::abs(a[i].g - b[i].g) > tolerance ||
         std::abs(a[i].b - b[i].b) > tolerance || std::abs(a[i].a - b[i].a) > tolerance;
  return n;
}

TEST_F(FastPath, OpaquePictureDrawsAsTheBlendedDrawDoes) {
  // The same 16x16 texels; the second picture has one more column, a copy
  // of the last one just short of full alpha, that is not drawn but makes
  // it blend (filtering reaches into it, hence one level of tolerance).
  Picture opaquePic = noisy(16, 16, 255);
  Picture blendedPic(17, 16, 4);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 17; ++x) {
      uint8_t *p = blendedPic.at(x, y);
      std::copy(opaquePic.at(std::min(x, 15), y), opaquePic.at(std::min(x, 15), y) + 4, p);
      if (x == 16)
        p[3] = 254;
    }
  auto opaque = load(opaquePic, "opaque.png");
  auto blended = load(blendedPic, "blended.png");
  EXPECT_TRUE(opaque->isOpaque());
  EXPECT_FALSE(blended->isOpaque());

  struct Case {
    const char *name;
    std::function<void(KGraphicSDL &)> draw;
  };
  const Case cases[] = {
      {"plain", [](KGraphicSDL &g) { g.blitAlphaRect(0, 0, 16, 16, 5, 7, false, false); }},
      {"scaled", [](KGraphicSDL &g) { g.blitAlphaRectFxF(0, 0, 16, 16, 10, 6, 0, 2.5f, 1, false, false, 0, 0); }},
      {"shrunk", [](KGraphicSDL &g) { g.blitAlphaRectFxF(0, 0, 16, 16, 10, 6, 0, 0.7f, 1, true, false, 0, 0); }},
      {"turned", [](KGraphicSDL &g) { g.blitAlphaRectFxF(0, 0, 16, 16, 20, 12, 30, 1.5f, 1, false, true, 0, 0); }},
      {"tinted",
       [](KGraphicSDL &g) {
         g.setColor(1, 0.5f, 0.25f, 1);
         g.blitAlphaRectFxF(0, 0, 16, 16, 3, 3, 0, 2, 1, false, false, 0, 0);
         g.resetColor();
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto fast = drawn([&] { c.draw(*opaque); }, std::string("fastpath_opaque_") + c.name + ".png");
    auto slow = drawn([&] { c.draw(*blended); }, std::string("fastpath_blended_") + c.name + ".png");
    EXPECT_EQ(differing(fast, slow, 1), 0);
  }

  // Below full alpha the opaque picture blends as any other.
  auto half = drawn([&] { opaque->blitAlphaRectFxF(0, 0, 16, 16, 0, 0, 0, 1, 0.5f, false, false, 0, 0); },
                    "fastpath_opaque_half_alpha.png");
  Rgba under{51, 153, 230, 255};
  Rgba p = half[size_t(3 * kW + 3)];
  const uint8_t *texel = opaquePic.at(3, 3);
  // Channel by channel from arrays: indexing past a member is undefined,
  // and an optimising build read garbage that way.
  const int below[3] = {under.r, under.g, under.b}, got[3] = {p.r, p.g, p.b};
  for (int c = 0; c < 3; ++c) {
    int want = (below[c] + texel[c]) / 2;
    EXPECT_NEAR(got[c], want, 2) << "channel " << c;
  }
}

TEST_F(FastPath, FillAtFullAlphaCoversAndBelowItBlends) {
  background();
  KGraphicSDL *g = KEngine::createGraphic();
  g->fillRect(0, 0, 32, kH, 1, 0, 0, 1);
  g->fillRect(32, 0, kW, kH, 1, 0, 0, 0.5f);
  delete g;
  Screen screen(window->getRenderer(), kW, kH, "fastpath_fill.png");
  EXPECT_EQ(screen.at(10, 10), (Rgba{255, 0, 0, 255}));
  Rgba blended = screen.at(50, 10);
  EXPECT_NEAR(blended.r, (255 + 51) / 2, 2);
  EXPECT_NEAR(blended.b, 229 / 2, 2);
}

// Each placement draws the picture partly off the window; the same draw
// moved fully inside it is the reference, compared where both show.
// (Turned pictures are not cut: the software renderer draws them as
// triangles, which touch only the visible pixels.)
TEST_F(FastPath, BlitCutToTheWindowShowsWhatTheWholeBlitShows) {
  auto picture = load(noisy(8, 8, 255), "cut.png");
  auto soft = load(noisy(8, 8, 200), "cut_soft.png");
  struct Case {
    const char *name;
    KGraphicSDL *g;
    float zoom, angle;
    bool flipX, flipY;
    int shiftX, shiftY; // from the reference place to the cut one
  };
  const Case cases[] = {
      {"left", picture.get(), 3, 0, false, false, -17, 0},
      {"top right", picture.get(), 2, 0, true, false, 42, -9},
      {"bottom", soft.get(), 4, 0, false, true, 0, 30},
      {"flipped left", soft.get(), 3, 0, true, true, -21, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const float refX = 12, refY = 8;
    auto whole = drawn(
        [&] { c.g->blitAlphaRectFxF(0, 0, 8, 8, refX, refY, c.angle, c.zoom, 1, c.flipX, c.flipY, 0, 0); },
        std::string("fastpath_whole_") + c.name + ".png");
    auto cut = drawn(
        [&] {
          c.g->blitAlphaRectFxF(0, 0, 8, 8, refX + c.shiftX, refY + c.shiftY, c.angle, c.zoom, 1, c.flipX, c.flipY, 0,
                                0);
        },
        std::string("fastpath_cut_") + c.name + ".png");
    int compared = 0, differ = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        int rx = x - c.shiftX, ry = y - c.shiftY;
        if (rx < 0 || ry < 0 || rx >= kW || ry >= kH)
          continue;
        ++compared;
        differ += !(cut[size_t(y * kW + x)] == whole[size_t(ry * kW + rx)]);
      }
    EXPECT_GT(compared, 100);
    EXPECT_EQ(differ, 0);
  }
}

TEST_F(FastPath, HugeOrFarBlitsCostOnlyWhatShows) {
  // Quadrants: red, green / blue, white.
  Picture pic(8, 8, 4);
  pic.fill(0, 0, 4, 4, {255, 0, 0, 255});
  pic.fill(4, 0, 8, 4, {0, 255, 0, 255});
  pic.fill(0, 4, 4, 8, {0, 0, 255, 255});
  pic.fill(4, 4, 8, 8, {255, 255, 255, 255});
  auto g = load(pic, "quadrants.png", false, false);
  auto start = std::chrono::steady_clock::now();
  // 8 texels at zoom 20000, about the centre (-996, 1004): the window lies
  // in the green quadrant.
  background();
  g->blitAlphaRectFxF(0, 0, 8, 8, -1000, 1000, 0, 20000, 1, false, false, 0, 0);
  Screen green(window->getRenderer(), kW, kH, "fastpath_huge.png");
  // Turned, and as large.
  background();
  g->blitAlphaRectFxF(0, 0, 8, 8, -1000, 1000, 45, 20000, 1, false, false, 0, 0);
  Screen turned(window->getRenderer(), kW, kH, "fastpath_huge_turned.png");
  // Far off the window.
  background();
  g->blitAlphaRectFxF(0, 0, 8, 8, 30000, 30000, 0, 5000, 1, false, false, 0, 0);
  Screen far(window->getRenderer(), kW, kH, "fastpath_far.png");
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Filling every covered texel would take hours; this bounds only that.
  EXPECT_LT(seconds, 120.0);
  for (int y = 0; y < kH; y += 7)
    for (int x = 0; x < kW; x += 7)
      EXPECT_EQ(far.at(x, y), (Rgba{51, 153, 230, 255})) << x << "," << y;
  int coloured = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      coloured += !(turned.at(x, y) == (Rgba{51, 153, 230, 255}));
  EXPECT_GT(coloured, 0);
  for (int y = 0; y < kH; y += 5)
    for (int x = 0; x < kW; x += 5)
      EXPECT_EQ(green.at(x, y), (Rgba{0, 255, 0, 255})) << x << "," << y;
}

TEST(QuadClip, CutsRectanglesAtWholeTexelsAndCullsTheRest) {
  const SDL_Rect screen = {0, 0, 100, 80};
  auto quad = [](float x0, float y0, float x1, float y1, SDL_Vertex v[4]) {
    const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
      v[i].position = {xs[i], ys[i]};
      v[i].color = {255, 255, 255, 255};
      v[i].tex_coord = {i % 2 ? 1.0f : 0.0f, i / 2 ? 1.0f : 0.0f};
    }
  };
  SDL_Vertex polygon[KQuadClip::kMaxPolygon];
  int count = 0;
  SDL_Vertex v[4];
  quad(10, 10, 50, 50, v);
  EXPECT_EQ(KQuadClip::clip(v, screen, 10, 10, polygon, &count), KQuadClip::Result::Inside);
  quad(200, 10, 300, 50, v);
  EXPECT_EQ(KQuadClip::clip(v, screen, 10, 10, polygon, &count), KQuadClip::Result::Outside);

  // 10 texels over 10000 pixels from -5000: texels of 1000 pixels come one
  // a piece, cut exactly at the window's edges, each from its whole texel.
  quad(-5000, 0, 5000, 80, v);
  ASSERT_EQ(KQuadClip::clip(v, screen, 10, 10, polygon, &count), KQuadClip::Result::Tiles);
  std::vector<std::vector<SDL_Vertex>> tiles;
  KQuadClip::forEachTile(v, screen, 10, 10, [&](const SDL_Vertex q[4]) { tiles.emplace_back(q, q + 4); });
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_FLOAT_EQ(tiles[0][0].position.x, 0);
  EXPECT_FLOAT_EQ(tiles[0][3].position.x, 100);
  EXPECT_FLOAT_EQ(tiles[0][0].tex_coord.x, 0.5f);
  EXPECT_FLOAT_EQ(tiles[0][3].tex_coord.x, 0.6f);
  EXPECT_FLOAT_EQ(tiles[0][0].tex_coord.y, 0);
  EXPECT_FLOAT_EQ(tiles[0][3].tex_coord.y, 1);
  // Across a texel boundary: two tiles.
  quad(-5950, 0, 4050, 80, v);
  ASSERT_EQ(KQuadClip::clip(v, screen, 10, 10, polygon, &count), KQuadClip::Result::Tiles);
  tiles.clear();
  KQuadClip::forEachTile(v, screen, 10, 10, [&](const SDL_Vertex q[4]) { tiles.emplace_back(q, q + 4); });
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_FLOAT_EQ(tiles[0][1].position.x, 50);
  EXPECT_FLOAT_EQ(tiles[1][0].position.x, 50);
  EXPECT_FLOAT_EQ(tiles[1][0].tex_coord.x, 0.6f);

  // Texels of 4 pixels: cut a whole texel beyond the edge.
  quad(-41, -2, 59, 38, v); // 100 x 40 pixels over 25 x 10 texels
  ASSERT_EQ(KQuadClip::clip(v, screen, 25, 10, polygon, &count), KQuadClip::Result::Clipped);
  EXPECT_FLOAT_EQ(v[0].position.x, -5);
  EXPECT_FLOAT_EQ(v[0].tex_coord.x * 25, 9);
  EXPECT_FLOAT_EQ(v[0].position.y, -2);
  EXPECT_FLOAT_EQ(v[3].position.x, 59);

  // A turned quad reaching far beyond becomes a polygon within the window.
  const float c = 0.7071068f;
  const float r = 1e6f;
  const SDL_FPoint corners[4] = {{50 - r * c, 40}, {50, 40 - r * c}, {50, 40 + r * c}, {50 + r * c, 40}};
  for (int i = 0; i < 4; ++i) {
    v[i].position = corners[i];
    v[i].color = {255, 255, 255, 255};
    v[i].tex_coord = {i % 2 ? 1.0f : 0.0f, i / 2 ? 1.0f : 0.0f};
  }
  ASSERT_EQ(KQuadClip::clip(v, screen, 10, 10, polygon, &count), KQuadClip::Result::Polygon);
  ASSERT_GE(count, 3);
  for (int i = 0; i < count; ++i) {
    EXPECT_GE(polygon[i].position.x, -1.01f);
    EXPECT_LE(polygon[i].position.x, 101.01f);
    EXPECT_GE(polygon[i].position.y, -1.01f);
    EXPECT_LE(polygon[i].position.y, 81.01f);
  }
}

TEST_F(FastPath, MipmappedPictureDrawnAtHalfSizeOrLessUsesItsHalfSizeCopy) {
  // One-pixel black and white checks: at half size they average to grey,
  // where sampling the full picture picks black or white.
  Picture checks(32, 32, 4);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      checks.fill(x, y, x + 1, y + 1, {uint8_t((x + y) % 2 ? 255 : 0), uint8_t((x + y) % 2 ? 255 : 0),
                                      uint8_t((x + y) % 2 ? 255 : 0), 255});
  auto mipmapped = load(checks, "checks_mip.png", true);
  auto plain = load(checks, "checks.png", false);
  // Made at the first draw that needs it, from the picture itself, not
  // from the tint of an earlier draw.
  EXPECT_EQ(mipmapped->getHalfSizeTexture(), nullptr);
  drawn(
      [&] {
        mipmapped->setColor(1, 0, 0, 1);
        mipmapped->blitAlphaRectFxF(0, 0, 32, 32, 4, 4, 0, 1, 1, false, false, 0, 0);
        mipmapped->resetColor();
      },
      "fastpath_mip_tinted.png");
  EXPECT_EQ(mipmapped->getHalfSizeTexture(), nullptr);

  auto grey = [](const Rgba &p) { return std::abs(p.r - 128) <= 2 && std::abs(p.g - 128) <= 2; };
  for (float zoom : {0.5f, 0.4f, 0.3f}) {
    SCOPED_TRACE(zoom);
    auto small = drawn([&] { mipmapped->blitAlphaRectFxF(0, 0, 32, 32, 4, 4, 0, zoom, 1, false, false, 0, 0); },
                       "fastpath_mip_small.png");
    auto aliased = drawn([&] { plain->blitAlphaRectFxF(0, 0, 32, 32, 4, 4, 0, zoom, 1, false, false, 0, 0); },
                         "fastpath_nomip_small.png");
    EXPECT_NE(mipmapped->getHalfSizeTexture(), nullptr);
    EXPECT_EQ(plain->getHalfSizeTexture(), nullptr);
    int greyMip = 0, greyPlain = 0, inside = 0;
    // Inside the drawn square (zoomed about its centre, 20, 20), away from
    // its edges.
    const int half = int(16 * zoom);
    for (int y = 20 - half + 2; y < 20 + half - 2; ++y)
      for (int x = 20 - half + 2; x < 20 + half - 2; ++x) {
        ++inside;
        greyMip += grey(small[size_t(y * kW + x)]);
        greyPlain += grey(aliased[size_t(y * kW + x)]);
      }
    EXPECT_EQ(greyMip, inside);
    // At exactly half size linear filtering averages the full picture too.
    if (zoom < 0.5f)
      EXPECT_LT(greyPlain, inside);
  }
  // Larger than half size the picture is drawn from its full size.
  auto big = drawn([&] { mipmapped->blitAlphaRectFxF(0, 0, 32, 32, 2, 2, 0, 0.75f, 1, false, false, 0, 0); },
                   "fastpath_mip_big.png");
  auto reference = drawn([&] { plain->blitAlphaRectFxF(0, 0, 32, 32, 2, 2, 0, 0.75f, 1, false, false, 0, 0); },
                         "fastpath_nomip_big.png");
  EXPECT_EQ(differing(big, reference), 0);
}

} // namespace

// The opaque test stops at the first block with a clear pixel; a pixel
// below full alpha anywhere, at either side of a block's edge included,
// still makes the picture blend.
TEST(HalfSizeOpaque, AnyPixelBelowFullAlphaMakesThePictureBlend) {
  const size_t count = 3 * 4096 + 17;
  struct Case {
    size_t at;
    uint8_t alpha;
    bool opaque;
  };
  const Case cases[] = {
      {count, 0, true},  {0, 0, false},        {4095, 254, false},       {4096, 254, false},
      {4097, 1, false},  {count - 1, 254, false}, {2 * 4096 + 3, 128, false},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> pixels(count * 4, 255);
    if (c.at < count)
      pixels[c.at * 4 + 3] = c.alpha;
    EXPECT_EQ(KHalfSize::allOpaque(pixels.data(), count, 4), c.opaque) << "clear pixel at " << c.at;
  }
  std::vector<uint8_t> rgb(30, 0);
  EXPECT_TRUE(KHalfSize::allOpaque(rgb.data(), 10, 3));
  EXPECT_FALSE(KHalfSize::allOpaque(rgb.data(), 10, 2));
  EXPECT_FALSE(KHalfSize::allOpaque(nullptr, 10, 4));
  EXPECT_TRUE(KHalfSize::allOpaque(rgb.data(), 0, 4));
}

// Many small copies in one call (the glyphs of text) go to SDL straight
// away where they can; each must draw what its own blit draws, in every
// state the picture and window can be in, including where the quick way
// does not apply (scaled views, copies reaching off the target or past the
// texture), and leave the picture's state as those blits leave it.
TEST_F(FastPath, RectCopiesDrawWhatEachBlitDraws) {
  auto soft = load(noisy(16, 16, 170), "copies_soft.png");
  auto opaque = load(noisy(16, 16, 255), "copies_opaque.png");
  using Copies = std::vector<KGraphicSDL::RectCopy>;
  const Copies inside = {{0, 0, 5, 7, 2, 3}, {5, 0, 12, 9, 9, 3}, {2, 8, 16, 16, 20, 12}, {0, 0, 16, 16, 40, 20}};
  const Copies fractional = {{0.5f, 1.25f, 6.5f, 9.75f, 3.5f, 4.25f}, {3, 3, 11, 11, 17.75f, 8.5f},
                             {1, 2, 9, 6, 30.4999f, 2.5001f}, {2.25f, 0, 15.5f, 13, 44.125f, 30.875f}};
  const Copies edges = {{0, 0, 8, 8, -3, 5},   {0, 0, 8, 8, 60, 10},  {4, 4, 12, 12, 20, -5},
                        {0, 0, 16, 16, 30, 40}, {0, 0, 8, 8, -20, 5}, {0, 0, 8, 8, 20, 100}};
  const Copies pastTexture = {{8, 8, 17, 17, 4, 4}, {-1, 0, 6, 6, 30, 4}, {3, 3, 3, 9, 40, 4}, {5, 5, 9, 9, 50, 4}};
  struct Case {
    const char *name;
    KGraphicSDL *picture;
    Copies copies;
    float alpha;
    std::function<void()> setUp;
  };
  auto none = [] {};
  auto tint = [&] { soft->setColor(1, 0.5f, 0.25f, 0.8f); };
  const Case cases[] = {
      {"inside", soft.get(), inside, 1, none},
      {"fractional", soft.get(), fractional, 1, none},
      {"edges", soft.get(), edges, 1, none},
      {"past the texture", soft.get(), pastTexture, 1, none},
      {"tinted half alpha", soft.get(), inside, 0.6f, tint},
      {"additive", soft.get(), fractional, 0.9f, [&] { soft->setBlendMode(0); }},
      {"opaque", opaque.get(), inside, 1, none},
      {"opaque below full alpha", opaque.get(), inside, 0.5f, none},
      {"moved view", soft.get(), fractional, 1, [&] { window->setWorldView(3.5f, -2.25f, 0, 1, false); }},
      {"zoomed view", soft.get(), inside, 1, [&] { window->setWorldView(-4, 1, 0, 1.5f, false); }},
      {"turned view", soft.get(), inside, 1, [&] { window->setWorldView(10, 0, 20, 1, false); }},
      {"clipped", soft.get(), inside, 1, [&] { window->setClipRect(true, 10, 5, 40, 30); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto restore = [&] {
      c.picture->resetColor();
      c.picture->setBlendMode(1);
      window->setClipRect(false, 0, 0, 0, 0);
      window->setWorldView(0, 0, 0, 1, false);
    };
    auto draw = [&](bool together) {
      c.setUp();
      if (together)
        c.picture->blitRectsF(c.copies.data(), int(c.copies.size()), c.alpha);
      else
        for (const auto &r : c.copies)
          c.picture->blitAlphaRectFxF(r.sx1, r.sy1, r.sx2, r.sy2, r.dx, r.dy, 0, 1, c.alpha, false, false, 0, 0);
    };
    // Together first: what the case before left in SDL must not show.
    auto together = drawn([&] { draw(true); }, std::string("copies_together_") + c.name + ".png");
    const uint8_t *stateTogether = c.picture->getColorBytes();
    const std::vector<uint8_t> colourTogether(stateTogether, stateTogether + 4);
    restore();
    auto each = drawn([&] { draw(false); }, std::string("copies_each_") + c.name + ".png");
    const uint8_t *stateEach = c.picture->getColorBytes();
    EXPECT_EQ(std::vector<uint8_t>(stateEach, stateEach + 4), colourTogether);
    restore();
    EXPECT_EQ(differing(each, together), 0);
    auto blank = drawn([] {}, "copies_blank.png");
    EXPECT_GT(differing(each, blank), 12);
  }
}

// An untinted upright blit at its own size goes to SDL's rectangle copy
// straight; it must draw what the quad of the usual way draws, wherever it
// lands, whatever the picture's state (a tint left on the texture by an
// earlier copy included), and fall back where it does not apply.
TEST_F(FastPath, StraightCopiesDrawWhatTheQuadDraws) {
  auto soft = load(noisy(16, 16, 170), "straight_soft.png");
  auto opaque = load(noisy(16, 16, 255), "straight_opaque.png");
  auto nearest = load(noisy(16, 16, 200), "straight_nearest.png", false, false);
  auto mipmapped = load(noisy(16, 16, 140), "straight_mipmapped.png", true);
  struct Blit {
    float sx1, sy1, sx2, sy2, dx, dy, pivotX, pivotY;
  };
  using Blits = std::vector<Blit>;
  const Blits inside = {
      {0, 0, 5, 7, 2, 3, 0, 0}, {5, 0, 12, 9, 9, 3, 0, 0}, {0, 0, 16, 16, 40, 20, 0, 0}};
  const Blits fractional = {{0.5f, 1.25f, 6.5f, 9.75f, 3.5f, 4.25f, 0, 0},
                            {3, 3, 11, 11, 17.75f, 8.5f, 0, 0},
                            {1, 2, 9, 6, 30.4999f, 2.5001f, 0, 0},
                            {2.25f, 0, 15.5f, 13, 44.125f, 30.875f, 0, 0}};
  const Blits pivots = {{0, 0, 16, 16, 10, 10, 3.5f, -2.25f}, {2, 2, 9, 13, 30, 20, -1.75f, 0.5f}};
  const Blits edges = {{0, 0, 8, 8, -3, 5, 0, 0},
                       {0, 0, 8, 8, 60, 10, 0, 0},
                       {0, 0, 16, 16, 30, 40, 0, 0},
                       {0, 0, 8, 8, 20, 100, 0, 0}};
  const Blits pastTexture = {{8, 8, 17, 17, 4, 4, 0, 0},
                             {-1, 0, 6, 6, 30, 4, 0, 0},
                             {3, 3, 3, 9, 40, 4, 0, 0},
                             {5, 5, 9, 9, 50, 4, 0, 0}};
  struct Case {
    const char *name;
    KGraphicSDL *picture;
    Blits blits;
    float alpha;
    std::function<void()> setUp;
  };
  auto none = [] {};
  // SDL leaves the texture modulated by the last copy's colour.
  auto tintLeftOnTexture = [&] {
    soft->setColor(1, 0.5f, 0.25f, 0.8f);
    const KGraphicSDL::RectCopy copy = {0, 0, 4, 4, 60, 44};
    soft->blitRectsF(&copy, 1, 1);
    soft->resetColor();
  };
  const Case cases[] = {
      {"inside", soft.get(), inside, 1, none},
      {"fractional", soft.get(), fractional, 1, none},
      {"pivots", soft.get(), pivots, 1, none},
      {"edges", soft.get(), edges, 1, none},
      {"past the texture", soft.get(), pastTexture, 1, none},
      {"tint left on the texture", soft.get(), inside, 1, tintLeftOnTexture},
      {"below full alpha", soft.get(), inside, 0.6f, none},
      {"tinted", soft.get(), fractional, 1, [&] { soft->setColor(1, 0.5f, 0.25f, 1); }},
      {"additive", soft.get(), fractional, 1, [&] { soft->setBlendMode(0); }},
      {"opaque", opaque.get(), inside, 1, none},
      {"nearest", nearest.get(), fractional, 1, none},
      {"mipmapped", mipmapped.get(), inside, 1, none},
      {"moved view", soft.get(), fractional, 1,
       [&] { window->setWorldView(3.5f, -2.25f, 0, 1, false); }},
      {"zoomed view", soft.get(), inside, 1, [&] { window->setWorldView(-4, 1, 0, 1.5f, false); }},
      {"clipped", soft.get(), inside, 1, [&] { window->setClipRect(true, 10, 5, 40, 30); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto restore = [&] {
      c.picture->resetColor();
      c.picture->setBlendMode(1);
      window->setClipRect(false, 0, 0, 0, 0);
      window->setWorldView(0, 0, 0, 1, false);
    };
    auto draw = [&] {
      c.setUp();
      for (const Blit &b : c.blits)
        c.picture->blitAlphaRectFxF(b.sx1, b.sy1, b.sx2, b.sy2, b.dx, b.dy, 0, 1, c.alpha, false,
                                    false, b.pivotX, b.pivotY);
    };
    auto straight = drawn(draw, std::string("straight_") + c.name + ".png");
    restore();
    KGraphicSDL::setStraightCopies(false);
    auto quad = drawn(draw, std::string("straight_quad_") + c.name + ".png");
    KGraphicSDL::setStraightCopies(true);
    restore();
    EXPECT_EQ(differing(straight, quad), 0);
    auto blank = drawn([] {}, "straight_blank.png");
    EXPECT_GT(differing(straight, blank), 12);
  }
}
