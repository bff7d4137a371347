// Turned pictures on the software renderer are drawn by our own triangle
// loop; every draw here is made twice, by that loop and by SDL's triangles,
// and both must leave the same pixels.
#include "tests/engine/GraphicTestSupport.h"
#include "engine/sdl/KSoftTriangles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

using namespace graphictest;

namespace {

constexpr int kW = 64, kH = 48;
// The loop keeps SDL's integer rounding, so the pixels must be the same.
constexpr int kTolerance = 0; // per channel

// Texels that all differ, from clear through translucent to opaque, so a
// texel picked wrongly or blended wrongly shows.
Picture speckled(int w, int h, bool opaque) {
  Picture pic(w, h, 4);
  uint32_t seed = 11;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      uint8_t *p = pic.at(x, y);
      p[0] = uint8_t(x * 255 / (w - 1));
      p[1] = uint8_t(y * 255 / (h - 1));
      p[2] = uint8_t(seed >> 16);
      const int band = (x + 2 * y) % 5;
      p[3] = opaque ? 255 : band == 0 ? 0 : band == 1 ? 96 : band == 2 ? 200 : 255;
    }
  return pic;
}

// What the surface tests draw on: every pixel of a 40 x 30 surface its own
// colour and alpha.
SDL_Surface *speckledSurface(Uint32 format) {
  SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, format);
  if (!surface)
    return nullptr;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      static_cast<Uint32 *>(surface->pixels)[y * surface->pitch / 4 + x] =
          SDL_MapRGBA(surface->format, Uint8(x * 6), Uint8(y * 8), 90, Uint8(x * 3 + y * 4));
  return surface;
}

// The picture's bytes in a streaming texture of the renderer (as xRGB words
// the same bytes are blue, green, red and a top byte that varies), and its
// texels as our loops read them; null when SDL cannot make it.
SDL_Texture *pictureTexture(SDL_Renderer *renderer, const Picture &pic, Uint32 format,
                            KSoftTriangles::Texels *texels) {
  SDL_Texture *texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, pic.w, pic.h);
  void *pixels = nullptr;
  int pitch = 0;
  if (!texture)
    return nullptr;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  for (int y = 0; y < pic.h; ++y)
    std::memcpy(static_cast<uint8_t *>(pixels) + y * pitch, pic.bytes.data() + y * pic.w * 4, size_t(pic.w) * 4);
  SDL_UnlockTexture(texture);
  texels->pixels = static_cast<const uint8_t *>(pixels);
  texels->pitch = pitch;
  texels->width = pic.w;
  texels->height = pic.h;
  texels->format = format;
  return texture;
}

std::vector<Rgba> readScreen(SDL_Renderer *renderer) {
  std::vector<Rgba> pixels(size_t(kW * kH));
  EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), kW * 4), 0);
  return pixels;
}

int differing(const std::vector<Rgba> &a, const std::vector<Rgba> &b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i)
    n += std::abs(a[i].r - b[i].r) > kTolerance || std::abs(a[i].g - b[i].g) > kTolerance ||
         std::abs(a[i].b - b[i].b) > kTolerance;
  return n;
}

class SoftTriangles : public EngineWindowTest {
protected:
  void TearDown() override {
    KGraphicSDL::setOwnTriangles(true);
    EngineWindowTest::TearDown();
  }
  std::unique_ptr<KGraphicSDL> load(const Picture &pic, const std::string &name, bool mipmaps = false) {
    std::string path = dir.file(name);
    EXPECT_TRUE(pic.writePng(path));
    std::unique_ptr<KGraphicSDL> g(KEngine::createGraphic());
    g->setMipmapping(mipmaps);
    EXPECT_TRUE(g->loadPicture(path.c_str()));
    return g;
  }
  // Stripes of colour beneath, so blending shows.
  void background() {
    SDL_RenderSetViewport(window->getRenderer(), nullptr);
    window->setClipRect(false, 0, 0, 0, 0);
    window->setWorldView(0, 0, 0, 1, false);
    KGraphicSDL *any = KEngine::createGraphic();
    for (int i = 0; i < 8; ++i)
      any->fillRect(float(i * 8), 0, float(i * 8 + 8), kH, i % 2 ? 0.9f : 0.1f, 0.15f * float(i % 4), 0.6f, 1);
    delete any;
  }
  std::vector<Rgba> drawn(bool own, const std::function<void()> &draw, const std::string &png) {
    KGraphicSDL::setOwnTriangles(own);
    background();
    draw();
    std::vector<Rgba> pixels = readScreen(window->getRenderer());
    Screen(window->getRenderer(), kW, kH, png);
    SDL_RenderSetViewport(window->getRenderer(), nullptr);
    window->setClipRect(false, 0, 0, 0, 0);
    return pixels;
  }
  testsupport::TempDir dir;
};

