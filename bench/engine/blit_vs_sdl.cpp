// Draws the same sprites through KGraphicSDL and through bare SDL on the
// software renderer: SDL_RenderCopyF for unturned sprites, and for turned
// ones a textured quad of two triangles through SDL_RenderGeometry, split
// as the engine splits it (the engine draws those triangles with its own
// loop). Checks that both sides leave the same pixels and prints how much
// slower the engine's blits are (goal: within 1.1).
#include "bench/support/BenchReport.h"
#include "bench/support/BenchWindow.h"
#include "bench/support/SidePair.h"
#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KGraphicSDL.h"
#include "engine/sdl/KWindowSDL.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kSprites = 500;
constexpr int kSide = 32;

KWindowSDL *g_window = nullptr;
KGraphicSDL *g_sprite = nullptr;
std::vector<uint32_t> g_pixels(kSide * kSide);

struct Placement {
  float x, y, angle;
};

std::vector<Placement> placements(bool rotated) {
  std::vector<Placement> out;
  for (int i = 0; i < kSprites; ++i) {
    // Turned sprites are never square to the screen: those the software
    // renderer copies as rectangles.
    float angle = float((i * 29) % 360);
    if ((i * 29) % 90 == 0)
      angle += 13;
    out.push_back({float((i * 37) % 600), float((i * 53) % 440), rotated ? angle : 0.0f});
  }
  return out;
}

void engineDraw(const std::vector<Placement> &where) {
  for (const Placement &p : where)
    g_sprite->blitAlphaRectFxF(0, 0, kSide, kSide, p.x, p.y, p.angle, 1.0f, 1.0f, false, false, 0, 0);
}

// The sprite's corners turned about its centre, counter-clockwise for a
// positive angle (y down), in the order top-left, top-right, bottom-left,
// bottom-right.
void turnedQuad(const Placement &p, SDL_Vertex v[4]) {
  const float half = kSide / 2.0f;
  const float theta = -p.angle * 0.0174533f;
  const float c = std::cos(theta), s = std::sin(theta);
  const float xs[4] = {-half, half, -half, half}, ys[4] = {-half, -half, half, half};
  for (int i = 0; i < 4; ++i) {
    // The engine's order of operations, so both sides round alike.
    v[i].position = {c * xs[i] + -s * ys[i] + (p.x + half), s * xs[i] + c * ys[i] + (p.y + half)};
    v[i].color = {255, 255, 255, 255};
    v[i].tex_coord = {xs[i] < 0 ? 0.0f : 1.0f, ys[i] < 0 ? 0.0f : 1.0f};
  }
}

// The engine splits a quad along the diagonal that runs from top-left to
// bottom-right on screen when it is nearer upright than lying, else along
// the other (the split the software renderer copies as a rectangle).
const int *split(const SDL_Vertex v[4]) {
  static const int kFirst[6] = {0, 1, 2, 1, 3, 2}, kSecond[6] = {0, 1, 3, 0, 3, 2};
  float ux = v[1].position.x - v[0].position.x, uy = v[1].position.y - v[0].position.y;
  float dx = v[3].position.x - v[0].position.x, dy = v[3].position.y - v[0].position.y;
  bool unturned = std::fabs(ux) >= std::fabs(uy);
  return (dx * dy > 0) == unturned ? kSecond : kFirst;
}

void bareDraw(SDL_Renderer *renderer, SDL_Texture *texture, const std::vector<Placement> &where, bool rotated) {
  for (const Placement &p : where) {
    if (rotated) {
      SDL_Vertex v[4];
      turnedQuad(p, v);
      SDL_RenderGeometry(renderer, texture, v, 4, split(v), 6);
    } else {
      SDL_FRect dest = {p.x, p.y, float(kSide), float(kSide)};
      SDL_RenderCopyF(renderer, texture, nullptr, &dest);
    }
  }
}

// Pixels that differ between one engine frame and one bare frame.
size_t differingPixels(bool rotated) {
  SDL_Renderer *renderer = g_window->getRenderer();
  auto where = placements(rotated);
  finishBenchFrame(renderer);
  engineDraw(where);
  std::vector<uint32_t> engine = benchreport::readPixels(renderer, 640, 480);
  finishBenchFrame(renderer);
  bareDraw(renderer, g_sprite->getTexture(), where, rotated);
  std::vector<uint32_t> bare = benchreport::readPixels(renderer, 640, 480);
  finishBenchFrame(renderer);
  return benchreport::differingPixels(engine, bare);
}


} // namespace

int main(int argc, char **argv) {
  g_window = openBenchWindow(640, 480);
  if (!g_window)
    return 1;
  // A round, soft-edged sprite.
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      int dx = x - kSide / 2, dy = y - kSide / 2;
      uint8_t alpha = dx * dx + dy * dy < (kSide / 2) * (kSide / 2) ? 255 : 0;
      uint8_t *p = reinterpret_cast<uint8_t *>(&g_pixels[size_t(y * kSide + x)]);
      p[0] = uint8_t(x * 8);
      p[1] = uint8_t(y * 8);
      p[2] = 200;
      p[3] = alpha;
    }
  g_sprite = KEngine::createGraphic();
  g_sprite->makePictureFromArray(g_pixels.data(), kSide, kSide, false, false, 0, 0);

  size_t differ[2] = {differingPixels(false), differingPixels(true)};
  std::printf("pixels differing between engine and bare: unrotated %zu, rotated %zu\n", differ[0], differ[1]);
  SDL_Renderer *renderer = g_window->getRenderer();
  for (bool rotated : {false, true}) {
    auto where = placements(rotated);
    sidepair::add(rotated ? "blit/rotated" : "blit/unrotated", 1.1,
                  [renderer, where] {
                    engineDraw(where);
                    finishBenchFrame(renderer);
                  },
                  [renderer, where, rotated] {
                    bareDraw(renderer, g_sprite->getTexture(), where, rotated);
                    finishBenchFrame(renderer);
                  });
  }
  sidepair::run(argc, argv);
  delete g_sprite;
  delete g_window;
  SDL_Quit();
  return differ[0] == 0 && differ[1] == 0 ? 0 : 1;
}
