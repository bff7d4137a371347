/*
 * Holds the frame list of one animation and answers timing and appearance questions about it.
 * Frames are added with raw weights, and normaliseFrameTimes must then turn these into shares of
 * the total time before durations mean seconds. Lookups by index go through getFrame, whose null
 * for a bad index becomes a neutral answer in each caller. The size, name and marking methods work
 * on the image maps that the frames point to but do not own.
 */
#include "gui/anim/AnimationDef.h"

#include "gui/image/ImageMaps.h"

#include <algorithm>
#include <cmath>

void AnimationDef::addFrame(ImageMap *map, int cell, double weight, bool flipX, bool flipY, double offsetX,
                            double offsetY, float angle, float scale, float opacity, bool interpolate, bool smoothIn,
                            bool smoothOut, int priority) {
  frames_.emplace_back();
  AnimationFrame *frame = &frames_.back();
  frame->map = map;
  frame->cell = cell;
  frame->weight = weight;
  // Only a placeholder until normaliseFrameTimes divides it by the sum; weight keeps the raw value
  // so that shares can be worked out again after more frames are added.
  frame->fraction = weight;
  frame->flipX = flipX;
  frame->flipY = flipY;
  frame->offsetX = offsetX;
  frame->offsetY = offsetY;
  frame->angle = angle;
  frame->scale = scale;
  frame->opacity = opacity;
  frame->interpolate = interpolate;
  frame->smoothIn = smoothIn;
  frame->smoothOut = smoothOut;
  frame->priority = priority;
}

// Weights 1, 1 and 2 become 0.25, 0.25 and 0.5, so a total of 2 s gives frames of 0.5, 0.5 and 1
// s. An empty list counts as success.
bool AnimationDef::normaliseFrameTimes() {
  if (frames_.empty())
    return true;
  double sum = 0.0;
  for (const AnimationFrame &frame : frames_)
    sum += frame.weight;
  // Zero, negative or overflowing sums would give shares that are not
  // numbers, and an animation whose frames never end.
  bool usable = std::isfinite(sum) && sum > 0.0;
  for (AnimationFrame &frame : frames_)
    frame.fraction = usable ? frame.weight / sum : 1.0 / static_cast<double>(frames_.size());
  return usable;
}

// The pointer leads into the vector, so adding or clearing frames can leave it dangling.
const AnimationFrame *AnimationDef::getFrame(int i) const {
  if (i < 0 || i >= getFrameCount())
    return nullptr;
  return &frames_[static_cast<size_t>(i)];
}

ImageMap *AnimationDef::getFrameImageMap(int i) const {
  const AnimationFrame *frame = getFrame(i);
  return frame ? frame->map : nullptr;
}

double AnimationDef::getFrameDuration(int i) const {
  const AnimationFrame *frame = getFrame(i);
  return frame ? frame->fraction * totalTime_ : 0.0;
}

namespace {

// Parabola into a straight line (or out of one) with equal slope where they
// meet, so the motion has no kink.
float ease(float u, bool smoothIn, bool smoothOut) {
  // Two parabolas that meet at u = 0.5 with value 0.5; u = 0.25 gives 0.125.
  if (smoothIn && smoothOut)
    return u < 0.5f ? 2.0f * u * u : 1.0f - 2.0f * (u - 1.0f) * (u - 1.0f);
  // At the switch, about 0.2929, both pieces give about 0.1716 with slope 1.1716, and the line
  // then reaches 1 at u = 1. Changing one constant alone would bring back a jump or kink.
  if (smoothIn)
    return static_cast<double>(u) < 0.2928932188 ? 2.0f * u * u : 1.1715729f * u - 0.17157288f;
  // The ease-in curve turned half round: the line runs from 0 to about 0.8284 at u = 0.7071, where
  // the parabola takes over.
  if (smoothOut)
    return u < 0.70710677f ? 1.1715729f * u : 1.0f - 2.0f * (u - 1.0f) * (u - 1.0f);
  return u;
}

} // namespace

void AnimationDef::interpolate(int i, float t, bool &flipX, bool &flipY, float &scale, float &angle, float &opacity,
                               Point &offset) const {
  const AnimationFrame *frame = getFrame(i);
  if (!frame) {
    flipX = flipY = false;
    scale = 1.0f;
    angle = 0.0f;
    opacity = 1.0f;
    offset = Point(0.0, 0.0);
    return;
  }
  // Flips can't be blended, so they stay the current frame's own for its whole duration; the other
  // values set here are overwritten below when the frame interpolates.
  flipX = frame->flipX;
  flipY = frame->flipY;
  scale = frame->scale;
  angle = frame->angle;
  opacity = frame->opacity;
  offset = Point(frame->offsetX, frame->offsetY);
  if (!frame->interpolate)
    return;

  int count = getFrameCount();
  // With three frames, frame 2 blends towards frame 0 when looping, otherwise towards itself,
  // which holds its values. The count is at least 1 because the frame was found.
  int nextIndex = looping_ ? (i + 1) % count : std::min(i + 1, count - 1);
  const AnimationFrame &next = frames_[static_cast<size_t>(nextIndex)];

  float duration = static_cast<float>(frame->fraction * totalTime_);
  float u = t / duration;
  // A frame that takes no time (or a time that is not a number) shows the
  // frame itself rather than values that are not numbers.
  if (!(duration > 0.0f) || !std::isfinite(u))
    u = 0.0f;
  u = ease(u, frame->smoothIn, frame->smoothOut);

  double ud = u;
  offset = Point(ud * next.offsetX + (1.0 - ud) * frame->offsetX, ud * next.offsetY + (1.0 - ud) * frame->offsetY);
  // Angles blend as plain numbers, not by the shortest turn: halfway from 350 to 10 is 180.
  angle = u * next.angle + (1.0f - u) * frame->angle;
  scale = u * next.scale + (1.0f - u) * frame->scale;
  opacity = u * next.opacity + (1.0f - u) * frame->opacity;
}

int AnimationDef::maxCellSize(int (ImageMap::*size)() const) const {
  int largest = 0;
  for (const AnimationFrame &frame : frames_)
    if (frame.map) {
      // The size getters take no cell argument, so the cell has to be selected first. The map is
      // left on that cell afterwards, which other users of the same map can notice.
      frame.map->setCurrentCell(frame.cell);
      largest = std::max(largest, (frame.map->*size)());
    }
  return largest;
}

int AnimationDef::getMaxCellWidth() const { return maxCellSize(&ImageMap::getCellWidth); }

int AnimationDef::getMaxCellHeight() const { return maxCellSize(&ImageMap::getCellHeight); }

std::string AnimationDef::getImageMapName() const {
  for (const AnimationFrame &frame : frames_)
    if (frame.map)
      return frame.map->getName();
  return std::string();
}

// Can be const because the flag is set on the maps, not on this definition; a map used by several
// frames is simply marked again.
void AnimationDef::markImageMapsNeeded() const {
  for (const AnimationFrame &frame : frames_)
    if (frame.map)
      frame.map->setNeeded(true);
}

void AnimationDef::setExtents(int x1, int x2, int y1, int y2) {
  extentX1_ = x1;
  extentX2_ = x2;
  extentY1_ = y1;
  extentY2_ = y2;
}
