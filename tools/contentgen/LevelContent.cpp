#include "tools/contentgen/LevelContent.h"

#include "tools/contentgen/Content.h"
#include "world/levels/LevelDefinitions.h"
#include "tools/levelwriter/LevelFileWriter.h"
#include "gui/data/XmlDocument.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace contentgen {

namespace {

using levelfile::BezierPointRecord;
using levelfile::DecorationRecord;
using levelfile::PathRecord;
using levelfile::ShapeRecord;
using levelfile::WallRecord;

// --- level art ------------------------------------------------------------------

// Every picture is drawn at one pixel per level unit.
const int kTile = 128;      // floor tile
const int kWall = 64;       // wall thickness
const int kWallPiece = 128; // length of one wall piece

// A small generator of its own, so the pictures stay the same from build to
// build whatever else draws random numbers.
class Speckles {
public:
  explicit Speckles(uint32_t seed) : state_(seed) {}
  int next(int range) {
    state_ = state_ * 1664525u + 1013904223u;
    return int((state_ >> 8) % uint32_t(range));
  }

private:
  uint32_t state_;
};

Canvas transposed(const Canvas &src) {
  Canvas out(src.height(), src.width());
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x)
      out.set(y, x, src.get(x, y));
  return out;
}

// Four square lab tiles with grout between them; the edges of the picture
// carry half a grout line, so tiles laid side by side meet cleanly.
Canvas floorTile() {
  const Rgba base(198, 206, 212);
  const Rgba grout(150, 158, 166);
  Canvas c(kTile, kTile, grout);
  const int half = kTile / 2;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const Rgba face = base.shade((i + j) % 2 ? -0.04 : 0.05);
      const int x = i * half + 1, y = j * half + 1, size = half - 2;
      c.gradientRect(x, y, size, size, face.shade(0.06), face.shade(-0.05));
      c.bevel(x, y, size, size, face.shade(0.25), face.shade(-0.18));
    }
  Speckles speckles(0x1ab2);
  for (int k = 0; k < 90; ++k)
    c.blend(2 + speckles.next(kTile - 4), 2 + speckles.next(kTile - 4), Rgba(120, 128, 136), 0.35);
  return c;
}

// A steel wall panel with a hazard stripe along it, long side horizontal.
Canvas wallPiece() {
  Canvas c(kWallPiece, kWall);
  c.gradientRect(0, 0, kWallPiece, kWall, Rgba(116, 126, 140), Rgba(72, 80, 94));
  c.bevel(0, 0, kWallPiece, kWall, Rgba(160, 170, 182), Rgba(42, 47, 56), 2);
  const int stripeTop = 26, stripeHeight = 12;
  c.fillRect(2, stripeTop, kWallPiece - 4, stripeHeight, Rgba(232, 190, 40));
  for (int x = -stripeHeight; x < kWallPiece; x += 16)
    c.polygon({{double(x), double(stripeTop + stripeHeight)},
               {double(x + 8), double(stripeTop + stripeHeight)},
               {double(x + 8 + stripeHeight), double(stripeTop)},
               {double(x + stripeHeight), double(stripeTop)}},
              Rgba(30, 30, 34));
  c.fillRect(0, stripeTop - 2, kWallPiece, 2, Rgba(52, 58, 68));
  c.fillRect(0, stripeTop + stripeHeight, kWallPiece, 2, Rgba(52, 58, 68));
  for (double x : {10.0, kWallPiece - 10.0})
    for (double y : {10.0, kWall - 10.0}) {
      c.disc(x, y, 4, Rgba(150, 158, 168));
      c.ring(x, y, 4, 1.2, Rgba(50, 55, 64));
    }
  return c;
}

Canvas wallCorner() {
  Canvas c(kWall, kWall);
  c.gradientRect(0, 0, kWall, kWall, Rgba(104, 114, 128), Rgba(66, 74, 88));
  c.bevel(0, 0, kWall, kWall, Rgba(160, 170, 182), Rgba(42, 47, 56), 2);
  c.disc(kWall / 2.0, kWall / 2.0, 12, Rgba(140, 148, 160));
  c.ring(kWall / 2.0, kWall / 2.0, 12, 2, Rgba(46, 52, 60));
  c.line(kWall / 2.0 - 7, kWall / 2.0, kWall / 2.0 + 7, kWall / 2.0, 3, Rgba(46, 52, 60));
  return c;
}

