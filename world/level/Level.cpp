/*
 * Loads one level part from its XML and binary files, keeps its edges, goo starts and paths, and
 * passes image, sound and reset requests to the element engine. The engine has to be set before
 * load, since layer contents are read and prepared only through it. While it reads, the level
 * hands itself along, so that layers can call back for goo starts, paths and the part's size.
 * Hitting a record limit sets the refused flag, which keeps the part from being prepared.
 */
#include "world/level/Level.h"

#include "gui/app/AppFolders.h"
#include "gui/data/BinaryFile.h"
#include "world/goostart/ElementGooStart.h"
#include "world/path/ElementPath.h"
#include "engine/src/generic/KEngine.h"
#include "world/path/PathList.h"
#include "world/records/LevelRecordContext.h"
#include "gui/view/ViewTransform.h"
#include "world/draw/WorldDraw.h"
#include "world/host/WorldHost.h"
#include "gui/data/XmlDocument.h"

#include <algorithm>
#include <cmath>

Level::Level() : paths(new PathList()) {}

Level::~Level() {
  // The layers hold the elements the lists share; the engine goes first so
  // that elements lose their bodies while the world still exists.
  engine.reset();
  gooStarts.clear();
  paths.reset();
}

std::string Level::getLevelsFolder() const {
  return levelsFolder.empty() ? AppFolders::getInstance()->getLevelsFolder() : levelsFolder;
}

void Level::setElementEngine(std::unique_ptr<ElementEngine> e) { engine = std::move(e); }

void Level::load(const std::string &partName, bool rawLoad) {
  // No separator is added here, so the folder has to end with its own.
  const std::string base = getLevelsFolder() + partName;
  name = partName;
  // The XML goes first because it sets the edges, and the decorations in the binary file are
  // measured against the size getPartSize takes from them.
  readXml(base + ".xml");
  BinaryFile file;
  if (file.open(base + ".bin")) {
    readBinary(file);
    file.close();
  }
  // A refused part is dropped unplayed.
  if (engine && !refused) {
    engine->prepareAll(rawLoad);
    engine->notifyAddedToWorld();
  }
}

void Level::readXml(const std::string &path) {
  XmlDocument doc;
  if (!doc.loadFile(path))
    return;
  XmlElement root = doc.getRootElement();
  if (root.isValid())
    readXml(root);
}

void Level::readXml(XmlElement &root) {
  root.getBoolAttribute("sidescroll", &sideScroll);
  int water = 0;
  root.getIntAttribute("waterlevel", &water);
  waterLevel = water;
  root.getDoubleAttribute("edgeleft", &edgeLeft);
  root.getDoubleAttribute("edgetop", &edgeTop);
  root.getDoubleAttribute("edgeright", &edgeRight);
  root.getDoubleAttribute("edgebottom", &edgeBottom);
  root.getDoubleAttribute("growthrate", &growthRate);
  root.resetChildIterator();
  XmlElement engineElement = root.nextChildNamed("elementengine");
  root.resetChildIterator();
  if (engineElement.isValid() && engine)
    engine->readXml(engineElement, this);
}

void Level::readBinary(BinaryFile &file) {
  int version = file.readInt();
  if (!engine || file.failed())
    return;
  LevelRecordContext context;
  context.recordBudget = recordBudget;
  engine->readBinary(file, version, this, context);
  // Holds what the layers claimed, skipped records included, but not the group that was refused.
  // With a budget of 20000 and 19990 claimed, a group of 15 is refused and the count stays 19990.
  recordCount = context.records;
  switch (context.refused) {
  case LevelRecordContext::Refusal::None:
    break;
  case LevelRecordContext::Refusal::PartEntities:
    refused = true;
    KEngine::log("Level part %s refused: more than %d entities", name.c_str(),
                 Layer::kMaxEntitiesPerPart);
    break;
  case LevelRecordContext::Refusal::LevelRecords:
    refused = true;
    KEngine::log("Level part %s refused: its level would hold more than %d entities and "
                 "decorations",
                 name.c_str(), Layer::kMaxRecordsPerLevel);
    break;
  }
}

ElementPtr Level::newGooStart() { return ElementPtr(new ElementGooStart()); }

