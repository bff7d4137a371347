// Fuzz target: a whole level part as the game loads it from its two files.
// The input up to its first zero byte is the part's XML file, the rest its
// binary file (no zero byte: the part has no binary file). The part is
// loaded (in play and raw-loading), then stepped and drawn through a camera
// that moves across it, with every developer drawing flag on.
#include "fuzz/world/WorldFuzzSupport.h"
#include "gui/cheats/Cheats.h"
#include "world/camera/GameCamera.h"
#include "tests/support/world/TestWorldHosts.h"

#include <cstdio>
#include <string>

namespace {


void playAndDraw(Level &level) {
  ElementEngine &engine = *level.getElementEngine();
  GameCamera cameras[2];
  const ViewCamera *views[2] = {&cameras[0], &cameras[1]};
  cameras[1].setPosition(Point(level.getEdgeRight(), level.getEdgeBottom()));
  for (int tick = 0; tick < 4; ++tick) {
    for (GameCamera &camera : cameras) {
      camera.setVelocity(Point(3000, 2000));
      camera.setZoomTarget(2.0);
      camera.update(level.getEdgeLeft(), level.getEdgeRight(), level.getEdgeTop(),
                    level.getEdgeBottom(), tick == 1, -10, 10, -10, 10, 0, 1);
    }
    engine.update(views, tick < 2 ? 1 : 2);
    engine.drawLayersBelow(cameras[0], 0, 0, 800, 600);
    engine.drawLayersAbove(cameras[0], 0, 0, 800, 600);
    level.drawOutOfBoundsMask(cameras[0], false);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  worldfuzz::quietLog();
  static const bool prepared = [] {
    installWorldHost(TestWorldHosts::worldHost());
    Cheats *cheats = Cheats::getInstance();
    cheats->setDebugDrawing(true);
    cheats->setDebugLines(true);
    cheats->setPhysicsShapes(true);
    cheats->setQuadTreeOutlines(true);
    return true;
  }();
  (void)prepared;
  static const worldfuzz::ScratchFolder folder;
  const std::string input(reinterpret_cast<const char *>(data), size);
  const size_t split = input.find('\0');
  folder.write("part.xml", input.substr(0, split));
  if (split != std::string::npos)
    folder.write("part.bin", input.substr(split + 1));
  else
    folder.remove("part.bin");
  for (bool raw : {false, true}) {
    std::unique_ptr<Level> level = worldfuzz::newLevel(raw);
    level->setLevelsFolder(folder.path());
    level->load("part", raw);
    if (!raw)
      playAndDraw(*level);
  }
  return 0;
}
