#include "gui/anim/AnimationDefs.h"

#include "gui/app/AppFolders.h"
#include "gui/image/ImageMaps.h"
#include "engine/src/generic/KEngine.h"
#include "gui/app/BootProgress.h"
#include "gui/data/PlainXml.h"
#include "gui/data/XmlDocument.h"

#include <cmath>

namespace {

AnimationDefs *g_instance = nullptr;

constexpr const char *kFileName = "animationdefs.xml";

void logProblem(const std::string &name, const std::string &text) {
  KEngine::log("%s: animation \"%s\" %s", kFileName, name.c_str(), text.c_str());
}

// The image map of that name; an unknown name is logged once per definition
// and gives no map.
ImageMap *findMap(const std::string &defName, const std::string &mapName, bool *logged) {
  ImageMap *map = ImageMaps::getInstance()->getImageMap(mapName);
  if (!map && !*logged) {
    logProblem(defName, "names the unknown image map \"" + mapName + "\"; its frames draw nothing");
    *logged = true;
  }
  return map;
}

} // namespace

AnimationDefs *AnimationDefs::getInstance() {
  // Asked for every looked-up name; the folder is only made once.
  return g_instance ? g_instance : createInstance(AppFolders::getInstance()->getAssetsFolder());
}

AnimationDefs *AnimationDefs::createInstance(const std::string &assetsFolder) {
  if (!g_instance)
    g_instance = new AnimationDefs(assetsFolder);
  return g_instance;
}

void AnimationDefs::destroy() {
  delete g_instance;
  g_instance = nullptr;
}

AnimationDefs::AnimationDefs(const std::string &assetsFolder) {
  readXmlFile(assetsFolder + kFileName, [this](auto root) { read(root); });
}

AnimationDefs::AnimationDefs(const XmlDocument &doc) {
  if (doc.isLoaded())
    read(doc.getRootElement());
}

AnimationDef *AnimationDefs::getAnimationDef(const std::string &name) { return getInstance()->find(name); }

AnimationDef *AnimationDefs::find(const std::string &name) const {
  auto it = defs_.find(name);
  return it == defs_.end() ? nullptr : it->second.get();
}

std::string AnimationDefs::getName(const AnimationDef *definition) const {
  for (const auto &entry : defs_)
    if (entry.second.get() == definition)
      return entry.first;
  return std::string();
}

template <typename Element> void AnimationDefs::read(Element root) {
  if (!root.isValid())
    return;
  int count = 0;
  for (Element element = root.nextChildNamed("animationdef"); element.isValid();
       element = root.nextChildNamed("animationdef")) {
    readDefinition(element);
    if (++count % 200 == 0)
      BootProgress::step();
  }
}

template <typename Element> void AnimationDefs::readDefinition(Element &element) {
  std::string name;
  if (element.getStringAttribute("name", &name))
    return;
  auto def = std::make_unique<AnimationDef>();

  bool mapLogged = false;
  ImageMap *defaultMap = nullptr;
  std::string mapName;
  if (!element.getStringAttribute("imagemap", &mapName))
    defaultMap = findMap(name, mapName, &mapLogged);

  bool looping = false;
  int priority = 0;
  double centerX = 0.5, centerY = 0.5;
  int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double time = 1.0;
  element.getBoolAttribute("looping", &looping);
  element.getIntAttribute("priority", &priority);
  element.getDoubleAttribute("centerx", &centerX);
  element.getDoubleAttribute("centery", &centerY);
  element.getIntAttribute("extentx1", &x1);
  element.getIntAttribute("extentx2", &x2);
  element.getIntAttribute("extenty1", &y1);
  element.getIntAttribute("extenty2", &y2);
  if (!element.getDoubleAttribute("time", &time) && !(time > 0.0)) {
    // A cycle that takes no time would have frames that never show.
    logProblem(name, "has a total time that is not above 0; it takes 1 s");
    time = 1.0;
  }
  def->setLooping(looping);
  def->setPriority(priority);
  def->setCenterX(centerX);
  def->setCenterY(centerY);
  def->setExtents(x1, x2, y1, y2);
  def->setTime(time);

  int unknownCells = 0, badIndices = 0, badTimes = 0;
  bool cutOff = false;
  for (Element frame = element.nextChildNamed("frame"); frame.isValid(); frame = element.nextChildNamed("frame")) {
    if (def->getFrameCount() >= kMaxFrames) {
      cutOff = true;
      break;
    }
    std::string cellName, frameMapName;
    int cell = 0, framePriority = -1;
    double weight = 1.0, offsetX = 0.0, offsetY = 0.0;
    bool flipX = false, flipY = false, interpolate = false, smoothIn = false, smoothOut = false;
    float angle = 0.0f, scale = 1.0f, opacity = 1.0f;
    frame.getIntAttribute("cell", &cell);
    frame.getDoubleAttribute("time", &weight);
    frame.getBoolAttribute("flipx", &flipX);
    frame.getBoolAttribute("flipy", &flipY);
    frame.getDoubleAttribute("offsetx", &offsetX);
    frame.getDoubleAttribute("offsety", &offsetY);
    frame.getFloatAttribute("angle", &angle);
    frame.getFloatAttribute("scale", &scale);
    frame.getFloatAttribute("opacity", &opacity);
    frame.getBoolAttribute("interpolate", &interpolate);
    frame.getBoolAttribute("smoothin", &smoothIn);
    frame.getBoolAttribute("smoothout", &smoothOut);
    frame.getIntAttribute("priority", &framePriority);
    if (weight < 0.0) {
      // A negative share would run the clock backwards within the cycle.
      ++badTimes;
      weight = 1.0;
    }

    if (!frame.getStringAttribute("cellname", &cellName)) {
      if (!def->addFrameByCellName(cellName, weight, flipX, flipY, offsetX, offsetY, angle, scale, opacity, interpolate,
                                   smoothIn, smoothOut, framePriority))
        ++unknownCells;
      continue;
    }
    ImageMap *map = defaultMap;
    if (!frame.getStringAttribute("imagemap", &frameMapName))
      if (ImageMap *own = findMap(name, frameMapName, &mapLogged))
        map = own;
    if (map && (cell < 0 || cell >= map->getCellCount()))
      ++badIndices;
    def->addFrame(map, cell, weight, flipX, flipY, offsetX, offsetY, angle, scale, opacity, interpolate, smoothIn,
                  smoothOut, framePriority);
  }

  if (unknownCells > 0)
    logProblem(name, "left out " + std::to_string(unknownCells) + " frame(s) naming unknown cells");
  if (badIndices > 0)
    logProblem(name,
               "has " + std::to_string(badIndices) + " frame(s) whose cell its image map lacks; they draw nothing");
  if (badTimes > 0)
    logProblem(name, "has " + std::to_string(badTimes) + " frame(s) with a negative time; each takes 1");
  if (cutOff)
    logProblem(name, "has more than " + std::to_string(kMaxFrames) + " frames; the rest are left out");
  if (def->getFrameCount() == 0)
    logProblem(name, "has no frames and draws nothing");
  else if (!def->normaliseFrameTimes())
    logProblem(name, "has frame times that add up to no usable total; every frame takes an equal share");

  defs_[name] = std::move(def);
}