TEST_F(SoftTriangles, DrawLikeSdlsTriangles) {
  auto sprite = load(speckled(16, 12, false), "soft_sprite.png");
  auto solid = load(speckled(10, 10, true), "soft_solid.png");
  auto mipmapped = load(speckled(32, 32, false), "soft_mipmapped.png", true);
  ASSERT_NE(sprite->getTexels().pixels, nullptr) << "the picture is not drawn by the loop under test";
  ASSERT_NE(solid->getTexels().pixels, nullptr);
  ASSERT_TRUE(solid->isOpaque());
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  SDL_Renderer *renderer = window->getRenderer();

  struct Case {
    const char *name;
    std::function<void()> draw;
    int shows; // 1: something of it is on screen, 0: nothing, -1: either
  };
  auto blit = [](KGraphicSDL *g, float x, float y, float angle, float zoom, float alpha = 1, bool flipX = false,
                 bool flipY = false) {
    g->blitAlphaRectFxF(0, 0, g->getWidth(), g->getHeight(), x, y, angle, zoom, alpha, flipX, flipY, 0, 0);
  };
  KGraphicSDL *s = sprite.get();
  const Case cases[] = {
      {"unturned", [&] { blit(s, 20, 15, 0, 1); }, 1},
      {"quarter turn", [&] { blit(s, 20, 15, 90, 1); }, 1},
      {"eighth turn", [&] { blit(s, 20, 15, 45, 1.5f); }, 1},
      {"odd angle", [&] { blit(s, 18, 12, 13.7f, 1); }, 1},
      {"odd angle flipped", [&] { blit(s, 18, 12, 203.3f, 1.3f, 1, true, true); }, 1},
      {"scaled up", [&] { blit(s, 24, 18, 31, 3.7f); }, 1},
      {"scaled down", [&] { blit(s, 24, 18, -57, 0.6f); }, 1},
      {"half alpha", [&] { blit(s, 20, 15, 120, 2, 0.5f); }, 1},
      {"tinted",
       [&] {
         s->setColor(1, 0.5f, 0.25f, 0.8f);
         blit(s, 20, 15, 250, 2.2f);
         s->resetColor();
       },
       1},
      {"shadow (black, translucent)",
       [&] {
         s->setColor(0, 0, 0, 0.35f);
         blit(s, 20, 15, 141, 2.4f);
         s->resetColor();
       },
       1},
      {"additive",
       [&] {
         s->setBlendMode(0);
         blit(s, 20, 15, 33, 2);
         s->setBlendMode(1);
       },
       1},
      {"additive tinted",
       [&] {
         s->setBlendMode(0);
         s->setColor(0.3f, 1, 0.6f, 0.7f);
         blit(s, 20, 15, 77, 2);
         s->resetColor();
         s->setBlendMode(1);
       },
       1},
      {"opaque picture", [&] { blit(solid.get(), 25, 20, 21, 2.5f); }, 1},
      {"opaque picture tinted",
       [&] {
         solid->setColor(0.5f, 0.9f, 1, 1);
         blit(solid.get(), 25, 20, 161, 2.5f);
         solid->resetColor();
       },
       1},
      {"edges through pixel centres",
       [&] {
         // Whole-pixel corners whose sides and diagonal run through pixel
         // centres, where only the fill rule decides.
         KVector2 s1, s2, s3, s4, q1, q2, q3, q4;
         s2.x = s3.x = 16;
         s3.y = s4.y = 12;
         q1.x = 12, q1.y = 2, q2.x = 25, q2.y = 9, q3.x = 17, q3.y = 27, q4.x = 4, q4.y = 20;
         s->blitArbitraryQuad(s1, s2, s3, s4, q1, q2, q3, q4);
       },
       1},
      {"half-size copy", [&] { blit(mipmapped.get(), 14, 10, 37, 0.45f); }, 1},
      {"past the left edge", [&] { blit(s, -12, 15, 28, 2); }, 1},
      {"past the right edge", [&] { blit(s, 55, 15, 28, 2); }, 1},
      {"past the top edge", [&] { blit(s, 20, -10, 28, 2); }, 1},
      {"past the bottom edge", [&] { blit(s, 20, 42, 28, 2); }, 1},
      {"clip rectangle",
       [&] {
         window->setClipRect(true, 10, 8, 40, 30);
         blit(s, 15, 12, 19, 2.5f);
       },
       1},
      {"viewport",
       [&] {
         const SDL_Rect half = {32, 6, 32, 36};
         SDL_RenderSetViewport(renderer, &half);
         blit(s, -4, 4, 64, 2);
       },
       1},
      {"viewport and clip rectangle",
       [&] {
         const SDL_Rect half = {4, 20, 50, 28};
         SDL_RenderSetViewport(renderer, &half);
         const SDL_Rect clip = {6, 2, 30, 20};
         SDL_RenderSetClipRect(renderer, &clip);
         blit(s, 5, 0, 142, 2.5f);
       },
       1},
      {"stretched rectangle",
       [&] { s->stretchAlphaRect(0, 0, 16, 12, 5.5f, 3.2f, 47.7f, 33.9f, 1, 0, false, false, 0, 0); },
       1},
      {"stretched rectangle, shadow, cut by the clip",
       [&] {
         window->setClipRect(true, 10, 8, 40, 30);
         s->setColor(0, 0, 0, 0.4f);
         s->stretchAlphaRect(2, 1, 14, 11, 3.5f, 2.2f, 50.7f, 40.9f, 1, 0, false, false, 0, 0);
         s->resetColor();
       },
       1},
      {"tiny", [&] { blit(s, 30, 20, 41, 0.08f); }, -1},
      {"huge", [&] { blit(s, -40, -30, 17, 60); }, 1},
      {"far beyond the window", [&] { blit(s, -5000, 9000, 17, 60); }, 0},
      {"off screen", [&] { blit(s, 200, 20, 30, 1); }, 0},
      {"corners of several colours",
       [&] {
         KColor a, b, c, d;
         a.r = 1, a.g = 0.2f, a.b = 0.2f, a.a = 1;
         b.r = 0.2f, b.g = 1, b.b = 0.2f, b.a = 1;
         c.r = 0.2f, c.g = 0.2f, c.b = 1, c.a = 0.6f;
         d.r = 1, d.g = 1, d.b = 1, d.a = 1;
         s->blitTransformedColored(0, 0, 16, 12, 1.2f, -0.9f, 20, 0.9f, 1.2f, 10, 1, a, b, c, d);
       },
       1},
      {"not a number", [&] { blit(s, nan, 15, 30, 1); }, 0},
      {"angle not a number", [&] { blit(s, 20, 15, nan, 1); }, 0},
      {"infinite zoom", [&] { blit(s, 20, 15, 30, inf); }, 0},
      {"infinite place", [&] { blit(s, -inf, inf, 30, 2); }, 0},
  };

  const std::vector<Rgba> empty = drawn(true, [] {}, "soft_background.png");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = c.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    auto own = drawn(true, c.draw, "soft_own_" + name + ".png");
    auto sdl = drawn(false, c.draw, "soft_sdl_" + name + ".png");
    EXPECT_EQ(differing(own, sdl), 0);
    if (c.shows == 1)
      EXPECT_GT(differing(own, empty), 20);
    else if (c.shows == 0)
      EXPECT_EQ(differing(own, empty), 0);
  }
}

// A quad of the picture drawn on the surface, by our triangles (own) or by
// SDL's, within the viewport (the whole surface when none is given and then
// SDL's own viewport is left alone); the surface's bytes after, or empty
// when something could not be made.
std::vector<uint8_t> drawQuadOn(SDL_Surface *surface, const Picture &pic, SDL_BlendMode mode, SDL_Color color,
                                const float corners[4][2], const SDL_Rect *view, bool own) {
  std::vector<uint8_t> bytes;
  SDL_Renderer *renderer = SDL_CreateSoftwareRenderer(surface);
  KSoftTriangles::Texels t;
  SDL_Texture *texture = renderer ? pictureTexture(renderer, pic, SDL_PIXELFORMAT_RGBA32, &t) : nullptr;
  if (texture) {
    SDL_SetTextureBlendMode(texture, mode);
    if (view)
      SDL_RenderSetViewport(renderer, view);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
      v[i].position = {corners[i][0], corners[i][1]};
      v[i].color = color;
      v[i].tex_coord = {float(i % 2), float(i / 2)};
    }
    const int indices[6] = {0, 1, 2, 1, 3, 2};
    bool drawn = false;
    if (own) {
      KSoftTriangles::Canvas canvas;
      canvas.surface = surface;
      canvas.viewport = view ? *view : SDL_Rect{0, 0, surface->w, surface->h};
      EXPECT_TRUE(KSoftTriangles::supports(t, surface, mode));
      EXPECT_FALSE(KSoftTriangles::copiedAsRectangle(v, indices, 6));
      drawn = KSoftTriangles::draw(t, canvas, v, 4, indices, 6, mode);
      EXPECT_TRUE(drawn);
    } else {
      drawn = SDL_RenderGeometry(renderer, texture, v, 4, indices, 6) == 0;
      EXPECT_TRUE(drawn) << SDL_GetError();
      SDL_RenderFlush(renderer);
    }
    const uint8_t *pixels = static_cast<const uint8_t *>(surface->pixels);
    if (drawn)
      bytes.assign(pixels, pixels + surface->pitch * surface->h);
    SDL_DestroyTexture(texture);
  }
  if (renderer)
    SDL_DestroyRenderer(renderer);
  return bytes;
}

