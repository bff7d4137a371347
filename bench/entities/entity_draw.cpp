// Draws N animated entities of 20 parts each through their representations
// against the same cells as bare engine blits at the same places, sizes and
// angles; both sides interleaved, and checked beforehand to leave the same
// pixels. Goal: within 1.1.
#include "bench/support/BenchReport.h"
#include "bench/support/BenchWindow.h"
#include "bench/support/SidePair.h"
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

// The sheet holds kParts * 2 cells of kCell pixels: 40 cells of 16, so 640 x 16. Part p owns cells
// 2p and 2p + 1, a layout that writeArt and blitsOf both rely on.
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
      // Offsets from the cell's centre run from -8 to 7, and a pixel is opaque when their squares
      // sum to less than 64. The corner gives 64 + 64 = 128 and stays clear, so the turned cells
      // have round outlines.
      const int dx = x % kCell - kCell / 2, dy = y - kCell / 2;
      // Red follows x across the whole sheet and wraps at 256, so a part's two frames differ by 16
      // * 3 = 48 and a wrong frame does not look the same.
      p[0] = uint8_t(x * 3);
      p[1] = uint8_t(y * 12);
      p[2] = 160;
      p[3] = dx * dx + dy * dy < kCell * kCell / 4 ? 255 : 0;
    }
  if (!stbi_write_png((folder + "parts.png").c_str(), width, kCell, 4, pixels.data(), width * 4))
    return false;
  // Both streams flush and close when the function returns, before main has the folder read.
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
    // These names must match the animationdef names that writeArt produces, part0 to part19.
    for (int p = 0; p < kParts; ++p)
      rep->addPart("part" + std::to_string(p));
    e->addVisualRep(std::move(rep));
    e->setNatWidth(kCell);
    e->setWidth(20);
    e->refresh();
    // The steps spread the crowd the same way on each run and keep centres at least 20 pixels from
    // the edges: entity 17 lands at x = 20 + 629 % 600 = 49 and y = 20 + 901 % 440 = 41.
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

struct Blit {
  int cell;
  float x, y, angle, zoom;
};

// The same cells at the same places, sizes and angles, each drawn straight
// from its image map as a sprite draws it.
std::vector<Blit> blitsOf(const std::vector<std::unique_ptr<ElementEntity>> &entities, const ViewTransform &view) {
  // This is a snapshot: moving, turning or resizing an entity afterwards would make the two sides
  // differ. Parts are listed from 0 up, the order of their rising priorities, because they overlap
  // and the later one covers the earlier. Cell 2p is the part's first frame, which holds as long
  // as nothing advances the animations.
  std::vector<Blit> blits;
  for (auto &e : entities) {
    const Point at = e->getPosition();
    const float zoom = float(e->getDrawScale());
    for (int p = 0; p < kParts; ++p)
      blits.push_back({2 * p, float(view.worldToScreenX(at.x)), float(view.worldToScreenY(at.y)), float(e->getAngle()),
                       zoom});
  }
  return blits;
}

void drawEntities(const std::vector<std::unique_ptr<ElementEntity>> &entities, const ViewTransform &view) {
  for (auto &e : entities)
    e->draw(view);
}

void drawBlits(const std::vector<Blit> &blits) {
  ImageMap *map = ImageMaps::getInstance()->getImageMap("parts");
  // The entities' animations draw from this same map, so colour and blending are set here and not
  // left to whatever was drawn before.
  map->setColour(1, 1, 1, 1);
  map->setAlphaBlend();
  for (const Blit &b : blits) {
    map->setCurrentCell(b.cell);
    // Half of a 16-pixel cell gives a pivot of 8, so the blit is placed and turned about the
    // cell's centre, where the entity's position is.
    const float pivotX = float(map->getCellWidth() * 0.5), pivotY = float(map->getCellHeight() * 0.5);
    map->drawCellAround(b.x, b.y, pivotX, pivotY, b.angle, b.zoom, 1.0f, false, false);
  }
}

} // namespace

int main(int argc, char **argv) {
  g_window = openBenchWindow(kScreenW, kScreenH);
  if (!g_window)
    return 1;
  // mkdtemp fills in the X's in place, so this must be a writable array; it is also the folder's
  // name at clean-up.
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

  const ViewTransform view = screenView();
  SDL_Renderer *renderer = g_window->getRenderer();
  // The timed lambdas keep raw pointers to the crowds. Each crowd has its own heap allocation, so
  // adding the second one may move the outer pointers but not the vectors they point to.
  std::vector<std::unique_ptr<std::vector<std::unique_ptr<ElementEntity>>>> crowds;
  bool same = true;
  for (int n : {200, 1000}) {
    crowds.push_back(std::make_unique<std::vector<std::unique_ptr<ElementEntity>>>(makeEntities(n)));
    const auto *entities = crowds.back().get();
    const std::vector<Blit> blits = blitsOf(*entities, view);
    finishBenchFrame(renderer);
    drawEntities(*entities, view);
    // Each side is read back before its frame is finished, and the finish in between keeps the
    // bare blits out of the entities' frame.
    const std::vector<uint32_t> drawn = benchreport::readPixels(renderer, kScreenW, kScreenH);
    finishBenchFrame(renderer);
    drawBlits(blits);
    const std::vector<uint32_t> bare = benchreport::readPixels(renderer, kScreenW, kScreenH);
    finishBenchFrame(renderer);
    const size_t differ = benchreport::differingPixels(drawn, bare);
    std::printf("N = %d: %zu blits; pixels differing between entity drawing and bare blits: %zu\n", n, blits.size(),
                differ);
    // A mismatch does not stop the timing; it is printed and makes the exit status 1.
    same = same && differ == 0;
    // The lambdas run later, inside sidepair::run, so the blits and the view are captured by
    // value: both sides must outlive this loop pass.
    sidepair::add(
        "entity_draw/" + std::to_string(n), 1.1,
        [entities, view, renderer] {
          drawEntities(*entities, view);
          finishBenchFrame(renderer);
        },
        [blits, renderer] {
          drawBlits(blits);
          finishBenchFrame(renderer);
        });
  }
  sidepair::run(argc, argv);
  // Only after the timed runs may the crowds go. They are released before the animation and image
  // tables their parts were built on, and the window goes last.
  crowds.clear();
  AnimationDefs::destroy();
  ImageMaps::destroy();
  for (const char *name : {"parts.png", "imagemaps.xml", "animationdefs.xml"})
    std::remove((folder + name).c_str());
  // A folder can be removed this way only when empty, hence the three files first.
  std::remove(folderTemplate);
  delete g_window;
  SDL_Quit();
  return same ? 0 : 1;
}
