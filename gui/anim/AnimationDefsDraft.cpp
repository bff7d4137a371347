/*
 * Copies the parsed XML into plain values that need neither the tree nor the image maps
 * afterwards. read hands each definition to readDefinition, which appends to vectors shared by all
 * of them and replaces map and cell names by indices, one per distinct name. Messages raised on
 * the way collect in recorded_ until keepLines files them under the definition or frame just read.
 * When the walk is over, read closes the cell name table, and keepLast settles which definition
 * owns each name.
 */
#include "gui/anim/AnimationDefsDraft.h"

#include "engine/src/generic/KLogRecording.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/data/PlainXml.h"
#include "gui/data/XmlAttributes.h"
#include "gui/data/XmlDocument.h"

#include <array>

namespace {

// The attributes of a definition and of a frame, each looked up once.
enum DefinitionAttribute { kName, kImageMap, kLooping, kPriority, kCenterX, kCenterY, kX1, kX2, kY1, kY2, kTime };
// The enumerators above index this array, so both lists must keep the same order: kTime is 10 and
// "time" the eleventh entry.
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

// Callers walk the same element again afterwards and rely on the walk starting over, so the loop
// must run until it meets the invalid child.
template <typename Element> uint32_t countChildren(Element &element, const char *name) {
  uint32_t count = 0;
  for (Element child = element.nextChildNamed(name); child.isValid(); child = element.nextChildNamed(name))
    ++count;
  return count;
}

} // namespace

// Defined here, where PlainXmlFile is complete; the header only declares it, and destroying unread
// needs the full type.
AnimationDefsDraft::AnimationDefsDraft() = default;
AnimationDefsDraft::~AnimationDefsDraft() = default;

std::string_view AnimationDefsDraft::cellName(uint32_t i) const {
  // With the names "ab" and "cde" the text is "abcde" and the starts are 0, 2 and 5, so index 1
  // gives 3 characters from 2. The last name has its end only after read has finished.
  return std::string_view(cellText_).substr(cellStarts_[i], cellStarts_[i + 1] - cellStarts_[i]);
}

uint32_t AnimationDefsDraft::internCell(std::string_view name) {
  // The size before the push is the new name's index; a name seen before keeps its old one. The
  // key views the element tree and not cellText_, whose buffer may move as it grows.
  auto found = cellIndex_.try_emplace(name, static_cast<uint32_t>(cellStarts_.size()));
  if (found.second) {
    cellStarts_.push_back(static_cast<uint32_t>(cellText_.size()));
    cellText_ += name;
  }
  return found.first->second;
}

uint32_t AnimationDefsDraft::internMap(std::string_view name) {
  auto found = mapIndex_.try_emplace(name, static_cast<uint32_t>(mapNames.size()));
  if (found.second)
    mapNames.emplace_back(name);
  return found.first->second;
}

void AnimationDefsDraft::keepLines(uint32_t definition, int frame) {
  if (recorded_.empty())
    return;
  logged.push_back({definition, frame, std::move(recorded_)});
  recorded_.clear();
}

template <typename Element> void AnimationDefsDraft::read(Element root) {
  // Numbers that do not read are logged by the main thread, at the point
  // of the definitions' replay where a direct read logs them.
  KLogRecording recording(recorded_);
  // An invalid root still reaches the steps below, leaving an empty but complete draft.
  if (root.isValid()) {
    const uint32_t count = countChildren(root, "animationdef");
    definitions.reserve(count);
    named_.reserve(count);
    for (Element element = root.nextChildNamed("animationdef"); element.isValid();
         element = root.nextChildNamed("animationdef"))
      readDefinition(element);
  }
  cellStarts_.push_back(static_cast<uint32_t>(cellText_.size()));
  // The names viewed the element tree, which goes after the read.
  cellIndex_ = {};
  mapIndex_ = {};
  keepLast();
}

template <typename Element> void AnimationDefsDraft::readDefinition(Element &element) {
  const uint32_t index = static_cast<uint32_t>(definitions.size());
  definitions.emplace_back();
  const XmlAttributes<Element, kDefinitionAttributes.size()> attributes(element, kDefinitionAttributes);
  const char *name = attributes.text(kName);
  if (!name)
    return;
  named_.emplace_back(name, std::make_unique<AnimationDef>());
  // Points at the heap object, so it stays valid when the owning pointer moves into defs.
  AnimationDef *def = named_.back().second.get();
  Definition draft;
  draft.def = def;
  if (const char *mapName = attributes.text(kImageMap))
    draft.mapName = internMap(mapName);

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
    draft.badTotalTime = true;
    time = 1.0;
  }
  def->setLooping(looping);
  def->setPriority(priority);
  def->setCenterX(centerX);
  def->setCenterY(centerY);
  def->setExtents(x1, x2, y1, y2);
  def->setTime(time);
  keepLines(index, -1);
  def->reserveFrames(static_cast<int>(countChildren(element, "frame")));

  draft.firstFrame = static_cast<uint32_t>(frames.size());
  // Every frame is kept: which ones count towards the limit depends on the
  // cells the image maps know.
  for (Element frameElement = element.nextChildNamed("frame"); frameElement.isValid();
       frameElement = element.nextChildNamed("frame")) {
    const XmlAttributes<Element, kFrameAttributes.size()> values(frameElement, kFrameAttributes);
    Frame frame;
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
    // Must come before addFrame: the count is still the index of the frame being read.
    keepLines(index, def->getFrameCount());
    if (weight < 0.0) {
      // A negative share would run the clock backwards within the cycle.
      frame.negativeTime = true;
      weight = 1.0;
    }
    // A cell name wins: the frame's own image map is then not even noted, so an unknown one there
    // is never reported.
    if (const char *cellName = values.text(kCellName))
      frame.cellName = internCell(cellName);
    else if (const char *mapName = values.text(kFrameImageMap))
      frame.mapName = internMap(mapName);
    def->addFrame(nullptr, cell, weight, flipX, flipY, offsetX, offsetY, angle, scale, opacity, interpolate, smoothIn,
                  smoothOut, framePriority);
    frames.push_back(frame);
  }
  // The frames vector is shared: after a first definition with 3 frames, the next has firstFrame
  // 3.
  draft.frameCount = static_cast<uint32_t>(frames.size()) - draft.firstFrame;
  draft.usableTimes = def->normaliseFrameTimes();
  definitions.back() = draft;
}

void AnimationDefsDraft::keepLast() {
  defs.reserve(named_.size());
  // From the last: the first definition of a name met is the one kept.
  auto named = named_.rbegin();
  for (auto it = definitions.rbegin(); it != definitions.rend(); ++it) {
    if (!it->def)
      continue;
    // try_emplace leaves the key unmoved when the name is already there, so the else branch can
    // still point at it.
    auto found = defs.try_emplace(std::move(named->first));
    if (found.second) {
      found.first->second = std::move(named->second);
      // Map nodes keep their place when the table grows, so the address of the key stays good.
      it->name = &found.first->first;
    } else {
      it->name = &named->first;
    }
    // named_ has no entry for nameless elements, so it steps back only past definitions that have
    // a def.
    ++named;
  }
}

// The template's body is only in this source file, so each reader's element type needs its own
// instantiation to link.
template void AnimationDefsDraft::read(XmlElement root);
template void AnimationDefsDraft::read(PlainXmlElement root);