// Surfaces other than the window's: with an alpha channel of their own and
// in the texture's own byte order, which the blends treat differently.
TEST(SoftTrianglesSurface, DrawLikeSdlsTrianglesOnEveryFormat) {
  const Picture pic = speckled(12, 9, false);
  const Uint32 formats[] = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_BGRA8888,
                            SDL_PIXELFORMAT_RGB888};
  const SDL_BlendMode modes[] = {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD};
  const SDL_Color colors[] = {{255, 255, 255, 255}, {200, 120, 255, 150}, {0, 0, 0, 90}};
  int n = 0;
  for (Uint32 format : formats)
    for (SDL_BlendMode mode : modes)
      for (const SDL_Color &color : colors) {
        const std::string name = std::string(SDL_GetPixelFormatName(format)) + "_" + std::to_string(int(mode)) +
                                 (color.a == 255 ? "_white" : color.r == 0 ? "_shadow" : "_tinted");
        SCOPED_TRACE(name);
        std::vector<uint8_t> result[2];
        for (int own = 0; own < 2; ++own) {
          SDL_Surface *surface = speckledSurface(format);
          ASSERT_NE(surface, nullptr);
          const SDL_Rect view = {3, 2, 34, 26};
          const float corners[4][2] = {{4, 1}, {33, 9}, {-2, 22}, {27, 30}};
          result[own] = drawQuadOn(surface, pic, mode, color, corners, &view, own);
          ASSERT_FALSE(result[own].empty());
          SDL_Surface *rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
          ASSERT_NE(rgba, nullptr);
          stbi_write_png(testsupport::outputPath("soft_surface_" + std::string(own ? "own_" : "sdl_") + name + ".png")
                             .c_str(),
                         rgba->w, rgba->h, 4, rgba->pixels, rgba->pitch);
          SDL_FreeSurface(rgba);
          SDL_FreeSurface(surface);
        }
        int differ = 0;
        for (size_t i = 0; i < result[0].size(); ++i)
          differ += std::abs(int(result[0][i]) - int(result[1][i])) > kTolerance;
        EXPECT_EQ(differ, 0);
        ++n;
      }
  EXPECT_EQ(n, 36);
}

// Blended and added runs go four pixels at a time: every alpha and many
// colours over many colours beneath, tinted or not, must still leave SDL's
// pixels, on a surface with alpha and on one without.
TEST(SoftTrianglesSurface, BlendedAndAddedRunsLikeSdlsOnEveryAlpha) {
  Picture pic(256, 8, 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 256; ++x) {
      uint8_t *p = pic.at(x, y);
      p[0] = uint8_t(x * 7 + y * 31);
      p[1] = uint8_t(255 - x + y * 16);
      p[2] = uint8_t(x * 3 + y * 90);
      p[3] = uint8_t(x);
    }
  const SDL_Color colors[] = {
      {255, 255, 255, 255}, {200, 120, 255, 150}, {90, 255, 30, 255}, {255, 255, 255, 3}};
  int n = 0;
  for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888})
    for (SDL_BlendMode mode : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD})
      for (const SDL_Color &color : colors) {
        SCOPED_TRACE(std::string(SDL_GetPixelFormatName(format)) + " " + std::to_string(int(mode)) +
                     " " + std::to_string(color.r) + "," + std::to_string(color.g) + "," +
                     std::to_string(color.b) + "," + std::to_string(color.a));
        std::vector<uint8_t> result[2];
        for (int own = 0; own < 2; ++own) {
          SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, 270, 20, 32, format);
          ASSERT_NE(surface, nullptr);
          for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 270; ++x)
              static_cast<Uint32 *>(surface->pixels)[y * surface->pitch / 4 + x] =
                  SDL_MapRGBA(surface->format, Uint8(x * 5 + y), Uint8(y * 13 + x), Uint8(255 - x),
                              Uint8(x + y * 40));
          // Leaning by a pixel, so that it is drawn as triangles, nearly
          // every texel of a row once.
          const float corners[4][2] = {{5, 3}, {261, 4}, {5, 15}, {261, 16}};
          result[own] = drawQuadOn(surface, pic, mode, color, corners, nullptr, own);
          ASSERT_FALSE(result[own].empty());
          SDL_FreeSurface(surface);
        }
        int differ = 0;
        for (size_t i = 0; i < result[0].size(); ++i)
          differ += result[0][i] != result[1][i];
        EXPECT_EQ(differ, 0);
        ++n;
      }
  EXPECT_EQ(n, 16);
}

// A rectangle copy's place: the part of the picture, where within the
// viewport, and the clip.
struct CopyScene {
  SDL_Rect texels;
  SDL_FRect placed;
  SDL_Rect viewport;
  bool clipped;
  SDL_Rect clip;
};

// What one copy left: the surface's bytes before and after, and whether
// copyScaled took it.
struct CopyRun {
  std::vector<uint8_t> before, after;
  bool copied = false;
};

