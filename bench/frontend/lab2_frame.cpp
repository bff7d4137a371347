// One frame of the generated level lab2 as the start-up preview shows it
// (camera and element-engine tick, draw, present) on the software
// renderer, against a bare SDL program issuing the same textured draws:
// every SDL_RenderGeometry call of a frame is recorded (texture, blend
// mode, vertices; the engine's own triangle loop is off while recording,
// so that turned pictures pass through SDL too) and replayed with nothing
// else around it. Both sides are checked to leave the same pixels; prints
// the frame time and the ratio (goals: at most 4 ms, within 1.1).
//
// Needs the assets folder the build writes (the "content" target).
#include "bench/support/BenchReport.h"
#include "engine/sdl/KGraphicSDL.h"
#include "engine/sdl/KMain.h"
#include "engine/sdl/KWindowSDL.h"
#include "engine/src/generic/KEngine.h"
#include "gui/image/ImageMaps.h"
#include "gui/time/FrameTimer.h"
#include "world/level/Level.h"
#include "tests/support/world/LevelPreview.h"
#include "tests/support/world/WorldTestServices.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 768;
// Frames recorded for the bare side; both sides start over after them.
constexpr int kFrames = 120;

struct Draw {
  SDL_Texture *texture;
  SDL_BlendMode blend;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
};

bool g_recording = false;
std::vector<Draw> *g_record = nullptr;

} // namespace

// The bench is linked with --wrap=SDL_RenderGeometry: every call of the
// engine's libraries comes here first.
extern "C" int __real_SDL_RenderGeometry(SDL_Renderer *, SDL_Texture *, const SDL_Vertex *, int, const int *, int);
extern "C" int __wrap_SDL_RenderGeometry(SDL_Renderer *renderer, SDL_Texture *texture, const SDL_Vertex *vertices,
                                         int count, const int *indices, int indexCount) {
  if (g_recording && g_record) {
    Draw d;
    d.texture = texture;
    d.blend = SDL_BLENDMODE_BLEND;
    if (texture)
      SDL_GetTextureBlendMode(texture, &d.blend);
    d.vertices.assign(vertices, vertices + count);
    if (indices)
      d.indices.assign(indices, indices + indexCount);
    g_record->push_back(std::move(d));
  }
  return __real_SDL_RenderGeometry(renderer, texture, vertices, count, indices, indexCount);
}

