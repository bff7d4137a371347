// Moving play from one part of a multi-part level into the next.
#include "screens/game/GameWindow.h"

#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KWindowSDL.h"
#include "entities/components/EntityColourModifier.h"
#include "entities/controllers/ControllerGreyGoo.h"
#include "entities/entity/BodyUnits.h"
#include "entities/entity/ElementEntity.h"
#include "entities/store/ElementEntityDefs.h"
#include "gui/cheats/Cheats.h"
#include "gui/data/XmlDocument.h"
#include "gui/image/ImageMaps.h"
#include "gui/particles/ParticleEngine.h"
#include "screens/comics/ComicScriptFunctions.h"
#include "screens/comics/ComicSet.h"
#include "screens/hud/HelperArrow.h"
#include "services/script/ScriptManager.h"
#include "gui/shapes/Shapes.h"
#include "gui/time/FrameTimer.h"
#include "gui/view/ViewTransform.h"
#include "services/options/Options.h"
#include "services/progress/MidLevelProgress.h"
#include "entities/visual/VisualRepGoo.h"
#include "world/camera/GameCamera.h"
#include "world/goostart/ElementGooStart.h"
#include "world/level/Level.h"
#include "world/layer/Layer.h"
#include "world/level/MultiLevel.h"
#include "world/levels/LevelDefinitions.h"
#include "world/path/ElementPath.h"
#include "world/path/PathList.h"
#include <algorithm>
#include <cmath>
#include <limits>

#include <algorithm>
#include <cmath>
#include <limits>

