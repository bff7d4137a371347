#pragma once
// One level part being put together: its properties, its layers with their
// goo starts, walls, paths, entities and decorations, and the table of the
// cells its decorations show. write() stores the part's ".xml" and ".bin"
// through the shared level-file writer.
#include "tools/levelwriter/LevelFileWriter.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace contentgen {

class Content;

int32_t hundredths(double v);

// A small generator of the level content's own, so the files stay the same
// from run to run whatever else draws random numbers.
class Speckles {
public:
  explicit Speckles(uint32_t seed) : state_(seed) {}
  int next(int range) {
    state_ = state_ * 1664525u + 1013904223u;
    return int((state_ >> 8) % uint32_t(range));
  }
  // Uniform in [lo, hi).
  double between(double lo, double hi) { return lo + (hi - lo) * next(1 << 20) / double(1 << 20); }

private:
  uint32_t state_;
};

struct GooStartSpec {
  double x, y, area;
  bool singlePlayer, multiplayer1, multiplayer2;
};

struct LayerSpec {
  std::string name;
  bool sortedDraw = true;
  std::vector<GooStartSpec> gooStarts;
  std::vector<levelfile::WallRecord> walls;
  std::vector<levelfile::PathRecord> paths;
  std::vector<levelfile::EntityRecord> entities;
  std::vector<levelfile::DecorationRecord> decorations;
};

class PartBuilder {
public:
  PartBuilder(Content &content, std::string name);

  const std::string &name() const { return name_; }
  void setEdges(double left, double top, double right, double bottom);
  void setGrowthRate(double rate) { growthRate_ = rate; }
  // The returned layer stays valid until the next addLayer.
  LayerSpec &addLayer(const std::string &layerName, bool sortedDraw);
  LayerSpec &layer(size_t index) { return layers_.at(index); }

  // A decoration showing the named cell, centred at (x, y), in level units
  // and degrees. Throws when no image map has the cell.
  levelfile::DecorationRecord decoration(const std::string &cellName, double x, double y,
                                         double width, double height, double angle,
                                         int32_t priority);

  void write();

private:
  int32_t cellIndex(const std::string &cellName);
  std::string xml() const;
  std::string binary() const;

  Content &content_;
  std::string name_;
  double left_ = -2000, top_ = -2000, right_ = 2000, bottom_ = 2000;
  double growthRate_ = 0.1;
  std::vector<LayerSpec> layers_;
  std::map<std::string, int32_t> cells_;
  std::vector<std::string> cellOrder_;
};

// A wall of type "edge" whose one shape fills its box (shapes are in units
// of the wall's width).
levelfile::WallRecord edgeWall(double x, double y, double width, double height);

// A closed loop through the four points of an ellipse round (cx, cy).
levelfile::PathRecord ellipseLoop(const std::string &name, double cx, double cy, double rx,
                                  double ry);

} // namespace contentgen