namespace {

struct Scene {
  KWindowSDL *window = nullptr;
  std::string assets;
  std::unique_ptr<LevelPreviewWindow> preview;
  int frame = 0;
  std::vector<std::vector<Draw>> frames;
};

Scene &scene() {
  static Scene s;
  return s;
}

void startPreview() {
  Scene &s = scene();
  s.preview.reset();
  s.preview.reset(new LevelPreviewWindow("lab2", s.assets + "levels/"));
  s.frame = 0;
}

void clearScreen(SDL_Renderer *r) {
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
}

// Tick and draw one frame of the preview.
void tickAndDraw() {
  Scene &s = scene();
  Level *part = s.preview->getPart();
  s.preview->stepCamera();
  const ViewCamera *cameras[1] = {&s.preview->getCamera()};
  part->getElementEngine()->update(cameras, 1);
  s.window->setWorldView(0, 0, 0, 1, true);
  s.window->resetWorldView();
  s.preview->drawLevel(0, 0, kWidth, kHeight);
}

// Tick, draw and present one frame of the preview.
__attribute__((noinline)) void engineFrame() {
  tickAndDraw();
  scene().window->flipBackBuffer(false);
}

// The recorded draws of one frame, with the blend modes they had; the
// caller presents.
void bareDraws(SDL_Renderer *r, const std::vector<Draw> &draws) {
  clearScreen(r);
  SDL_Texture *last = nullptr;
  SDL_BlendMode lastBlend = SDL_BLENDMODE_INVALID;
  for (const Draw &d : draws) {
    if (d.texture && (d.texture != last || d.blend != lastBlend)) {
      SDL_SetTextureBlendMode(d.texture, d.blend);
      last = d.texture;
      lastBlend = d.blend;
    }
    __real_SDL_RenderGeometry(r, d.texture, d.vertices.data(), int(d.vertices.size()),
                              d.indices.empty() ? nullptr : d.indices.data(), int(d.indices.size()));
  }
}

// The replay sets the textures' blend modes; they are the engine's
// business again afterwards.
class KeepBlendModes {
public:
  KeepBlendModes() {
    for (const auto &f : scene().frames)
      for (const Draw &d : f)
        if (d.texture && !modes.count(d.texture))
          SDL_GetTextureBlendMode(d.texture, &modes[d.texture]);
  }
  ~KeepBlendModes() {
    for (const auto &entry : modes)
      SDL_SetTextureBlendMode(entry.first, entry.second);
  }

private:
  std::map<SDL_Texture *, SDL_BlendMode> modes;
};

// Records kFrames frames and checks that the replay of the first leaves
// the same pixels as the engine drew.
bool setUp() {
  Scene &s = scene();
  SDL_Renderer *r = s.window->getRenderer();
  startPreview();
  if (!s.preview->getPart()) {
    std::fprintf(stderr, "lab2 not found in %s\n", s.assets.c_str());
    return false;
  }
  s.frames.assign(kFrames, {});
  KGraphicSDL::setOwnTriangles(false);
  for (int i = 0; i < kFrames; ++i) {
    g_record = &s.frames[size_t(i)];
    g_recording = true;
    tickAndDraw();
    g_recording = false;
    s.window->flipBackBuffer(false);
  }
  g_record = nullptr;
  KGraphicSDL::setOwnTriangles(true);
  // The first frame again, as the engine draws it; read back before the
  // present, as the bare side is.
  startPreview();
  tickAndDraw();
  std::vector<uint32_t> engineShot = benchreport::readPixels(r, kWidth, kHeight);
  s.window->flipBackBuffer(false);
  std::vector<uint32_t> bareShot;
  {
    KeepBlendModes keep;
    bareDraws(r, s.frames[0]);
    bareShot = benchreport::readPixels(r, kWidth, kHeight);
    SDL_RenderPresent(r);
  }

  const size_t differ = benchreport::differingPixels(engineShot, bareShot);
  size_t draws = 0;
  for (const auto &f : s.frames)
    draws += f.size();
  std::printf("lab2 %dx%d: %.1f draws per frame; pixels differing between engine and bare: %zu\n", kWidth,
              kHeight, double(draws) / kFrames, differ);
  startPreview();
  return differ == 0;
}

void BM_Lab2Frame(benchmark::State &state) {
  Scene &s = scene();
  for (auto _ : state) {
    if (s.frame == kFrames) {
      state.PauseTiming();
      startPreview();
      state.ResumeTiming();
    }
    engineFrame();
    ++s.frame;
  }
}

void BM_BareDraws(benchmark::State &state) {
  Scene &s = scene();
  SDL_Renderer *r = s.window->getRenderer();
  KeepBlendModes keep;
  int i = 0;
  for (auto _ : state) {
    bareDraws(r, s.frames[size_t(i)]);
    SDL_RenderPresent(r);
    i = (i + 1) % kFrames;
  }
}

BENCHMARK(BM_Lab2Frame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BareDraws)->Unit(benchmark::kMillisecond)->MinTime(1.0);


} // namespace

int main(int argc, char **argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  benchmark::Initialize(&argc, argv);
  Scene &s = scene();
  const char *assets = std::getenv("GAME_ASSETS_DIR");
  s.assets = assets ? assets : GAME_ASSETS_DIR;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  WorldTestServices::setViewportSize(kWidth, kHeight);
  g_gameStep = 0.016;
  g_gameStepFloat = 0.016f;
  s.window = KEngine::createWindow();
  if (!s.window || !s.window->createGameWindow(kWidth, kHeight, 32, true, "lab2")) {
    std::fprintf(stderr, "no window: %s\n", SDL_GetError());
    return 1;
  }
  ImageMaps::createInstance(s.assets + "graphics/");
  bool same = setUp();
  if (!same)
    std::printf("engine and bare frames differ\n");

  benchreport::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double engine = reporter.timeOf("BM_Lab2Frame");
  double bare = reporter.timeOf("BM_BareDraws");
  if (engine > 0 && bare > 0)
    std::printf("lab2 frame: %.2f ms (goal <= 4); engine / bare SDL draws = %.3f (goal <= 1.1)\n", engine, engine / bare);

  s.preview.reset();
  s.frames.clear();
  ImageMaps::destroy();
  delete s.window;
  KMain::shutDownSdl();
  benchmark::Shutdown();
  return same ? 0 : 1;
}
