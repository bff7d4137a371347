/*
 * Shows one part of a level through a camera that drifts diagonally and turns back at the edges.
 * The constructor loads the level, then its pictures, then places the camera. After that each
 * update moves the camera one step, and each draw of a visible window paints the layers before the
 * window's own content. Stepping and drawing both ask getPart first and do nothing on null, so a
 * failed load leaves a working but empty window.
 */
#include "tests/support/world/LevelPreview.h"

#include "world/goostart/ElementGooStart.h"
#include "gui/image/ImageMaps.h"
#include "engine/src/generic/KEngine.h"
#include "world/level/Level.h"
#include "world/levels/LevelDefinitions.h"
#include "gui/manager/Manager.h"
#include "world/level/MultiLevel.h"
#include "world/host/WorldHost.h"

#include <cmath>

LevelPreviewWindow::LevelPreviewWindow(const std::string &levelName, const std::string &levelsFolder)
    : level(new MultiLevel(this)) {
  setName("levelpreview");
  level->setLevelsFolder(levelsFolder);
  level->load(levelName, 1);
  Level *part = getPart();
  if (!part) {
    KEngine::log("Level preview: level %s has no part to show (%s)", levelName.c_str(),
                 level->getFilePath(level->getName()).c_str());
    return;
  }
  // The marking has to come first, because reloadNeeded works from the marks.
  part->setNeededImages();
  ImageMaps::getInstance()->reloadNeeded();

  // Start over the first goo, else in the middle.
  Point start((part->getEdgeLeft() + part->getEdgeRight()) / 2,
              (part->getEdgeTop() + part->getEdgeBottom()) / 2);
  if (!part->getGooStarts().empty())
    start = part->getGooStarts().front()->getPosition();
  camera.setPosition(start);
}

// Defined here because the header only declares MultiLevel, and unique_ptr needs the full type to
// delete it.
LevelPreviewWindow::~LevelPreviewWindow() = default;

// A part counts only when its element engine has at least one layer, so a part object that was
// created but not filled also gives null.
Level *LevelPreviewWindow::getPart() const {
  Level *part = level->getCurrentPart();
  return part && part->getElementEngine() && part->getElementEngine()->getNumLayers() > 0 ? part
                                                                                         : nullptr;
}

void LevelPreviewWindow::stepCamera() {
  Level *part = getPart();
  if (!part)
    return;
  // Full speed is set again on each step because update cuts the velocity near an edge. What is
  // left of it afterwards shows whether the edge was reached.
  camera.setVelocity(Point(kPanSpeedX * directionX, kPanSpeedY * directionY));
  // There is no box to keep in view, hence false and four zeros; the last two arguments mean view
  // 0 of 1.
  camera.update(part->getEdgeLeft(), part->getEdgeRight(), part->getEdgeTop(),
                part->getEdgeBottom(), false, 0, 0, 0, 0, 0, 1);
  // The camera slows to a stop at an edge; turn back once it has.
  if (std::fabs(camera.getVelocity().x) < kPanSpeedX / 2)
    directionX = -directionX;
  // Each axis turns by itself: below 45 units per second across or 25 down, only that direction
  // flips, from the next step on.
  if (std::fabs(camera.getVelocity().y) < kPanSpeedY / 2)
    directionY = -directionY;
}

void LevelPreviewWindow::drawLevel(int x, int y, int width, int height) {
  Level *part = getPart();
  if (!part)
    return;
  ElementEngine *engine = part->getElementEngine();
  engine->drawLayersBelow(camera, x, y, width, height);
  engine->drawLayersAbove(camera, x, y, width, height);
}

void LevelPreviewWindow::update() {
  Manager::getInstance()->requestDefaultClearColour();
  stepCamera();
  HGUI::Window::update();
}

void LevelPreviewWindow::draw() {
  if (isVisible())
    drawLevel(0, 0, viewSettings().viewportWidth(), viewSettings().viewportHeight());
  HGUI::Window::draw();
}

namespace LevelPreview {

HGUI::Window *makePreview() {
  // Only the first level's name is read here; the table is built again
  // when the game needs it.
  const LevelDefinitions::List &levels = LevelDefinitions::getInstance()->getMapLevels();
  // The name is copied out before deleteInstance, since levels refers to data of the instance
  // being deleted.
  const std::string first = levels.empty() ? std::string() : levels.front()->id;
  LevelDefinitions::deleteInstance();
  return new LevelPreviewWindow(first);
}

} // namespace LevelPreview