// The picture copied onto a fresh, speckled surface: by SDL or, when own,
// by copyScaled (SDL drawing what it refuses, which it must not touch).
// When png is given the result is saved under that name.
void drawCopy(const Picture &pic, Uint32 textureFormat, SDL_ScaleMode scale, Uint32 format, SDL_BlendMode mode,
              SDL_Color color, const CopyScene &c, bool own, const std::string &png, CopyRun *run) {
  SDL_Surface *surface = speckledSurface(format);
  ASSERT_NE(surface, nullptr);
  const uint8_t *bytes = static_cast<const uint8_t *>(surface->pixels);
  run->before.assign(bytes, bytes + surface->pitch * surface->h);
  SDL_Renderer *renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  KSoftTriangles::Texels t;
  SDL_Texture *texture = pictureTexture(renderer, pic, textureFormat, &t);
  ASSERT_NE(texture, nullptr);
  SDL_SetTextureScaleMode(texture, scale);
  SDL_SetTextureBlendMode(texture, mode);
  SDL_RenderSetViewport(renderer, &c.viewport);
  if (c.clipped)
    SDL_RenderSetClipRect(renderer, &c.clip);
  // Corners top-left, top-right, bottom-left, bottom-right, split along the
  // diagonal SDL takes a rectangle by.
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    v[i].position = {c.placed.x + (i % 2 ? c.placed.w : 0), c.placed.y + (i / 2 ? c.placed.h : 0)};
    v[i].color = color;
    v[i].tex_coord = {float(c.texels.x + (i % 2 ? c.texels.w : 0)) / float(pic.w),
                      float(c.texels.y + (i / 2 ? c.texels.h : 0)) / float(pic.h)};
  }
  const int indices[6] = {0, 1, 3, 0, 3, 2};
  ASSERT_TRUE(KSoftTriangles::copiedAsRectangle(v, indices, 6));
  run->copied = false;
  if (own) {
    KSoftTriangles::Canvas canvas;
    canvas.surface = surface;
    canvas.viewport = c.viewport;
    canvas.clipped = c.clipped;
    canvas.clip = c.clip;
    run->copied = KSoftTriangles::copyScaled(t, canvas, v, 4, indices, 6, mode, scale);
    if (!run->copied)
      EXPECT_EQ(std::memcmp(run->before.data(), surface->pixels, run->before.size()), 0) << "touched, then refused";
  }
  if (!run->copied) {
    ASSERT_EQ(SDL_RenderGeometry(renderer, texture, v, 4, indices, 6), 0) << SDL_GetError();
    SDL_RenderFlush(renderer);
  }
  run->after.assign(bytes, bytes + surface->pitch * surface->h);
  if (!png.empty()) {
    SDL_Surface *rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    std::string file = png;
    for (char &ch : file)
      if (ch == ' ' || ch == ',' || ch == '\'')
        ch = '_';
    stbi_write_png(testsupport::outputPath(file + ".png").c_str(), rgba->w, rgba->h, 4, rgba->pixels, rgba->pitch);
    SDL_FreeSurface(rgba);
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// The copy by SDL and by copyScaled must leave the same bytes, and a copy
// that is ours and visible must show.
void expectSameCopy(const CopyRun run[2], bool shows) {
  int differ = 0;
  for (size_t i = 0; i < run[0].after.size(); ++i)
    differ += std::abs(int(run[0].after[i]) - int(run[1].after[i])) > kTolerance;
  EXPECT_EQ(differ, 0);
  if (shows)
    EXPECT_TRUE(run[0].after != run[0].before) << "nothing of the copy shows";
}

// Rectangles SDL's software renderer copies: copyScaled must leave the
// pixels SDL's blit leaves, through the renderer's rounding of both
// rectangles, its cut at the viewport and clip, and every blend and tint;
// what it leaves to SDL it must not touch. Unscaled copies are ours only
// when tinted, whatever the scale mode; scaled ones by nearest texels or
// filtered (the filtered ones in detail below).
TEST(SoftTrianglesSurface, CopyScaledLikeSdlsScaledBlit) {
  const Picture pic = speckled(12, 9, false);
  const SDL_Rect whole = {0, 0, 12, 9};
  struct Case {
    const char *name;
    SDL_Rect texels;  // the part of the picture
    SDL_FRect placed; // where, within the viewport
    SDL_Rect viewport;
    bool clipped;
    SDL_Rect clip;
    enum Who { Sdl, Ours, OursTinted } who;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
  };
  const SDL_Rect full = {0, 0, 40, 30}, inner = {8, 6, 26, 20};
  const Case cases[] = {
      {"enlarged", whole, {5.3f, 4.7f, 25.6f, 17.2f}, full, false, {}, Case::Ours},
      {"shrunk", whole, {6, 5, 7, 5}, full, false, {}, Case::Ours},
      {"part of the picture", {2, 1, 7, 6}, {4, 3, 19.5f, 13.9f}, full, false, {}, Case::Ours},
      {"stretched one way", whole, {1.9f, 2.2f, 30.7f, 6.4f}, full, false, {}, Case::Ours},
      {"cut by the viewport's top left", whole, {-5.5f, -3.2f, 24, 20}, inner, false, {}, Case::Ours},
      {"cut by the viewport's bottom right", {1, 2, 10, 7}, {10.2f, 8.9f, 20, 15}, inner, false, {}, Case::Ours},
      {"cut by a clip rectangle", whole, {1.5f, 1.5f, 22, 16}, inner, true, {4, 3, 13, 9}, Case::Ours},
      {"wholly outside the clip", whole, {1.5f, 1.5f, 5, 4}, inner, true, {14, 10, 6, 6}, Case::Ours},
      {"wholly outside the viewport", whole, {30, 2, 5, 4}, inner, false, {}, Case::Ours},
      {"unscaled", whole, {5, 4, 12, 9}, full, false, {}, Case::OursTinted},
      {"unscaled at a fraction", whole, {5.7f, 4.2f, 12, 9}, full, false, {}, Case::OursTinted},
      {"unscaled part, linear", {3, 2, 8, 6}, {9, 7, 8, 6}, full, false, {}, Case::OursTinted,
       SDL_ScaleModeLinear},
      {"unscaled, cut by viewport and clip", whole, {-4, 15, 12, 9}, inner, true, {0, 2, 9, 40},
       Case::OursTinted},
      {"enlarged, linear", whole, {5.3f, 4.7f, 25.6f, 17.2f}, full, false, {}, Case::Ours, SDL_ScaleModeLinear},
      {"reaching out of the surface", whole, {-9, -9, 30, 20}, full, false, {}, Case::Sdl},
  };
  const Uint32 formats[] = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGRA8888};
  const SDL_BlendMode modes[] = {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD};
  const SDL_Color colors[] = {{255, 255, 255, 255}, {200, 120, 255, 150}, {0, 0, 0, 90}, {255, 255, 255, 170}};
  int ours = 0;
  for (const Case &c : cases)
    for (Uint32 format : formats)
      for (SDL_BlendMode mode : modes)
        for (const SDL_Color &color : colors) {
          const std::string name = std::string(c.name) + " " + SDL_GetPixelFormatName(format) + " " +
                                   std::to_string(int(mode)) + " " + std::to_string(color.r) + "," +
                                   std::to_string(color.g) + "," + std::to_string(color.b) + "," +
                                   std::to_string(color.a);
          SCOPED_TRACE(name);
          const bool tinted = (color.r & color.g & color.b) != 255 || color.a != 255;
          const bool mine = c.who == Case::Ours || (c.who == Case::OursTinted && tinted);
          const bool supported = format != SDL_PIXELFORMAT_BGRA8888;
          CopyRun run[2];
          for (int own = 0; own < 2; ++own) {
            const bool saved = color.a == 255 && color.g == 255 && mode == SDL_BLENDMODE_BLEND && format == formats[0];
            drawCopy(pic, SDL_PIXELFORMAT_RGBA32, c.scale, format, mode, color,
                     {c.texels, c.placed, c.viewport, c.clipped, c.clip}, own,
                     saved ? "soft_scaled_" + std::string(own ? "own_" : "sdl_") + c.name : "", &run[own]);
            if (HasFatalFailure())
              return;
          }
          EXPECT_EQ(run[1].copied, mine && supported);
          ours += run[1].copied;
          const bool addsBlack = mode == SDL_BLENDMODE_ADD && color.r == 0 && color.g == 0 && color.b == 0;
          expectSameCopy(run, mine && supported && !addsBlack &&
                                  std::string(c.name).find("outside") == std::string::npos);
        }
  // Ten scaled cases in every colour, four unscaled in the three tints;
  // two of three formats, three modes.
  EXPECT_EQ(ours, (10 * 4 + 4 * 3) * 2 * 3);
}

