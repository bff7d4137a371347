/*
 * Gathers one level part in memory and writes it as a pair of files: an XML text with the edges,
 * growth rate, layers and goo starts, and a binary with the cell table and each layer's walls,
 * paths, entities and decorations. Both come from the same layer list in the same order, so a
 * layer's place in one matches its place in the other. Callers fill the layers first and call
 * write() last. Two free functions build common records, a boundary wall and a closed elliptical
 * path.
 */
#include "tools/contentgen/LevelPartBuilder.h"

#include "gui/data/XmlDocument.h"
#include "tools/contentgen/Content.h"

#include <cmath>
#include <utility>

namespace contentgen {

using levelfile::BezierPointRecord;
using levelfile::DecorationRecord;
using levelfile::PathRecord;
using levelfile::ShapeRecord;
using levelfile::WallRecord;

// Rounds to the nearest hundredth, halves away from zero: 1.5 gives 150 and -0.25 gives -25.
int32_t hundredths(double v) { return int32_t(std::lround(v * 100)); }

PartBuilder::PartBuilder(Content &content, std::string name)
    : content_(content), name_(std::move(name)) {}

void PartBuilder::setEdges(double left, double top, double right, double bottom) {
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
}

LayerSpec &PartBuilder::addLayer(const std::string &layerName, bool sortedDraw) {
  layers_.push_back(LayerSpec());
  layers_.back().name = layerName;
  layers_.back().sortedDraw = sortedDraw;
  return layers_.back();
}

// The record is only returned, so the caller must put it in a layer; its cell enters the part's
// table either way.
DecorationRecord PartBuilder::decoration(const std::string &cellName, double x, double y,
                                         double width, double height, double angle,
                                         int32_t priority) {
  DecorationRecord r;
  r.source = DecorationRecord::Cell;
  r.cellIndex = cellIndex(cellName);
  r.x = hundredths(x);
  r.y = hundredths(y);
  r.width = hundredths(width);
  r.height = hundredths(height);
  r.angle = hundredths(angle);
  r.priority = priority;
  return r;
}

void PartBuilder::write() {
  content_.writeFile("levels/" + name_ + ".xml", xml());
  content_.writeFile("levels/" + name_ + ".bin", binary());
}

// Numbers cells by first use: the first gets 0, the next new one 1, and a repeat its earlier
// number. An unknown cell throws before anything is entered.
int32_t PartBuilder::cellIndex(const std::string &cellName) {
  if (!content_.hasCell(cellName))
    throw ContentError("level part " + name_ + " shows cell " + cellName + ", which no image map has");
  auto it = cells_.find(cellName);
  if (it != cells_.end())
    return it->second;
  const int32_t index = int32_t(cellOrder_.size());
  cells_[cellName] = index;
  cellOrder_.push_back(cellName);
  return index;
}

std::string PartBuilder::xml() const {
  XmlElement root("level");
  root.setBoolAttribute("sidescroll", false);
  root.setIntAttribute("waterlevel", 0);
  root.setDoubleAttribute("edgeleft", left_);
  root.setDoubleAttribute("edgetop", top_);
  root.setDoubleAttribute("edgeright", right_);
  root.setDoubleAttribute("edgebottom", bottom_);
  root.setDoubleAttribute("growthrate", growthRate_);
  XmlElement engine("elementengine");
  for (const LayerSpec &spec : layers_) {
    XmlElement layer("layer");
    layer.setStringAttribute("name", spec.name);
    layer.setBoolAttribute("sorteddraw", spec.sortedDraw);
    layer.setBoolAttribute("drawabove", false);
    layer.setDoubleAttribute("parx", 1.0);
    layer.setDoubleAttribute("pary", 1.0);
    for (const GooStartSpec &g : spec.gooStarts) {
      XmlElement start("goostart");
      start.setDoubleAttribute("x", g.x);
      start.setDoubleAttribute("y", g.y);
      start.setDoubleAttribute("area", g.area);
      start.setBoolAttribute("singleplayer", g.singlePlayer);
      start.setBoolAttribute("multiplayer1", g.multiplayer1);
      start.setBoolAttribute("multiplayer2", g.multiplayer2);
      start.setIntAttribute("priority", 0);
      layer.addChild(start);
    }
    engine.addChild(layer);
  }
  root.addChild(engine);
  XmlDocument doc;
  doc.setRootElement(root);
  return doc.toText();
}

std::string PartBuilder::binary() const {
  levelfile::LevelBinWriter out;
  // The cell names go out in index order, so every decoration must have been made by now for its
  // cellIndex to find its name here.
  out.head(cellOrder_, int32_t(layers_.size()));
  for (const LayerSpec &spec : layers_) {
    out.walls(spec.walls);
    out.paths(spec.paths);
    out.entities(spec.entities);
    out.decorations(spec.decorations);
  }
  return out.bytes();
}

WallRecord edgeWall(double x, double y, double width, double height) {
  WallRecord w;
  w.x = x;
  w.y = y;
  w.width = width;
  w.height = height;
  w.type = "edge";
  ShapeRecord box;
  box.circle = false;
  // Vertices are in units of the wall's width on both axes: 200 by 50 gives hx 0.5 and hy 0.125.
  // The width must therefore not be zero.
  const double hx = 0.5, hy = 0.5 * height / width;
  box.vertices = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
  w.shapes.push_back(box);
  return w;
}

PathRecord ellipseLoop(const std::string &name, double cx, double cy, double rx, double ry) {
  PathRecord loop;
  loop.name = name;
  loop.x = cx;
  loop.y = cy;
  loop.width = 2 * rx;
  loop.height = 2 * ry;
  const double kx = rx * 0.5523, ky = ry * 0.5523; // tangent lengths of a quarter
  // Four quarter arcs run from (cx, cy - ry) through (cx + rx, cy), and the first point is
  // repeated at the end to close the loop. Each point's last four numbers are offsets from it,
  // towards the previous point and then the next; with rx 100, kx is 55.23.
  loop.points = {
      BezierPointRecord{cx, cy - ry, -kx, 0, kx, 0},
      BezierPointRecord{cx + rx, cy, 0, -ky, 0, ky},
      BezierPointRecord{cx, cy + ry, kx, 0, -kx, 0},
      BezierPointRecord{cx - rx, cy, 0, ky, 0, -ky},
      BezierPointRecord{cx, cy - ry, -kx, 0, kx, 0},
  };
  return loop;
}

} // namespace contentgen