// Edges 0 to 800 and 0 to 600 give 800, so a layer accepts decorations up to 80000 a side. While
// the result is 0 the layer applies no such limit.
double Level::getPartSize() const {
  return std::max(edgeRight - edgeLeft, edgeBottom - edgeTop);
}

// The list shares the element with the layer that read it; null or another kind of element is
// dropped.
void Level::addGooStart(const ElementPtr &start) {
  boost::shared_ptr<ElementGooStart> gooStart =
      boost::dynamic_pointer_cast<ElementGooStart>(start);
  if (gooStart)
    gooStarts.push_back(gooStart);
}

void Level::addPath(const ElementPtr &path) {
  boost::shared_ptr<ElementPath> p = boost::dynamic_pointer_cast<ElementPath>(path);
  if (p)
    paths->add(p);
}

void Level::setMetersPerPixel(double value) {
  // A NaN fails the comparison too, so the old scale stays in that case as well.
  if (value > 1e-19 && std::isfinite(value))
    metersPerPixel = value;
}

void Level::setPartPosition(const Point &p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
    KEngine::log("Level part %s: position that is not a number ignored", name.c_str());
    return;
  }
  partPosition = p;
}

void Level::setTriggerArea(double area) {
  if (!std::isfinite(area)) {
    KEngine::log("Level part %s: trigger area that is not a number ignored", name.c_str());
    return;
  }
  triggerArea = area;
}

void Level::setSpecialListFlags(bool inList, bool single) {
  inSpecialList = inList;
  specialSingle = single;
}

void Level::resetEntities() {
  if (engine)
    engine->resetEntities();
}

void Level::setNeededImages() {
  if (engine)
    engine->setNeededImages();
}

void Level::releaseNeededImages() {
  if (engine)
    engine->releaseNeededImages();
}

void Level::setNeededSounds() {
  if (engine)
    engine->setNeededSounds();
}

// A call with onlyIfDrawnBefore false records whether any strip was needed; a call with true
// repeats the mask only if so, and leaves the record as it was.
void Level::drawOutOfBoundsMask(const ViewCamera &camera, bool onlyIfDrawnBefore) {
  if (onlyIfDrawnBefore && !maskDrawn)
    return;
  bool drawn = false;
  SafeAreaInsets insets = safeAreaInsets();
  if (insets.left > 0 || insets.bottom > 0 || insets.right > 0 || insets.top > 0) {
    ViewTransform view;
    view.setup(camera, 1.0, 1.0, 0, 0, viewSettings().viewportWidth(),
               viewSettings().viewportHeight());
    const double L = view.worldToScreenX(edgeLeft), R = view.worldToScreenX(edgeRight);
    const double T = view.worldToScreenY(edgeTop), B = view.worldToScreenY(edgeBottom);
    const double W = viewSettings().windowWidth();
    const double H = viewSettings().windowHeight();
    // Fades in over the last third: a camera fade of 0.8 gives 0.4, and 2/3 or less gives 0.
    const double alpha = std::min(1.0, std::max(0.0, (camera.getFade() - 0.6666666666666667) * 3.0));
    WorldDrawSink &out = WorldDraw::sink();
    auto fill = [&](double x1, double y1, double x2, double y2) {
      out.fillRect(nullptr, x1, y1, x2, y2, 0.0, 0.0, 0.0, alpha);
      drawn = true;
    };
    if (L > 0)
      fill(0, 0, L, H);
    if (W > R)
      fill(R, 0, W, H);
    // The side strips already cover the full height, so the top and bottom ones run only between
    // them. Overlapping would darken the corners twice while alpha is below 1.
    if (T > 0)
      fill(std::max(0.0, L), 0, std::min(W, R), T);
    if (H > B)
      fill(std::max(0.0, L), B, std::min(W, R), H);
  }
  if (!onlyIfDrawnBefore)
    maskDrawn = drawn;
}

void Level::drawBoundsDebug(const ViewTransform &view) const {
  WorldDraw::sink().drawRect(&view, edgeLeft, edgeTop, edgeRight, edgeBottom, 0.5, 0.5,
                                    1.0, 1.0);
}
