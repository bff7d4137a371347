// One frame of the generated level lab2 as the start-up preview shows it
// (camera and element-engine tick, draw, present) on the software
// renderer, against a bare SDL program issuing the same drawing calls:
// every SDL drawing call of a frame is recorded (bench/support/SdlDrawLog.h;
// our own triangle loop is off while recording, so that turned pictures
// pass through SDL too) and replayed with nothing else around it. Both
// sides are checked to leave the same pixels; the two run interleaved.
// Goals: within 1.1 of the bare draws, at most 4 ms a frame.
//
// Needs the assets folder the build writes (the "content" target).
#include "bench/support/BenchReport.h"
#include "bench/support/SdlDrawLog.h"
#include "bench/support/SidePair.h"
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

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 768;
// Frames recorded for the bare side; the engine starts over after them.
constexpr int kFrames = 120;

struct Scene {
  KWindowSDL *window = nullptr;
  std::string assets;
  std::unique_ptr<LevelPreviewWindow> preview;
  int frame = 0;
  std::vector<sdldrawlog::Frame> frames;
  size_t next = 0;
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
  ++scene().frame;
}

// The recorded draws of one frame on a cleared screen; the caller
// presents.
void bareDraws(SDL_Renderer *r, const sdldrawlog::Frame &frame) {
  sdldrawlog::KeepState keep(r, frame);
  __real_SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  __real_SDL_RenderClear(r);
  sdldrawlog::replay(r, frame);
}

void bareFrame() {
  Scene &s = scene();
  SDL_Renderer *r = s.window->getRenderer();
  bareDraws(r, s.frames[s.next]);
  SDL_RenderPresent(r);
  s.next = (s.next + 1) % s.frames.size();
}

// Records kFrames frames of a fresh preview, then starts it again.
void record() {
  Scene &s = scene();
  SDL_Renderer *r = s.window->getRenderer();
  startPreview();
  sdldrawlog::forgetKept();
  s.frames.assign(kFrames, {});
  KGraphicSDL::setOwnTriangles(false);
  for (sdldrawlog::Frame &frame : s.frames) {
    sdldrawlog::begin(r, frame);
    tickAndDraw();
    sdldrawlog::end();
    s.window->flipBackBuffer(false);
  }
  KGraphicSDL::setOwnTriangles(true);
  s.next = 0;
  startPreview();
}

// Between the sides: the preview starts over after its frames, and the
// recording is made again if the engine destroyed a texture it names.
void keepTheScene() {
  Scene &s = scene();
  if (sdldrawlog::log().stale)
    record();
  if (s.frame >= kFrames)
    startPreview();
}

// Records the frames and checks that the replay of the first leaves the
// same pixels as the engine drew.
bool setUp() {
  Scene &s = scene();
  SDL_Renderer *r = s.window->getRenderer();
  startPreview();
  if (!s.preview->getPart()) {
    std::fprintf(stderr, "lab2 not found in %s\n", s.assets.c_str());
    return false;
  }
  record();
  // The first frame again, as the engine draws it; read back before the
  // present, as the bare side is.
  tickAndDraw();
  std::vector<uint32_t> engineShot = benchreport::readPixels(r, kWidth, kHeight);
  s.window->flipBackBuffer(false);
  bareDraws(r, s.frames[0]);
  std::vector<uint32_t> bareShot = benchreport::readPixels(r, kWidth, kHeight);
  SDL_RenderPresent(r);

  const size_t differ = benchreport::differingPixels(engineShot, bareShot);
  const size_t off = benchreport::offByMoreThanAShift(engineShot, bareShot, kWidth, kHeight);
  size_t draws = 0;
  for (const auto &f : s.frames)
    draws += f.draws;
  std::printf("lab2 %dx%d: %.1f draws per frame; pixels differing between engine and bare: %zu, "
              "%zu of them "
              "further off than a pixel's shift\n",
              kWidth, kHeight, double(draws) / kFrames, differ, off);
  startPreview();
  return off <= benchreport::kFewOff;
}

} // namespace

int main(int argc, char **argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 1);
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

  sidepair::add("lab2/frame", 1.1, engineFrame, bareFrame, keepTheScene);
  sidepair::run(argc, argv);
  auto found = sidepair::results().find("lab2/frame");
  if (found != sidepair::results().end())
    std::printf("lab2 frame: %.2f ms median (min %.2f, max %.2f); goal at most 4 ms\n",
                found->second["engine_us/median"] / 1e3, found->second["engine_us/min"] / 1e3,
                found->second["engine_us/max"] / 1e3);

  s.preview.reset();
  s.frames.clear();
  ImageMaps::destroy();
  delete s.window;
  KMain::shutDownSdl();
  return same ? 0 : 1;
}