// Rectangles SDL copies filtered (linear scale mode): copyScaled must leave
// the pixels SDL's filtered stretch and blit leave, whether SDL cuts the
// copy at the clip before stretching (rounding both rectangles) or, for a
// copy reaching out of the surface, stretches it whole and cuts after;
// texels with alpha, and opaque xRGB ones (copied only onto their own
// format, unblended and untinted).
TEST(SoftTrianglesSurface, CopyScaledFilteredLikeSdlsFilteredBlit) {
  const Picture pic = speckled(12, 9, false);
  const SDL_Rect whole = {0, 0, 12, 9};
  struct Case {
    const char *name;
    SDL_Rect texels;  // the part of the picture
    SDL_FRect placed; // where, within the viewport
    SDL_Rect viewport;
    bool clipped;
    SDL_Rect clip;
    bool ours; // false: left to SDL
    bool tintedOnly = false; // ours only when tinted (unscaled: texel for texel)
  };
  const SDL_Rect full = {0, 0, 40, 30}, inner = {8, 6, 26, 20};
  const Case cases[] = {
      {"enlarged", whole, {5.3f, 4.7f, 25.6f, 17.2f}, full, false, {}, true},
      {"enlarged a little", whole, {2, 3, 13, 10}, full, false, {}, true},
      {"shrunk", whole, {6, 5, 7, 5}, full, false, {}, true},
      {"shrunk to a pixel", whole, {6, 5, 1, 1}, full, false, {}, true},
      {"part of the picture", {2, 1, 7, 6}, {4, 3, 19.5f, 13.9f}, full, false, {}, true},
      {"one texel wide and high", {5, 4, 1, 1}, {4, 3, 9, 7}, full, false, {}, true},
      {"stretched one way", whole, {1.9f, 2.2f, 30.7f, 6.4f}, full, false, {}, true},
      {"cut by the viewport's top left", whole, {-5.5f, -3.2f, 24, 20}, inner, false, {}, true},
      {"cut by the viewport's bottom right", {1, 2, 10, 7}, {10.2f, 8.9f, 20, 15}, inner, false, {}, true},
      {"cut by a clip rectangle", whole, {1.5f, 1.5f, 22, 16}, inner, true, {4, 3, 13, 9}, true},
      {"wholly outside the clip", whole, {1.5f, 1.5f, 5, 4}, inner, true, {14, 10, 6, 6}, true},
      {"wholly outside the viewport", whole, {30, 2, 5, 4}, inner, false, {}, true},
      {"reaching out of the surface's top left", whole, {-9.6f, -7.3f, 30, 20}, full, false, {}, true},
      {"reaching out of the surface's bottom right", {1, 1, 9, 7}, {24.2f, 17.8f, 25, 19}, full, false, {}, true},
      {"reaching out of the surface, cut by a clip", whole, {-12, -4, 41, 27}, inner, true, {3, 2, 14, 13}, true},
      {"reaching out of the surface, outside the clip", whole, {-12, -4, 20, 16}, full, true, {20, 20, 9, 9}, true},
      {"unscaled", whole, {5, 4, 12, 9}, full, false, {}, false, true},
  };
  const Uint32 formats[] = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGRA8888};
  const Uint32 textureFormats[] = {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB888};
  const SDL_BlendMode modes[] = {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD};
  const SDL_Color colors[] = {{255, 255, 255, 255}, {200, 120, 255, 150}, {0, 0, 0, 90}, {255, 255, 255, 170}};
  int ours = 0, expected = 0;
  for (const Case &c : cases)
    for (Uint32 textureFormat : textureFormats)
      for (Uint32 format : formats)
        for (SDL_BlendMode mode : modes)
          for (const SDL_Color &color : colors) {
            const bool opaqueTexels = textureFormat == SDL_PIXELFORMAT_RGB888;
            const std::string name = std::string(c.name) + (opaqueTexels ? " xRGB texels " : " ") +
                                     SDL_GetPixelFormatName(format) + " " + std::to_string(int(mode)) + " " +
                                     std::to_string(color.r) + "," + std::to_string(color.g) + "," +
                                     std::to_string(color.b) + "," + std::to_string(color.a);
            SCOPED_TRACE(name);
            const bool white = color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255;
            const bool supported = opaqueTexels
                                       ? format == SDL_PIXELFORMAT_RGB888 && mode == SDL_BLENDMODE_NONE && white
                                       : format != SDL_PIXELFORMAT_BGRA8888;
            const bool mine = c.ours || (c.tintedOnly && !white);
            expected += mine && supported;
            CopyRun run[2];
            for (int own = 0; own < 2; ++own) {
              const bool saved = white && (opaqueTexels ? mode == SDL_BLENDMODE_NONE && format == SDL_PIXELFORMAT_RGB888
                                                        : mode == SDL_BLENDMODE_BLEND && format == formats[0]);
              drawCopy(pic, textureFormat, SDL_ScaleModeLinear, format, mode, color,
                       {c.texels, c.placed, c.viewport, c.clipped, c.clip}, own,
                       saved ? "soft_filtered_" + std::string(opaqueTexels ? "xrgb_" : "") + (own ? "own_" : "sdl_") +
                                   c.name
                             : "",
                       &run[own]);
              if (HasFatalFailure())
                return;
            }
            EXPECT_EQ(run[1].copied, mine && supported);
            ours += run[1].copied;
            const bool addsBlack = mode == SDL_BLENDMODE_ADD && color.r == 0 && color.g == 0 && color.b == 0;
            expectSameCopy(run, mine && supported && !addsBlack &&
                                    std::string(c.name).find("outside") == std::string::npos);
          }
  EXPECT_EQ(ours, expected);
  // Texels with alpha: every scaled case ours on both usual surfaces, the
  // unscaled one in its three tints; xRGB texels once a scaled case.
  EXPECT_EQ(expected, 16 * (2 * 3 * 4 + 1) + 2 * 3 * 3);
}

