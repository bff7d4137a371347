// Draws the same sprites through KGraphicSDL and through bare
// SDL_RenderCopyEx on the software renderer, and prints how much slower the
// engine's blits are (goal: within 1.2).
#include "bench/BenchRatios.h"
#include "bench/BenchWindow.h"
#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KGraphicSDL.h"
#include "engine/sdl/KWindowSDL.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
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
  for (int i = 0; i < kSprites; ++i)
    out.push_back({float((i * 37) % 600), float((i * 53) % 440), rotated ? float((i * 29) % 360) : 0.0f});
  return out;
}

void engineBlits(benchmark::State &state) {
  auto where = placements(state.range(0) != 0);
  SDL_Renderer *renderer = g_window->getRenderer();
  for (auto _ : state) {
    for (const Placement &p : where)
      g_sprite->blitAlphaRectFxF(0, 0, kSide, kSide, p.x, p.y, p.angle, 1.0f, 1.0f, false, false, 0, 0);
    finishBenchFrame(renderer);
  }
  state.SetItemsProcessed(state.iterations() * kSprites);
}

void bareSdl(benchmark::State &state) {
  auto where = placements(state.range(0) != 0);
  SDL_Renderer *renderer = g_window->getRenderer();
  SDL_Texture *texture = g_sprite->getTexture();
  for (auto _ : state) {
    for (const Placement &p : where) {
      SDL_FRect dest = {p.x, p.y, float(kSide), float(kSide)};
      // SDL turns clockwise; the engine's angles turn counter-clockwise.
      SDL_RenderCopyExF(renderer, texture, nullptr, &dest, -p.angle, nullptr, SDL_FLIP_NONE);
    }
    finishBenchFrame(renderer);
  }
  state.SetItemsProcessed(state.iterations() * kSprites);
}

BENCHMARK(engineBlits)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(bareSdl)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char *arg : {"0", "1"}) {
    double engine = reporter.times[std::string("engineBlits/") + arg];
    double bare = reporter.times[std::string("bareSdl/") + arg];
    if (engine > 0 && bare > 0)
      std::printf("%s: KGraphicSDL / SDL_RenderCopyEx = %.3f\n", arg[0] == '0' ? "unrotated" : "rotated",
                  engine / bare);
  }
  delete g_sprite;
  delete g_window;
  SDL_Quit();
  return 0;
}
