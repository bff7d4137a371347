#pragma once
// One named sequence of image-map cells. Each frame takes a share of the
// animation's total time and may change flip, offset, angle, scale and
// opacity, optionally easing into the next frame. Definitions are read once
// at start-up (see AnimationDefs) and shared by every animation playing them.
#include "gui/util/Point.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CellRef;
class ImageMap;

struct AnimationFrame {
  // Set when the frame was given by a global cell name.
  CellRef *cellRef = nullptr; // not owned
  ImageMap *map = nullptr;    // not owned; null draws nothing
  int cell = 0;
  // Share of the total time (after normaliseFrameTimes); weight is the time
  // read from the file.
  double fraction = 0.0;
  double weight = 0.0;
  bool flipX = false, flipY = false;
  double offsetX = 0.0, offsetY = 0.0; // picture pixels
  float angle = 0.0f;                  // degrees
  float scale = 1.0f;
  float opacity = 1.0f;
  bool interpolate = false, smoothIn = false, smoothOut = false;
  // -1 uses the definition's priority.
  int priority = -1;
};

class AnimationDef {
public:
  AnimationDef() = default;
  AnimationDef(const AnimationDef &) = delete;
  AnimationDef &operator=(const AnimationDef &) = delete;

  void clearFrames() { frames_.clear(); }
  // Room for that many frames (the reader knows how many come).
  void reserveFrames(int count) { frames_.reserve(static_cast<size_t>(count > 0 ? count : 0)); }

  void addFrame(ImageMap *map, int cell, double weight, bool flipX, bool flipY, double offsetX, double offsetY,
                float angle, float scale, float opacity, bool interpolate, bool smoothIn, bool smoothOut, int priority);
  // Each fraction := weight / sum of the weights. When the weights give no
  // usable share (they sum to zero or overflow), every frame gets an equal
  // share instead and the answer is false.
  bool normaliseFrameTimes();

  int getFrameCount() const { return static_cast<int>(frames_.size()); }
  // Null outside the frame list.
  const AnimationFrame *getFrame(int i) const;
  ImageMap *getFrameImageMap(int i) const;
  // fraction x total time; 0 outside the frame list.
  double getFrameDuration(int i) const;

  // Frame i's values at t seconds into it, eased towards the next frame
  // when the frame asks for it. Frame i outside the list gives no flips,
  // scale 1, angle 0, opacity 1 and offset (0, 0).
  void interpolate(int i, float t, bool &flipX, bool &flipY, float &scale, float &angle, float &opacity,
                   Point &offset) const;

  // Largest full-frame cell size over the frames that have a map; 0 without
  // such frames. Sets each map's current cell on the way.
  int getMaxCellWidth() const;
  int getMaxCellHeight() const;
  // The name of the first frame's map that is set, else "".
  std::string getImageMapName() const;
  void markImageMapsNeeded() const;

  void setTime(double seconds) { totalTime_ = seconds; }
  double getTime() const { return totalTime_; }
  void setLooping(bool on) { looping_ = on; }
  bool isLooping() const { return looping_; }
  void setPriority(int priority) { priority_ = priority; }
  int getPriority() const { return priority_; }
  // The pivot as a fraction of the frame's full width and height.
  void setCenterX(double x) { centerX_ = x; }
  double getCenterX() const { return centerX_; }
  void setCenterY(double y) { centerY_ = y; }
  double getCenterY() const { return centerY_; }
  void setExtents(int x1, int x2, int y1, int y2);
  int getExtentX1() const { return extentX1_; }
  int getExtentX2() const { return extentX2_; }
  int getExtentY1() const { return extentY1_; }
  int getExtentY2() const { return extentY2_; }

private:
  // Its reader completes the frames once the image maps are there.
  friend class AnimationDefs;

  // The largest of that full-frame size over the frames with a map.
  int maxCellSize(int (ImageMap::*size)() const) const;

  double totalTime_ = 1.0;
  bool looping_ = false;
  int priority_ = 0;
  double centerX_ = 0.5, centerY_ = 0.5;
  int extentX1_ = 0, extentX2_ = 0, extentY1_ = 0, extentY2_ = 0;
  std::vector<AnimationFrame> frames_;
};