// Moves play into the next part by cloning the goos at the new scale, then bringing over paths,
// other entities, particles and cameras. checkPartEnd calls it during play, while startOnSubLevel
// calls it repeatedly, without checkpoints, to skip ahead. multiLevel advances first, because the
// conversions below go from the previous part to the current one. The old goos stay in
// previousGoos so that updatePartTransition can move them along while the change is on screen.
// Without a next part nothing changes.
void GameWindow::switchSubLevel(double minCarriedArea, bool setDisplayedArea, bool usePosition,
                                const Point &position, bool noCheckpoint) {
  if (!multiLevel || !multiLevel->hasNextPart())
    return;
  Level *previous = currentPart;
  multiLevel->advanceToNextPart();
  currentPart = multiLevel->getCurrentPart();
  // Meals left from an earlier part change would otherwise go on being updated alongside the new
  // ones.
  carriedEaten.clear();
  if (!currentPart || !previous)
    return;
  // Pixels of the new part per pixel of the old one. At 0.01 metres per pixel before and 0.04
  // after, the ratio is 0.25, so 100 old pixels become 25.
  const double ratio = previous->getMetersPerPixel() / currentPart->getMetersPerPixel();

  // Converted positions are given up for the new part's start points when the side-scroll setting
  // changes or the part asks for it.
  const bool replace = previous->isSideScroll() != currentPart->isSideScroll() || currentPart->isGooToStart();
  const auto &starts = currentPart->getGooStarts();
  if (replace && !starts.empty()) {
    const Point startCentre = gooStartCentre(currentPart);
    const Point centre = goosCentre(goos);
    // Shifts the old part so that the centre of its goos falls on the start centre. With a start
    // at x 500, goos at x 200 and a ratio of 0.25 it goes to 450, and 450 + 200 * 0.25 is 500
    // again. This comes before the goo positions are converted.
    previous->setPartPosition(Point(startCentre.x - centre.x * ratio, startCentre.y - centre.y * ratio));
  }

  ElementEntityPtr gooDefinition = ElementEntityDefs::getInstance()->find("goo");
  ElementEngine *engine = currentPart->getElementEngine();
  ElementGooStart *single = firstSinglePlayerStart(currentPart);
  auto firstFlagged = [&](bool second) -> ElementGooStart * {
    for (const auto &start : starts)
      if (second ? start->isMultiplayer2() : start->isMultiplayer1())
        return start.get();
    return single;
  };
  // Copying the list keeps the old goos alive while setGoo replaces the entries of goos one by
  // one.
  previousGoos = goos;
  for (size_t i = 0; i < previousGoos.size(); ++i) {
    const GooPtr &old = previousGoos[i];
    if (!old || !gooDefinition)
      continue;
    // What the old goo is still digesting finishes during the part change.
    for (const ElementEntityPtr &meal : old->getSwallowed())
      if (meal) {
        meal->setCarriedFromPreviousPart(true);
        carriedEaten.push_back(meal);
      }
    ElementEntityPtr goo = gooDefinition->cloneInto();
    Point at = multiLevel->positionFromPreviousPart(old->getPosition());
    if (replace) {
      // With several players the first goo takes the start flagged for player one and later goos
      // the one for player two; if no start has the flag, the single-player start serves.
      ElementGooStart *start = numPlayers == 1 ? single : firstFlagged(i > 0);
      if (start)
        at = start->getPosition();
    }
    // A position given by the caller overrides both the converted place and the start point.
    if (usePosition)
      at = position;
    goo->setPosition(at);
    goo->setWidth(multiLevel->lengthFromPreviousPart(old->getWidth()));
    goo->refresh();
    // The size in metres is kept, and never below what the old part asked
    // for to move on.
    const double oldArea = std::max(old->getArea(), previous->getTriggerArea());
    // The converter works on lengths, so the area is turned into a width, converted, and turned
    // back. An old area of 900 with a trigger of 1000 goes in as 1000.
    const double area = goo->widthToArea(multiLevel->lengthFromPreviousPart(old->areaToWidth(oldArea)));
    goo->setArea(area);
    goo->setInitialArea(area);
    if (setDisplayedArea)
      goo->setDisplayArea(area);
    int layer = previous->getElementEngine()->findLayerIndex(old.get());
    int priority = old->getPriority();
    // The first start point, if there is one, decides layer and priority; otherwise the goo keeps
    // those it had.
    if (!starts.empty()) {
      layer = engine->findLayerIndex(starts.front().get());
      priority = starts.front()->getPriority();
    }
    goo->setPriority(priority);
    setGoo(static_cast<int>(i), goo);
    // The new part may have fewer layers, and a goo that was not found gives a negative index:
    // layer 5 of a four-layer part becomes 3, and -1 becomes 0.
    engine->addElement(goo, std::max(0, std::min(layer, engine->getNumLayers() - 1)));
    setPartStartSize(area);
    followGooWithArrow(static_cast<int>(i), goo);
    goo->setColour(old->getColour());
    // A tint in progress goes on fading in the new part.
    EntityColourModifier *tint = goo->getColourModifier();
    if (tint && old->getColourModifier())
      tint->assign(*old->getColourModifier());
    VisualRepGoo *oldLook = old->getGooVisualRep();
    VisualRepGoo *newLook = goo->getGooVisualRep();
    if (oldLook && newLook)
      newLook->copyStateFrom(*oldLook);
    goo->reset();
  }
  // These run after the loop, since goos now holds clones that need their own control and sound
  // sets.
  assignControlMethods();
  loadGooSounds();

  // Paths of the old part go on in the new one, at its scale.
  PathList &paths = previous->getPaths();
  // The paths are rewritten in place and shared with the new part, so from here on their points no
  // longer fit the old part's coordinates.
  for (int p = 0; p < paths.size(); ++p) {
    BezierPath &curve = paths.get(p)->getCurve();
    for (int k = 0; k < curve.getPointCount(); ++k) {
      BezierPoint point = curve.getPoint(k);
      point.position = multiLevel->positionFromPreviousPart(point.position);
      // Tangents are offsets, not places, so they are scaled as lengths without the shift that
      // positions get.
      point.inTangent = Point(multiLevel->lengthFromPreviousPart(point.inTangent.x),
                              multiLevel->lengthFromPreviousPart(point.inTangent.y));
      point.outTangent = Point(multiLevel->lengthFromPreviousPart(point.outTangent.x),
                               multiLevel->lengthFromPreviousPart(point.outTangent.y));
      curve.setPoint(k, point);
    }
    curve.rebuild();
    currentPart->getPaths().add(paths.get(p));
  }

  carryEntities(previous, minCarriedArea);
  particles->moveToNextLevelPart(partConversion);

  for (auto &camera : cameras) {
    if (!camera)
      continue;
    // A fast zoom until it settles; see updateCameraTargets.
    camera->setZoomAcceleration(3.0);
    camera->setPosition(multiLevel->positionFromPreviousPart(camera->getPosition()));
    camera->setZoom(multiLevel->lengthFromPreviousPart(camera->getZoom()));
  }
  // The new part's special trigger counts from zero, while specialEatenTotal runs on through the
  // whole level.
  partSpecialCount = 0;
  showPartScale();
  // Recorded last, when currentPart already names the part to resume in.
  if (!noCheckpoint)
    if (MidLevelProgress *progress = MidLevelProgress::getInstance())
      progress->recordCheckpoint(getLevelName(), currentPart->getName(), gameMode, numPlayers, deadly,
                                 levelTime);
}

