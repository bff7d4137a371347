#pragma once
// What a layer asks of the level part it belongs to while reading the
// part's files: goo start points are made by the level and listed there,
// and paths are listed in the level's path list; decorations are measured
// against the part's size.
#include "world/element/Element.h"

class LayerLevel {
public:
  virtual ~LayerLevel() = default;
  // A new, unread goo start point; empty when the level makes none.
  virtual ElementPtr newGooStart() = 0;
  virtual void addGooStart(const ElementPtr &start) = 0;
  // Every path the binary file adds to a layer, in reading order.
  virtual void addPath(const ElementPtr &path) {}
  // The larger side of the part's playable rectangle; a decoration more
  // than 100 times that is refused. 0 when not known.
  virtual double getPartSize() const { return 0.0; }
};