// Filtered stretches are kept while their texels and size stay, so a frame
// that draws them again copies them: every draw of a run that moves, cuts,
// reaches out of the surface, changes pictures or sizes must still leave
// SDL's pixels, never the pixels of another picture or part.
TEST(SoftTrianglesSurface, KeptFilteredStretchesLeaveSdlsPixels) {
  const Picture pics[2] = {speckled(12, 9, false), speckled(12, 9, true)};
  const SDL_Rect whole = {0, 0, 12, 9};
  struct Step {
    const char *name;
    int picture;
    SDL_Rect texels;
    SDL_FRect placed;
    bool clipped;
    SDL_Rect clip;
  };
  const Step steps[] = {
      {"first", 0, whole, {2, 3, 25.5f, 17.4f}, false, {}},
      {"moved", 0, whole, {9.7f, 6.2f, 25.5f, 17.4f}, false, {}},
      {"reaching out of the surface", 0, whole, {-7.1f, 15.3f, 25.5f, 17.4f}, false, {}},
      {"another picture there", 1, whole, {-7.1f, 15.3f, 25.5f, 17.4f}, false, {}},
      {"another part", 0, {1, 1, 11, 8}, {9.7f, 6.2f, 25.5f, 17.4f}, false, {}},
      {"another size", 0, whole, {9.7f, 6.2f, 26.5f, 17.4f}, false, {}},
      {"a smaller size", 0, whole, {9.7f, 6.2f, 23.5f, 16.4f}, false, {}},
      {"cut by a clip", 0, whole, {9.7f, 6.2f, 25.5f, 17.4f}, true, {12, 9, 11, 9}},
      {"mostly out of the surface", 0, whole, {-50, -30, 70, 45}, false, {}},
      {"more of it in", 0, whole, {-40, -25, 70, 45}, false, {}},
      {"the first again", 0, whole, {2, 3, 25.5f, 17.4f}, false, {}},
  };
  for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888})
    for (SDL_BlendMode mode : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND}) {
      SDL_Surface *surfaces[2];
      for (SDL_Surface *&surface : surfaces) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, format);
        ASSERT_NE(surface, nullptr);
      }
      SDL_Renderer *renderer = SDL_CreateSoftwareRenderer(surfaces[0]);
      ASSERT_NE(renderer, nullptr);
      SDL_Texture *textures[2];
      KSoftTriangles::Texels texels[2];
      static uint64_t serial = uint64_t(1) << 40; // far from those of real pictures
      for (int i = 0; i < 2; ++i) {
        textures[i] = pictureTexture(renderer, pics[i], SDL_PIXELFORMAT_RGBA32, &texels[i]);
        ASSERT_NE(textures[i], nullptr);
        SDL_SetTextureScaleMode(textures[i], SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(textures[i], mode);
        texels[i].serial = ++serial;
      }
      for (const Step &step : steps) {
        const std::string name = std::string(step.name) + " " + SDL_GetPixelFormatName(format) + " " +
                                 std::to_string(int(mode));
        SCOPED_TRACE(name);
        for (SDL_Surface *surface : surfaces)
          for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
              static_cast<Uint32 *>(surface->pixels)[y * surface->pitch / 4 + x] =
                  SDL_MapRGBA(surface->format, Uint8(x * 6), Uint8(y * 8), 90, Uint8(x * 3 + y * 4));
        const SDL_Rect full = {0, 0, 40, 30};
        SDL_RenderSetViewport(renderer, &full);
        SDL_RenderSetClipRect(renderer, step.clipped ? &step.clip : nullptr);
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
          v[i].position = {step.placed.x + (i % 2 ? step.placed.w : 0), step.placed.y + (i / 2 ? step.placed.h : 0)};
          v[i].color = {255, 255, 255, 255};
          v[i].tex_coord = {float(step.texels.x + (i % 2 ? step.texels.w : 0)) / 12.0f,
                            float(step.texels.y + (i / 2 ? step.texels.h : 0)) / 9.0f};
        }
        const int indices[6] = {0, 1, 3, 0, 3, 2};
        ASSERT_EQ(SDL_RenderGeometry(renderer, textures[step.picture], v, 4, indices, 6), 0) << SDL_GetError();
        SDL_RenderFlush(renderer);
        KSoftTriangles::Canvas canvas;
        canvas.surface = surfaces[1];
        canvas.viewport = full;
        canvas.clipped = step.clipped;
        canvas.clip = step.clip;
        EXPECT_TRUE(
            KSoftTriangles::copyScaled(texels[step.picture], canvas, v, 4, indices, 6, mode, SDL_ScaleModeLinear));
        const uint8_t *sdl = static_cast<const uint8_t *>(surfaces[0]->pixels);
        const uint8_t *own = static_cast<const uint8_t *>(surfaces[1]->pixels);
        int differ = 0;
        for (int i = 0; i < surfaces[0]->pitch * 30; ++i)
          differ += sdl[i] != own[i];
        EXPECT_EQ(differ, 0);
        if (format == SDL_PIXELFORMAT_ARGB8888 && mode == SDL_BLENDMODE_BLEND) {
          std::string file = step.name;
          std::replace(file.begin(), file.end(), ' ', '_');
          for (int side = 0; side < 2; ++side) {
            SDL_Surface *rgba = SDL_ConvertSurfaceFormat(surfaces[side], SDL_PIXELFORMAT_RGBA32, 0);
            ASSERT_NE(rgba, nullptr);
            stbi_write_png(testsupport::outputPath("soft_kept_" + std::string(side ? "own_" : "sdl_") + file + ".png")
                               .c_str(),
                           rgba->w, rgba->h, 4, rgba->pixels, rgba->pitch);
            SDL_FreeSurface(rgba);
          }
        }
      }
      for (SDL_Texture *texture : textures)
        SDL_DestroyTexture(texture);
      SDL_DestroyRenderer(renderer);
      for (SDL_Surface *surface : surfaces)
        SDL_FreeSurface(surface);
    }
}

// A picture as a background is drawn: smooth across, mottled a little
// (its blue by up to 48 from one texel to the next).
Picture mottled(int w, int h) {
  Picture pic = speckled(w, h, true);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pic.at(x, y)[2] = uint8_t(96 + pic.at(x, y)[2] % 49);
  return pic;
}

// A camera over a large picture: the picture stretched five times (or
// more, too large to keep whole), well past the surface, drawn by SDL and
// by our loop side by side, at the placements and sizes a scrolling or
// zooming camera gives it.
class CameraOverPicture {
public:
  CameraOverPicture() {
    for (SDL_Surface *&surface : surfaces)
      surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surfaces[0]);
    if (renderer)
      texture = pictureTexture(renderer, mottled(160, 120), SDL_PIXELFORMAT_RGBA32, &texels);
    if (texture)
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    static uint64_t serial = uint64_t(1) << 41; // far from those of real pictures
    texels.serial = ++serial;
  }
  ~CameraOverPicture() {
    if (texture)
      SDL_DestroyTexture(texture);
    if (renderer)
      SDL_DestroyRenderer(renderer);
    for (SDL_Surface *surface : surfaces)
      SDL_FreeSurface(surface);
  }
  bool ready() const { return surfaces[0] && surfaces[1] && renderer && texture; }

  // The picture at that place and size, both ways, through the clip when
  // one is given; false when our loop left it to SDL.
  bool draw(const SDL_FRect &placed, const SDL_Rect *clip = nullptr) {
    SDL_RenderSetClipRect(renderer, clip);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
      v[i].position = {placed.x + (i % 2 ? placed.w : 0), placed.y + (i / 2 ? placed.h : 0)};
      v[i].color = {255, 255, 255, 255};
      v[i].tex_coord = {float(i % 2), float(i / 2)};
    }
    const int indices[6] = {0, 1, 3, 0, 3, 2};
    SDL_RenderGeometry(renderer, texture, v, 4, indices, 6);
    SDL_RenderFlush(renderer);
    KSoftTriangles::Canvas canvas;
    canvas.surface = surfaces[1];
    canvas.viewport = {0, 0, kWidth, kHeight};
    canvas.clipped = clip != nullptr;
    if (clip)
      canvas.clip = *clip;
    return KSoftTriangles::copyScaled(texels, canvas, v, 4, indices, 6, SDL_BLENDMODE_NONE,
                                      SDL_ScaleModeLinear);
  }
  Uint32 at(int side, int x, int y) const {
    return static_cast<const Uint32 *>(surfaces[side]->pixels)[y * surfaces[side]->pitch / 4 + x];
  }
  int differing() const {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        n += at(0, x, y) != at(1, x, y);
    return n;
  }
  // The most any channel of our pixel lies outside the channel's range
  // over SDL's pixel and its eight neighbours: a picture at most half a
  // pixel off gives at most half a pixel's change of the channel, where it
  // peaks.
  int outsideNeighbours() const {
    int worst = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        for (int shift = 0; shift < 24; shift += 8) {
          int low = 255, high = 0;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              const int nx = std::clamp(x + dx, 0, kWidth - 1),
                        ny = std::clamp(y + dy, 0, kHeight - 1);
              const int c = int((at(0, nx, ny) >> shift) & 0xFF);
              low = std::min(low, c);
              high = std::max(high, c);
            }
          const int c = int((at(1, x, y) >> shift) & 0xFF);
          worst = std::max(worst, std::max(low - c, c - high));
        }
    return worst;
  }
  void save(const std::string &name) const {
    for (int side = 0; side < 2; ++side) {
      SDL_Surface *rgba = SDL_ConvertSurfaceFormat(surfaces[side], SDL_PIXELFORMAT_RGBA32, 0);
      if (!rgba)
        return;
      stbi_write_png(testsupport::outputPath(name + (side ? "_own" : "_sdl") + ".png").c_str(),
                     rgba->w, rgba->h, 4, rgba->pixels, rgba->pitch);
      SDL_FreeSurface(rgba);
    }
  }
  static constexpr int kWidth = 200, kHeight = 150;
  KSoftTriangles::Texels texels;

