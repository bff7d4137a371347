// Draws N animated entities of 20 parts each through their representations
// and, in the same run, the same cells as bare engine blits, and prints how
// much slower the entity drawing is (goal: within 1.3).
#include "bench/support/BenchReport.h"
#include "bench/support/BenchWindow.h"
#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KGraphicSDL.h"
#include "engine/sdl/KWindowSDL.h"
#include "entities/entity/ElementEntity.h"
#include "entities/visual/VisualRepAnimations.h"
#include "gui/anim/Animation.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/image/ImageMaps.h"
#include "gui/sprite/Sprite.h"
#include "gui/view/ViewTransform.h"
#include "world/camera/GameCamera.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kParts = 20;
constexpr int kCell = 16;
constexpr int kScreenW = 640, kScreenH = 480;

KWindowSDL *g_window = nullptr;

// One sheet of 20 cells in a row, each part's two frames, and one looping
// animation per part with rising priorities, as an animal's body parts.
bool writeArt(const std::string &folder) {
  std::vector<uint8_t> pixels(size_t(kParts * 2 * kCell * kCell * 4));
  const int width = kParts * 2 * kCell;
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t *p = &pixels[size_t((y * width + x) * 4)];
      const int dx = x % kCell - kCell / 2, dy = y - kCell / 2;
      p[0] = uint8_t(x * 3);
      p[1] = uint8_t(y * 12);
      p[2] = 160;
      p[3] = dx * dx + dy * dy < kCell * kCell / 4 ? 255 : 0;
    }
  if (!stbi_write_png((folder + "parts.png").c_str(), width, kCell, 4, pixels.data(), width * 4))
    return false;
  std::ofstream maps(folder + "imagemaps.xml");
  maps << "<imagemaps><imagemap name=\"parts\" width=\"" << width << "\" height=\"" << kCell
       << "\">"
       << "<cellgrid width=\"" << kCell << "\" height=\"" << kCell << "\"/></imagemap></imagemaps>";
  std::ofstream anims(folder + "animationdefs.xml");
  anims << "<animationdefs>";
  for (int i = 0; i < kParts; ++i)
    anims << "<animationdef name=\"part" << i
          << "\" imagemap=\"parts\" looping=\"true\" time=\"0.8\" priority=\"" << i
          << "\"><frame cell=\"" << 2 * i << "\"/><frame cell=\"" << 2 * i + 1
          << "\"/></animationdef>";
  anims << "</animationdefs>";
  return maps.good() && anims.good();
}

std::vector<std::unique_ptr<ElementEntity>> makeEntities(int count) {
  std::vector<std::unique_ptr<ElementEntity>> out;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<ElementEntity> e(new ElementEntity());
    auto rep = std::make_unique<VisualRepAnimations>();
    for (int p = 0; p < kParts; ++p)
      rep->addPart("part" + std::to_string(p));
    e->addVisualRep(std::move(rep));
    e->setNatWidth(kCell);
    e->setWidth(20);
    e->refresh();
    e->setPosition(Point(20 + (i * 37) % (kScreenW - 40), 20 + (i * 53) % (kScreenH - 40)));
    e->setAngle((i * 29) % 360);
    e->reset();
    out.push_back(std::move(e));
  }
  return out;
}

// World units are screen pixels.
ViewTransform screenView() {
  GameCamera camera;
  camera.setPosition(Point(kScreenW / 2.0, kScreenH / 2.0));
  camera.setZoom(1.0);
  ViewTransform view;
  view.setup(camera, 1, 1, 0, 0, kScreenW, kScreenH);
  return view;
}

void entityDraw(benchmark::State &state) {
  auto entities = makeEntities(int(state.range(0)));
  const ViewTransform view = screenView();
  SDL_Renderer *renderer = g_window->getRenderer();
  for (auto _ : state) {
    for (auto &e : entities)
      e->draw(view);
    finishBenchFrame(renderer);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * kParts);
}

// The same cells at the same places, sizes and angles, straight to the
// engine's blit.
void bareBlits(benchmark::State &state) {
  struct Blit {
    float sx, x, y, angle, zoom;
  };
  std::vector<Blit> blits;
  auto entities = makeEntities(int(state.range(0)));
  const ViewTransform view = screenView();
  for (auto &e : entities) {
    const Point at = e->getPosition();
    const float zoom = float(e->getDrawScale());
    for (int p = 0; p < kParts; ++p)
      blits.push_back({float(2 * p * kCell), float(view.worldToScreenX(at.x) - kCell * zoom / 2),
                       float(view.worldToScreenY(at.y) - kCell * zoom / 2), float(e->getAngle()),
                       zoom});
  }
  KGraphicSDL *texture = ImageMaps::getInstance()->getImageMap("parts")->getTexture();
  SDL_Renderer *renderer = g_window->getRenderer();
  const float half = kCell / 2.0f;
  for (auto _ : state) {
    for (const Blit &b : blits)
      texture->blitAlphaRectFxF(b.sx, 0, b.sx + kCell, kCell, b.x, b.y, b.angle, b.zoom, 1.0f,
                                false, false, half, half);
    finishBenchFrame(renderer);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * kParts);
}

BENCHMARK(entityDraw)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(bareBlits)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  g_window = openBenchWindow(kScreenW, kScreenH);
  if (!g_window)
    return 1;
  char folderTemplate[] = "/tmp/entity_draw_XXXXXX";
  if (!mkdtemp(folderTemplate)) {
    std::fprintf(stderr, "no scratch folder\n");
    return 1;
  }
  const std::string folder = std::string(folderTemplate) + "/";
  if (!writeArt(folder)) {
    std::fprintf(stderr, "could not write the art\n");
    return 1;
  }
  ImageMaps::createInstance(folder);
  AnimationDefs::createInstance(folder);
  ImageMap *map = ImageMaps::getInstance()->getImageMap("parts");
  if (map)
    map->load();
  if (!map || !map->isLoaded()) {
    std::fprintf(stderr, "could not load the art\n");
    return 1;
  }

  benchmark::Initialize(&argc, argv);
  benchreport::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char *n : {"200", "1000"}) {
    const double drawn = reporter.timeOf(std::string("entityDraw/") + n);
    const double bare = reporter.timeOf(std::string("bareBlits/") + n);
    if (drawn > 0 && bare > 0)
      std::printf("N = %s: entity drawing / bare blits = %.3f\n", n, drawn / bare);
  }
  AnimationDefs::destroy();
  ImageMaps::destroy();
  for (const char *name : {"parts.png", "imagemaps.xml", "animationdefs.xml"})
    std::remove((folder + name).c_str());
  std::remove(folderTemplate);
  delete g_window;
  SDL_Quit();
  return 0;
}