// Clones what may cross over into the layer of the same index; entities in layers the new part
// lacks stay behind. The old part keeps its own entities, which remain unchanged.
void GameWindow::carryEntities(Level *previous, double minCarriedArea) {
  ElementEngine *from = previous->getElementEngine();
  ElementEngine *to = currentPart->getElementEngine();
  for (int layer = 0; layer < from->getNumLayers(); ++layer) {
    std::vector<ElementPtr> elements;
    from->getLayer(layer)->collectEntities(elements);
    std::vector<ElementEntityPtr> carried;
    for (const ElementPtr &element : elements) {
      ElementEntityPtr entity = boost::dynamic_pointer_cast<ElementEntity>(element);
      // Goos are left out because switchSubLevel clones them itself. The area is compared in the
      // old part's units, so minCarriedArea must be given in those.
      if (entity && !entity->hasEmitter() && !entity->isDead() && entity->getTransitionLevels() >= 1 &&
          entity->getName() != "goo" && entity->getArea() >= minCarriedArea)
        carried.push_back(entity);
    }
    // Priorities are renumbered from zero below, so the order must be right first; the stable sort
    // keeps ties as collected. Priorities 5, 5 and 9 become 0, 1 and 2.
    std::stable_sort(carried.begin(), carried.end(), [](const ElementEntityPtr &a, const ElementEntityPtr &b) {
      return a->getPriority() < b->getPriority();
    });
    if (layer >= to->getNumLayers())
      continue;
    for (size_t k = 0; k < carried.size(); ++k) {
      const ElementEntityPtr &old = carried[k];
      ElementEntityPtr copy = old->cloneInto();
      copy->setCarriedFromPreviousPart(true);
      // One crossing is used up each time: an entity with 2 arrives with 1, then with 0, and at
      // the next change it is filtered out.
      copy->setTransitionLevels(old->getTransitionLevels() - 1);
      // A special value of 1 drops to 0, after which eating the clone no longer counts in
      // onEntityEaten.
      copy->setSpecial(std::max(0, std::min(old->getSpecial() - 1, 1000000)));
      copy->setPosition(multiLevel->positionFromPreviousPart(old->getPosition()));
      // The area follows the scale, in the new part's units.
      copy->setWidth(multiLevel->lengthFromPreviousPart(old->getWidth()));
      // Derives the area from the width just set, so the two calls must keep this order.
      copy->setAreaFromWidth();
      copy->setLevel(currentPart);
      copy->setPriority(static_cast<int>(k));
      copy->reset();
      to->addElement(copy, layer);
    }
  }
}

void GameWindow::startOnSubLevel(const std::string &partName) {
  if (!multiLevel)
    return;
  const int target = multiLevel->findPartIndex(partName);
  // Play only moves forward: the current part, or one before it, needs no switch.
  if (target <= multiLevel->getCurrentPartIndex())
    return;
  Level *before = multiLevel->getPart(target - 1);
  // The size at which play would enter the target part is the trigger area of the part before it,
  // expressed in the target's units.
  const double entryArea = multiLevel->convertArea(before->getTriggerArea(), target - 1, target);
  while (currentPart && currentPart->getName() != partName && multiLevel->hasNextPart()) {
    // Each step has its own scale, so the entry size is converted into the units of the part being
    // left, as carryEntities expects.
    const double area = multiLevel->convertArea(entryArea, target, multiLevel->getCurrentPartIndex());
    if (currentPart->getName() == "dinowater1a")
      switchSubLevel(area, true, true, Point(-700, 600), true);
    else
      switchSubLevel(area, true, false, Point(0, 0), true);
  }
  // The cameras jump straight to their target zoom and the transition is ended, so play opens in
  // the target part without showing the parts skipped.
  for (auto &camera : cameras)
    if (camera)
      camera->setZoom(camera->getZoomTarget());
  updateCameras();
  multiLevel->endTransition();
}