private:
  SDL_Surface *surfaces[2] = {nullptr, nullptr};
  SDL_Renderer *renderer = nullptr;
  SDL_Texture *texture = nullptr;
};

// A camera that scrolls over a picture larger than the view: each draw
// leaves SDL's pixels, and only the strips the view moves onto are
// filtered again, not the whole view each frame.
TEST(SoftTrianglesSurface, AScrollingCameraFiltersOnlyWhatItMovesOnto) {
  CameraOverPicture camera;
  ASSERT_TRUE(camera.ready()) << SDL_GetError();
  const uint64_t before = KSoftTriangles::keptStretches().madePixels;
  const int64_t view = int64_t(CameraOverPicture::kWidth) * CameraOverPicture::kHeight;
  constexpr int kSteps = 24;
  uint64_t firstFilled = 0;
  for (int step = 0; step < kSteps; ++step) {
    SCOPED_TRACE(step);
    // Across, down and back, a few pixels a frame, as a goo is followed.
    const float x = -150.0f - 5.3f * float(step),
                y = -100.0f - 3.1f * float(step < 12 ? step : 24 - step);
    ASSERT_TRUE(camera.draw({x, y, 1800.0f, 1200.0f}));
    EXPECT_EQ(camera.differing(), 0);
    if (step == 0)
      firstFilled = KSoftTriangles::keptStretches().madePixels - before;
    if (step == kSteps - 1)
      camera.save("soft_kept_scrolled");
  }
  const uint64_t filled = KSoftTriangles::keptStretches().madePixels - before;
  EXPECT_GE(firstFilled, uint64_t(view));
  // The view moved about 130 pixels across and 37 down in all.
  EXPECT_LT(filled - firstFilled, uint64_t(3 * view))
      << "filtered " << filled << " pixels for a view of " << view;
}

// A camera whose zoom moves a little each frame: the large picture is drawn
// from the kept stretch of a near size, at most a pixel off, without
// filtering it again; once the zoom stays, the exact pixels come back, and
// a zoom that moved further is filtered at once.
TEST(SoftTrianglesSurface, AZoomThatMovesALittleDrawsFromTheKeptStretch) {
  CameraOverPicture camera;
  ASSERT_TRUE(camera.ready()) << SDL_GetError();
  ASSERT_TRUE(camera.draw({-150.0f, -100.0f, 800.0f, 600.0f}));
  EXPECT_EQ(camera.differing(), 0);
  const KSoftTriangles::KeptStretches start = KSoftTriangles::keptStretches();
  // Growing by a pixel or two a frame, each frame a new size.
  for (int step = 1; step <= 5; ++step) {
    SCOPED_TRACE(step);
    const float w = 800.0f + 2.0f * float(step), h = 600.0f + 1.5f * float(step);
    ASSERT_TRUE(camera.draw({-150.0f - float(step), -100.0f - float(step), w, h}));
    // Stretched five times, the blue changes by up to 10 a pixel.
    EXPECT_LE(camera.outsideNeighbours(), 6);
    if (step == 5)
      camera.save("soft_kept_near_zoom");
  }
  const KSoftTriangles::KeptStretches moved = KSoftTriangles::keptStretches();
  EXPECT_EQ(moved.nearSizeDraws - start.nearSizeDraws, 5u);
  EXPECT_LT(moved.madePixels - start.madePixels,
            uint64_t(CameraOverPicture::kWidth * CameraOverPicture::kHeight) / 2);
  // The zoom stays: after a few frames, SDL's pixels again.
  int differing = -1;
  for (int frame = 0; frame < 10; ++frame) {
    ASSERT_TRUE(camera.draw({-155.0f, -105.0f, 810.0f, 607.5f}));
    differing = camera.differing();
  }
  EXPECT_EQ(differing, 0);
  camera.save("soft_kept_zoom_stayed");
  // Further than the band: exact at once.
  ASSERT_TRUE(camera.draw({-170.0f, -120.0f, 870.0f, 652.0f}));
  EXPECT_EQ(camera.differing(), 0);
}

// A picture that the clip cuts (as a split screen's view cuts what lies
// across its edge) and that scrolls: its whole stretch is kept and shown
// through the clip, filtered once, less than a pixel's shift off SDL's
// cut, whose step changes with each cut. So too a picture of a background
// tile's size, shrunk: a view edge cuts a row of those every frame.
TEST(SoftTrianglesSurface, APictureCutByTheClipIsFilteredOnceAsItScrolls) {
  struct Size {
    const char *name;
    float x, w, h;
  };
  const Size sizes[] = {{"large", 10.0f, 180.0f, 135.0f}, {"tile", 60.0f, 113.0f, 85.0f}};
  for (const Size &size : sizes) {
    SCOPED_TRACE(size.name);
    CameraOverPicture camera;
    ASSERT_TRUE(camera.ready()) << SDL_GetError();
    const SDL_Rect view = {0, 0, 120, CameraOverPicture::kHeight};
    const uint64_t before = KSoftTriangles::keptStretches().madePixels;
    for (int step = 0; step < 12; ++step) {
      SCOPED_TRACE(step);
      ASSERT_TRUE(camera.draw({size.x - 1.7f * float(step), 8.0f, size.w, size.h}, &view));
      // Half the picture's steepest step from one texel to the next.
      EXPECT_LE(camera.outsideNeighbours(), 24);
      if (step == 11)
        camera.save(std::string("soft_kept_cut_by_the_clip_") + size.name);
    }
    EXPECT_LE(KSoftTriangles::keptStretches().madePixels - before, uint64_t(size.w * size.h));
  }
}

