#include "gui/anim/AnimationDefs.h"

#include "gui/app/AppFolders.h"
#include "gui/image/ImageMaps.h"
#include "engine/src/generic/KEngine.h"
#include "gui/app/BootProgress.h"
#include "gui/data/PlainXml.h"
#include "gui/data/XmlAttributes.h"
#include "gui/data/XmlDocument.h"

#include <algorithm>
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

// The attributes of a definition and of a frame, each looked up once.
enum DefinitionAttribute { kName, kImageMap, kLooping, kPriority, kCenterX, kCenterY, kX1, kX2, kY1, kY2, kTime };
constexpr std::array<std::string_view, 11> kDefinitionAttributes = {
    "name", "imagemap", "looping", "priority", "centerx", "centery", "extentx1", "extentx2", "extenty1", "extenty2", "time"};
enum FrameAttribute {
  kFrameCell,
  kFrameTime,
  kFlipX,
  kFlipY,
  kOffsetX,
  kOffsetY,
  kAngle,
  kScale,
  kOpacity,
  kInterpolate,
  kSmoothIn,
  kSmoothOut,
  kFramePriority,
  kCellName,
  kFrameImageMap
};
constexpr std::array<std::string_view, 15> kFrameAttributes = {
    "cell",     "time",        "flipx",    "flipy",     "offsetx",  "offsety",  "angle",   "scale",
    "opacity", "interpolate", "smoothin", "smoothout", "priority", "cellname", "imagemap"};

template <typename Element> int countChildren(Element &element, const char *name) {
  int count = 0;
  for (Element child = element.nextChildNamed(name); child.isValid(); child = element.nextChildNamed(name))
    ++count;
  return count;
}

} // namespace

AnimationDefs *AnimationDefs::getInstance() {
  // Asked for every looked-up name; the folder is only made once.
  return g_instance ? g_instance : createInstance(AppFolders::getInstance()->getAssetsFolder());
}

std::string AnimationDefs::defaultFilePath() { return AppFolders::getInstance()->getAssetsFolder() + kFileName; }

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
  defs_.reserve(defs_.size() + static_cast<size_t>(countChildren(root, "animationdef")));
  int count = 0;
  for (Element element = root.nextChildNamed("animationdef"); element.isValid();
       element = root.nextChildNamed("animationdef")) {
    readDefinition(element);
    if (++count % 200 == 0)
      BootProgress::step();
  }
}

template <typename Element> void AnimationDefs::readDefinition(Element &element) {
  const XmlAttributes<Element, kDefinitionAttributes.size()> attributes(element, kDefinitionAttributes);
  std::string name;
  if (attributes.getStringAttribute(kName, &name))
    return;
  auto def = std::make_unique<AnimationDef>();

  bool mapLogged = false;
  ImageMap *defaultMap = nullptr;
  std::string mapName;
  if (!attributes.getStringAttribute(kImageMap, &mapName))
    defaultMap = findMap(name, mapName, &mapLogged);

  bool looping = false;
  int priority = 0;
  double centerX = 0.5, centerY = 0.5;
  int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double time = 1.0;
  attributes.getBoolAttribute(kLooping, &looping);
  attributes.getIntAttribute(kPriority, &priority);
  attributes.getDoubleAttribute(kCenterX, &centerX);
  attributes.getDoubleAttribute(kCenterY, &centerY);
  attributes.getIntAttribute(kX1, &x1);
  attributes.getIntAttribute(kX2, &x2);
  attributes.getIntAttribute(kY1, &y1);
  attributes.getIntAttribute(kY2, &y2);
  if (!attributes.getDoubleAttribute(kTime, &time) && !(time > 0.0)) {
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
  def->reserveFrames(std::min(countChildren(element, "frame"), kMaxFrames));

  int unknownCells = 0, badIndices = 0, badTimes = 0;
  bool cutOff = false;
  std::string frameMapName;
  for (Element frame = element.nextChildNamed("frame"); frame.isValid(); frame = element.nextChildNamed("frame")) {
    if (def->getFrameCount() >= kMaxFrames) {
      cutOff = true;
      break;
    }
    const XmlAttributes<Element, kFrameAttributes.size()> values(frame, kFrameAttributes);
    int cell = 0, framePriority = -1;
    double weight = 1.0, offsetX = 0.0, offsetY = 0.0;
    bool flipX = false, flipY = false, interpolate = false, smoothIn = false, smoothOut = false;
    float angle = 0.0f, scale = 1.0f, opacity = 1.0f;
    values.getIntAttribute(kFrameCell, &cell);
    values.getDoubleAttribute(kFrameTime, &weight);
    values.getBoolAttribute(kFlipX, &flipX);
    values.getBoolAttribute(kFlipY, &flipY);
    values.getDoubleAttribute(kOffsetX, &offsetX);
    values.getDoubleAttribute(kOffsetY, &offsetY);
    values.getFloatAttribute(kAngle, &angle);
    values.getFloatAttribute(kScale, &scale);
    values.getFloatAttribute(kOpacity, &opacity);
    values.getBoolAttribute(kInterpolate, &interpolate);
    values.getBoolAttribute(kSmoothIn, &smoothIn);
    values.getBoolAttribute(kSmoothOut, &smoothOut);
    values.getIntAttribute(kFramePriority, &framePriority);
    if (weight < 0.0) {
      // A negative share would run the clock backwards within the cycle.
      ++badTimes;
      weight = 1.0;
    }

    if (const char *cellName = values.text(kCellName)) {
      if (!def->addFrameByCellName(cellName, weight, flipX, flipY, offsetX, offsetY, angle, scale, opacity, interpolate,
                                   smoothIn, smoothOut, framePriority))
        ++unknownCells;
      continue;
    }
    ImageMap *map = defaultMap;
    if (!values.getStringAttribute(kFrameImageMap, &frameMapName))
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

  defs_.insert_or_assign(std::move(name), std::move(def));
}