// A lab bench seen from above: dark worktop, a sink with its tap, a sheet
// of notes.
Canvas bench() {
  Canvas c(256, 112);
  c.roundedBox(0, 0, 256, 112, 10, Rgba(54, 60, 68), Rgba(28, 32, 38), 3);
  c.roundedGradientBox(8, 8, 240, 96, 6, Rgba(78, 86, 96), Rgba(62, 69, 78), Rgba(40, 45, 52), 1);
  c.roundedBox(176, 26, 60, 44, 8, Rgba(176, 184, 192), Rgba(100, 108, 116), 2);
  c.roundedBox(182, 32, 48, 32, 6, Rgba(140, 150, 160), Rgba(110, 118, 126), 1);
  c.disc(206, 48, 4, Rgba(60, 64, 70));
  c.line(206, 12, 206, 30, 5, Rgba(210, 214, 220));
  c.disc(206, 12, 5, Rgba(190, 60, 50));
  c.polygon({{28, 34}, {76, 26}, {84, 82}, {36, 90}}, Rgba(244, 244, 236));
  for (int k = 0; k < 5; ++k)
    c.line(38 + k * 1.2, 42 + k * 9, 72 + k * 1.2, 37 + k * 9, 1.5, Rgba(90, 110, 170));
  return c;
}

// A conical flask half full of something green, side on.
Canvas flask() {
  Canvas c(48, 64);
  const auto edgeX = [](double y, bool left) {
    const double t = (y - 22) / 38;
    return left ? 18 - 16 * t : 30 + 16 * t;
  };
  c.polygon({{18, 2}, {30, 2}, {30, 22}, {46, 60}, {2, 60}, {18, 22}}, Rgba(205, 232, 242, 150));
  c.polygon({{edgeX(40, true), 40}, {edgeX(40, false), 40}, {46, 60}, {2, 60}}, Rgba(70, 196, 92, 225));
  const Rgba outline(60, 84, 96);
  c.line(18, 2, 18, 22, 2, outline);
  c.line(30, 2, 30, 22, 2, outline);
  c.line(18, 22, 2, 60, 2, outline);
  c.line(30, 22, 46, 60, 2, outline);
  c.line(2, 60, 46, 60, 2.5, outline);
  c.fillRect(15, 0, 18, 4, Rgba(170, 196, 206));
  c.line(14, 32, 8, 52, 2, Rgba(255, 255, 255, 140));
  return c;
}

// A taped cardboard box seen from above.
Canvas box() {
  Canvas c(64, 64, Rgba(181, 137, 84));
  c.bevel(0, 0, 64, 64, Rgba(208, 170, 120), Rgba(128, 94, 54), 2);
  c.fillRect(2, 31, 60, 2, Rgba(138, 101, 60));
  c.fillRect(26, 2, 12, 60, Rgba(216, 194, 146, 220));
  c.fillRect(8, 40, 14, 12, Rgba(238, 238, 230));
  c.line(10, 44, 20, 44, 1.5, Rgba(60, 60, 60));
  c.line(10, 48, 17, 48, 1.5, Rgba(60, 60, 60));
  return c;
}

void addLabArt(Content &content) {
  content.addSingleImageMap("labfloor", "lab_floor", floorTile());
  ImageMapSheet &sheet = content.addSheet("labobjects");
  const Canvas wall = wallPiece();
  sheet.addCell("lab_wall_h", wall);
  sheet.addCell("lab_wall_v", transposed(wall));
  sheet.addCell("lab_wall_corner", wallCorner());
  sheet.addCell("lab_bench", bench());
  sheet.addCell("lab_flask", flask());
  sheet.addCell("lab_box", box());
}

// --- level files ------------------------------------------------------------------

int32_t hundredths(double v) { return int32_t(std::lround(v * 100)); }

struct GooStartSpec {
  double x, y, area;
  bool singlePlayer, multiplayer1, multiplayer2;
};

struct LayerSpec {
  std::string name;
  bool sortedDraw = true;
  std::vector<GooStartSpec> gooStarts;
  std::vector<WallRecord> walls;
  std::vector<PathRecord> paths;
  std::vector<DecorationRecord> decorations;
};

// One level part being put together: its properties, its layers and the
// table of the cells its decorations show.
class PartBuilder {
public:
  PartBuilder(Content &content, std::string name) : content_(content), name_(std::move(name)) {}