// However many large stretches are drawn, what is kept stays within the
// budget: the least lately used go.
TEST(SoftTrianglesSurface, KeptStretchesStayWithinTheirBudget) {
  CameraOverPicture camera;
  ASSERT_TRUE(camera.ready()) << SDL_GetError();
  const int64_t peakBefore = KSoftTriangles::keptStretches().peakBytes;
  int64_t kept = 0;
  // Each a picture of its own, its whole stretch kept (the view is most
  // of it): 250 such would hold about 37 MB.
  for (int picture = 0; picture < 250; ++picture) {
    camera.texels.serial += 1;
    ASSERT_TRUE(camera.draw({-10.0f, -10.0f, 220.0f, 170.0f}));
    kept += 220 * 170 * 4;
  }
  ASSERT_GT(kept, KSoftTriangles::kKeptStretchBudget);
  const KSoftTriangles::KeptStretches stats = KSoftTriangles::keptStretches();
  EXPECT_LE(stats.bytes, KSoftTriangles::kKeptStretchBudget);
  EXPECT_LE(stats.peakBytes, std::max(peakBefore, KSoftTriangles::kKeptStretchBudget));
  EXPECT_GT(stats.bytes, 0);
}

} // namespace

// Translucent fills: fillBlended must leave the pixels SDL's blended fill
// leaves, on every colour beneath, through the viewport and the clip; what
// it leaves to SDL it must not touch.
TEST(SoftTrianglesSurface, FillBlendedLikeSdlsBlendedFill) {
  struct Case {
    const char *name;
    SDL_Rect rect; // within the viewport
    SDL_Rect viewport;
    bool clipped;
    SDL_Rect clip;
  };
  const SDL_Rect full = {0, 0, 40, 30}, inner = {8, 6, 26, 20};
  const Case cases[] = {
      {"whole surface", {0, 0, 40, 30}, full, false, {}},
      {"inside", {3, 5, 17, 11}, full, false, {}},
      {"cut by the viewport", {-4, -3, 40, 40}, inner, false, {}},
      {"cut by a clip rectangle", {1, 1, 30, 25}, inner, true, {4, 3, 13, 9}},
      {"wholly outside the clip", {1, 1, 5, 4}, inner, true, {14, 10, 6, 6}},
  };
  const Uint32 formats[] = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGRA8888};
  const SDL_Color colors[] = {{0, 0, 0, 1}, {0, 0, 0, 128}, {255, 255, 255, 254}, {200, 120, 30, 90}, {9, 250, 77, 0}};
  int ours = 0;
  for (const Case &c : cases)
    for (Uint32 format : formats)
      for (const SDL_Color &color : colors) {
        SCOPED_TRACE(std::string(c.name) + " " + SDL_GetPixelFormatName(format) + " " + std::to_string(color.r) + "," +
                     std::to_string(color.g) + "," + std::to_string(color.b) + "," + std::to_string(color.a));
        const bool supported = format != SDL_PIXELFORMAT_BGRA8888;
        std::vector<uint8_t> result[2], before;
        for (int own = 0; own < 2; ++own) {
          SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, format);
          ASSERT_NE(surface, nullptr);
          // Every channel value beneath, and runs of one colour as a cleared
          // screen has.
          for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
              static_cast<Uint32 *>(surface->pixels)[y * surface->pitch / 4 + x] =
                  y < 10 ? SDL_MapRGBA(surface->format, Uint8(x * 6 + y), Uint8(y * 25), Uint8(255 - x * 6), Uint8(x * 3 + y * 4))
                         : SDL_MapRGBA(surface->format, x < 20 ? 0 : 255, 0, x < 30 ? 0 : 255, 255);
          const uint8_t *bytes = static_cast<const uint8_t *>(surface->pixels);
          before.assign(bytes, bytes + surface->pitch * surface->h);
          SDL_Renderer *renderer = SDL_CreateSoftwareRenderer(surface);
          ASSERT_NE(renderer, nullptr);
          SDL_RenderSetViewport(renderer, &c.viewport);
          if (c.clipped)
            SDL_RenderSetClipRect(renderer, &c.clip);
          bool filled = false;
          if (own) {
            KSoftTriangles::Canvas canvas;
            canvas.surface = surface;
            canvas.viewport = c.viewport;
            canvas.clipped = c.clipped;
            canvas.clip = c.clip;
            filled = KSoftTriangles::fillBlended(canvas, c.rect, color);
            EXPECT_EQ(filled, supported);
            if (!filled)
              EXPECT_EQ(std::memcmp(before.data(), surface->pixels, before.size()), 0) << "touched, then refused";
            ours += filled;
          }
          if (!filled) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
            ASSERT_EQ(SDL_RenderFillRect(renderer, &c.rect), 0) << SDL_GetError();
            SDL_RenderFlush(renderer);
          }
          result[own].assign(bytes, bytes + surface->pitch * surface->h);
          SDL_DestroyRenderer(renderer);
          SDL_FreeSurface(surface);
        }
        int differ = 0;
        for (size_t i = 0; i < result[0].size(); ++i)
          differ += result[0][i] != result[1][i];
        EXPECT_EQ(differ, 0);
        if (supported && color.a > 1 && std::string(c.name).find("outside") == std::string::npos)
          EXPECT_TRUE(result[1] != before) << "nothing of the fill shows";
      }
  EXPECT_EQ(ours, 5 * 2 * 5);
}

// Every value of every channel beneath, under every fill alpha, in runs
// of four and alone: the blend four pixels at once leaves what SDL leaves.
TEST(SoftTrianglesSurface, FillBlendedLikeSdlsOnEveryValueAndAlpha) {
  const int width = 67, height = 16; // rows of sixteen fours and three alone
  for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    for (int alpha = 1; alpha < 256; ++alpha) {
      const SDL_Color color = {Uint8(alpha * 7), Uint8(255 - alpha), Uint8(alpha * 3 + 40), Uint8(alpha)};
      std::vector<uint8_t> result[2];
      for (int own = 0; own < 2; ++own) {
        SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
        ASSERT_NE(surface, nullptr);
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x) {
            const int i = y * width + x;
            // A few equal neighbours, and rows of long runs of one colour
            // as a cleared screen has, keep the runs' roads in the test too.
            const int v = y >= 12 ? (x < 40 ? 7 : 300 + y) : x % 9 == 8 ? i - 1 : i;
            static_cast<Uint32 *>(surface->pixels)[y * surface->pitch / 4 + x] =
                SDL_MapRGBA(surface->format, Uint8(v), Uint8(v * 7 + 3), Uint8(v * 13 + 5), Uint8(v * 29 + 11));
          }
        SDL_Renderer *renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        const SDL_Rect rect = {0, 0, width, height};
        if (own) {
          KSoftTriangles::Canvas canvas;
          canvas.surface = surface;
          canvas.viewport = rect;
          canvas.clipped = false;
          ASSERT_TRUE(KSoftTriangles::fillBlended(canvas, rect, color));
        } else {
          SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
          SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
          ASSERT_EQ(SDL_RenderFillRect(renderer, &rect), 0) << SDL_GetError();
          SDL_RenderFlush(renderer);
        }
        const uint8_t *bytes = static_cast<const uint8_t *>(surface->pixels);
        result[own].assign(bytes, bytes + surface->pitch * surface->h);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
      }
      ASSERT_TRUE(result[0] == result[1]) << "alpha " << alpha;
    }
  }
}
