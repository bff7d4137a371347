#pragma once
// What a layer asks of the level part it belongs to while reading the
// part's XML file: goo start points are made by the level and listed there.
#include "Element.h"

class LayerLevel {
public:
  virtual ~LayerLevel() = default;
  // A new, unread goo start point; empty when the level makes none.
  virtual ElementPtr newGooStart() = 0;
  virtual void addGooStart(const ElementPtr &start) = 0;
};