  void setEdges(double left, double top, double right, double bottom) {
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
  }
  LayerSpec &addLayer(const std::string &layerName, bool sortedDraw) {
    layers_.push_back(LayerSpec());
    layers_.back().name = layerName;
    layers_.back().sortedDraw = sortedDraw;
    return layers_.back();
  }

  // A decoration showing the named cell, centred at (x, y), in level units
  // and degrees.
  DecorationRecord decoration(const std::string &cellName, double x, double y, double width,
                              double height, double angle, int32_t priority) {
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

  void write() {
    content_.writeFile("levels/" + name_ + ".xml", xml());
    content_.writeFile("levels/" + name_ + ".bin", binary());
  }

private:
  int32_t cellIndex(const std::string &cellName) {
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

  std::string xml() const {
    XmlElement root("level");
    root.setBoolAttribute("sidescroll", false);
    root.setIntAttribute("waterlevel", 0);
    root.setDoubleAttribute("edgeleft", left_);
    root.setDoubleAttribute("edgetop", top_);
    root.setDoubleAttribute("edgeright", right_);
    root.setDoubleAttribute("edgebottom", bottom_);
    root.setDoubleAttribute("growthrate", 0.1);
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

  std::string binary() const {
    levelfile::LevelBinWriter out;
    out.head(cellOrder_, int32_t(layers_.size()));
    for (const LayerSpec &spec : layers_) {
      out.walls(spec.walls);
      out.paths(spec.paths);
      out.entities({});
      out.decorations(spec.decorations);
    }
    return out.bytes();
  }

  Content &content_;
  std::string name_;
  double left_ = -2000, top_ = -2000, right_ = 2000, bottom_ = 2000;
  std::vector<LayerSpec> layers_;
  std::map<std::string, int32_t> cells_;
  std::vector<std::string> cellOrder_;
};

// A wall of type "edge" whose one shape fills its box (shapes are in units
// of the wall's width).
WallRecord edgeWall(double x, double y, double width, double height) {
  WallRecord w;
  w.x = x;
  w.y = y;
  w.width = width;
  w.height = height;
  w.type = "edge";
  ShapeRecord box;
  box.circle = false;
  const double hx = 0.5, hy = 0.5 * height / width;
  box.vertices = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
  w.shapes.push_back(box);
  return w;
}

// The multi-level file of a one-part level whose part has the level's name.
// The times are those of the level table, so both tell the same.
void writeOnePartMultiLevel(Content &content, const std::string &levelName, int triggerArea) {
  const LevelDefinition *def = LevelDefinitions::getInstance()->find(levelName, 1, false);
  if (!def) {
    LevelDefinitions::deleteInstance();
    throw ContentError("level " + levelName + " is not in the level table");
  }
  XmlElement root("multilevel");
  root.setIntAttribute("timelimit", int(def->timeLimit));
  root.setIntAttribute("victorytype", 0);
  root.setIntAttribute("numspecialentities", 1);
  root.setIntAttribute("goldtime", int(def->goldTime));
  root.setIntAttribute("silvertime", int(def->silverTime));
  root.setIntAttribute("bronzetime", int(def->bronzeTime));
  LevelDefinitions::deleteInstance();
  XmlElement part("level");
  part.setStringAttribute("name", levelName);
  part.setDoubleAttribute("meterperpix", 1.0);
  part.setDoubleAttribute("posx", 0);
  part.setDoubleAttribute("posy", 0);
  part.setIntAttribute("triggerarea", triggerArea);
  part.setIntAttribute("triggerspecial", -1);
  part.setBoolAttribute("gootostart", false);
  root.addChild(part);
  XmlDocument doc;
  doc.setRootElement(root);
  content.writeFile("levels/multilevels/" + levelName + ".xml", doc.toText());
}

// The first lab: a tiled room walled in on every side, with benches, a
// flask or two and some boxes, and one path looping round the middle bench.
void writeLab2(Content &content) {
  const double halfW = 8 * kTile, halfH = 6 * kTile; // 2048 x 1536
  PartBuilder part(content, "lab2");
  part.setEdges(-halfW, -halfH, halfW, halfH);

  // Tiles overlap by a little, so that no seam opens between them where a
  // view puts their edges between two pixels.
  const double tileSize = kTile + 2;
  LayerSpec &floor = part.addLayer("floor", false);
  for (double y = -halfH + kTile / 2.0; y < halfH; y += kTile)
    for (double x = -halfW + kTile / 2.0; x < halfW; x += kTile)
      floor.decorations.push_back(part.decoration("lab_floor", x, y, tileSize, tileSize, 0, 0));

  LayerSpec &room = part.addLayer("room", true);
  room.gooStarts.push_back({-560, 300, 900, true, true, false});
  room.gooStarts.push_back({560, 300, 900, false, false, true});

  // Walls just inside the playing area, so the camera shows them.
  const double inner = kWall / 2.0;
  room.walls.push_back(edgeWall(0, -halfH + inner, 2 * halfW, kWall));
  room.walls.push_back(edgeWall(0, halfH - inner, 2 * halfW, kWall));
  room.walls.push_back(edgeWall(-halfW + inner, 0, kWall, 2 * halfH - 2 * kWall));
  room.walls.push_back(edgeWall(halfW - inner, 0, kWall, 2 * halfH - 2 * kWall));
  const int32_t wallPriority = 10;
  for (double x = -halfW + kWall + kWallPiece / 2.0; x < halfW - kWall; x += kWallPiece) {
    room.decorations.push_back(part.decoration("lab_wall_h", x, -halfH + inner, kWallPiece, kWall, 0, wallPriority));
    room.decorations.push_back(part.decoration("lab_wall_h", x, halfH - inner, kWallPiece, kWall, 0, wallPriority));
  }
  for (double y = -halfH + kWall + kWallPiece / 2.0; y < halfH - kWall; y += kWallPiece) {
    room.decorations.push_back(part.decoration("lab_wall_v", -halfW + inner, y, kWall, kWallPiece, 0, wallPriority));
    room.decorations.push_back(part.decoration("lab_wall_v", halfW - inner, y, kWall, kWallPiece, 0, wallPriority));
  }
  for (double x : {-halfW + inner, halfW - inner})
    for (double y : {-halfH + inner, halfH - inner})
      room.decorations.push_back(part.decoration("lab_wall_corner", x, y, kWall, kWall, 0, wallPriority));

  const int32_t furniture = 20, onTop = 30;
  struct Placed {
    const char *cell;
    double x, y, w, h, angle;
    int32_t priority;
  };
  const Placed things[] = {
      {"lab_bench", -560, -520, 256, 112, 0, furniture},
      {"lab_bench", -240, -520, 256, 112, 0, furniture},
      {"lab_bench", 420, -520, 256, 112, 0, furniture},
      {"lab_bench", 0, 40, 256, 112, 90, furniture},
      {"lab_flask", -620, -540, 48, 64, 0, onTop},
      {"lab_flask", -560, -530, 48, 64, 0, onTop},
      {"lab_flask", 380, -530, 48, 64, 0, onTop},
      {"lab_flask", 12, 30, 48, 64, 0, onTop},
      {"lab_box", 760, 420, 64, 64, 12, furniture},
      {"lab_box", 840, 470, 64, 64, -8, furniture},
      {"lab_box", 800, 540, 64, 64, 3, furniture},
      {"lab_box", -860, 560, 64, 64, 20, furniture},
      {"lab_box", 860, -160, 64, 64, 0, furniture},
      {"lab_bench", 220, 580, 256, 112, 0, furniture},
      {"lab_flask", 150, 560, 48, 64, 0, onTop},
      {"lab_box", -860, -120, 64, 64, -4, furniture},
      {"lab_box", -860, -50, 64, 64, 6, furniture},
      {"lab_box", -500, 120, 64, 64, 30, furniture},
  };
  for (const Placed &t : things)
    room.decorations.push_back(part.decoration(t.cell, t.x, t.y, t.w, t.h, t.angle, t.priority));

  // A closed loop round the middle bench.
  PathRecord loop;
  loop.name = "lab2_bench_loop";
  loop.x = 0;
  loop.y = 40;
  loop.width = 520;
  loop.height = 520;
  const double r = 260, k = r * 0.5523; // tangent length of a circle's quarter
  loop.points = {
      BezierPointRecord{0, 40 - r, -k, 0, k, 0},
      BezierPointRecord{r, 40, 0, -k, 0, k},
      BezierPointRecord{0, 40 + r, k, 0, -k, 0},
      BezierPointRecord{-r, 40, 0, k, 0, -k},
      BezierPointRecord{0, 40 - r, -k, 0, k, 0},
  };
  room.paths.push_back(loop);

  part.write();
  writeOnePartMultiLevel(content, "lab2", 40000);
}

} // namespace

void writeLevelContent(Content &content) {
  addLabArt(content);
  writeLab2(content);
}

} // namespace contentgen
