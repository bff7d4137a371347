#include "tools/contentgen/LevelArt.h"

#include "tools/contentgen/Content.h"
#include "tools/contentgen/LevelPartBuilder.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace contentgen {

namespace {

const int kTile = 128;      // floor tile
const int kWall = 64;       // wall thickness
const int kWallPiece = 128; // length of one wall piece
const double kHalfPi = 1.57079632679489661923;

void ellipse(Canvas &c, double cx, double cy, double rx, double ry, Rgba colour) {
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < 32; ++i) {
    const double t = kHalfPi * 4 * i / 32;
    points.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
  }
  c.polygon(points, colour);
}

Canvas transposed(const Canvas &src) {
  Canvas out(src.height(), src.width());
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x)
      out.set(y, x, src.get(x, y));
  return out;
}

// --- floors ---------------------------------------------------------------------
//
// A floor is calm: one mid-dark colour with soft, faint patches and seams
// no stronger than a few percent, so that whatever lies on it (mostly light
// and lively pictures) stands out in brightness or colour. Nothing on a
// floor has the size or shape of a thing to eat.

// Soft blotches of a slightly lighter and darker shade; the tile wraps.
void softPatches(Canvas &c, uint32_t seed, Rgba base, double strength) {
  Speckles s(seed);
  for (int k = 0; k < 10; ++k) {
    const double x = s.next(kTile), y = s.next(kTile), r = 14 + s.next(20);
    const Rgba shade = base.shade(k % 2 ? strength : -strength).withAlpha(90);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        c.disc(x + dx * kTile, y + dy * kTile, r, shade);
  }
}

// Faint seams along the tile's edges: square slabs laid side by side.
void seams(Canvas &c, int slabs, Rgba colour) {
  const int side = kTile / slabs;
  for (int i = 0; i < slabs; ++i) {
    c.fillRect(i * side, 0, 1, kTile, colour);
    c.fillRect(0, i * side, kTile, 1, colour);
  }
}

// Blue-grey linoleum in large squares.
Canvas labFloor() {
  const Rgba base(78, 96, 106);
  Canvas c(kTile, kTile, base);
  softPatches(c, 0x1ab2, base, 0.04);
  seams(c, 1, base.shade(-0.12));
  return c;
}

// Trodden dark earth, no grass: the ferns to eat are the only green.
Canvas dinoFloor() {
  const Rgba base(86, 72, 54);
  Canvas c(kTile, kTile, base);
  softPatches(c, 0xd1e0, base, 0.05);
  return c;
}

// Dark red-brown clay tiles: the sandstone and gold things stand out.
Canvas egyptFloor() {
  const Rgba base(112, 74, 56);
  Canvas c(kTile, kTile, base);
  softPatches(c, 0xe9e1, base, 0.04);
  seams(c, 2, base.shade(-0.14));
  return c;
}

// Grey stone slabs, plain: a patterned floor hides small things.
Canvas romeFloor() {
  const Rgba base(98, 96, 92);
  Canvas c(kTile, kTile, base);
  softPatches(c, 0x40e1, base, 0.05);
  seams(c, 2, base.shade(-0.15));
  return c;
}

// Dark tatami: rush mats with their borders only faintly drawn.
Canvas japanFloor() {
  const Rgba base(92, 94, 60);
  Canvas c(kTile, kTile, base);
  for (int x = 0; x < kTile; x += 4)
    c.fillRect(x, 0, 1, kTile, base.shade(-0.05));
  c.fillRect(0, 0, kTile, 2, base.shade(-0.2));
  c.fillRect(0, 0, 2, kTile, base.shade(-0.2));
  return c;
}

// Dark deck plates with faint seams.
Canvas futureFloor() {
  const Rgba base(40, 48, 66);
  Canvas c(kTile, kTile, base);
  softPatches(c, 0xf0e1, base, 0.04);
  seams(c, 2, base.shade(0.12));
  return c;
}

// A wall panel with a stripe along it, long side horizontal.
Canvas wallPiece(Rgba top, Rgba bottom, Rgba stripe, Rgba stripeDark) {
  Canvas c(kWallPiece, kWall);
  c.gradientRect(0, 0, kWallPiece, kWall, top, bottom);
  c.bevel(0, 0, kWallPiece, kWall, top.shade(0.3), bottom.shade(-0.4), 2);
  const int stripeTop = 26, stripeHeight = 12;
  c.fillRect(2, stripeTop, kWallPiece - 4, stripeHeight, stripe);
  for (int x = -stripeHeight; x < kWallPiece; x += 16)
    c.polygon({{double(x), double(stripeTop + stripeHeight)},
               {double(x + 8), double(stripeTop + stripeHeight)},
               {double(x + 8 + stripeHeight), double(stripeTop)},
               {double(x + stripeHeight), double(stripeTop)}},
              stripeDark);
  c.fillRect(0, stripeTop - 2, kWallPiece, 2, bottom.shade(-0.3));
  c.fillRect(0, stripeTop + stripeHeight, kWallPiece, 2, bottom.shade(-0.3));
  for (double x : {10.0, kWallPiece - 10.0})
    for (double y : {10.0, kWall - 10.0}) {
      c.disc(x, y, 4, top.shade(0.2));
      c.ring(x, y, 4, 1.2, bottom.shade(-0.4));
    }
  return c;
}

Canvas wallCorner(Rgba top, Rgba bottom) {
  Canvas c(kWall, kWall);
  c.gradientRect(0, 0, kWall, kWall, top, bottom);
  c.bevel(0, 0, kWall, kWall, top.shade(0.3), bottom.shade(-0.4), 2);
  c.disc(kWall / 2.0, kWall / 2.0, 12, top.shade(0.15));
  c.ring(kWall / 2.0, kWall / 2.0, 12, 2, bottom.shade(-0.4));
  c.line(kWall / 2.0 - 7, kWall / 2.0, kWall / 2.0 + 7, kWall / 2.0, 3, bottom.shade(-0.4));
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

// --- decorations ---------------------------------------------------------------------
//
// Fixtures of the room, flat on the floor and of the floor's own dull
// colours: none looks like a thing to eat.

// A round floor drain with its grate.
Canvas drain() {
  Canvas c(56, 56);
  c.disc(28, 28, 26, Rgba(58, 70, 78));
  c.disc(28, 28, 21, Rgba(34, 40, 46));
  for (int i = -3; i <= 3; ++i)
    c.line(28 + i * 5, 10, 28 + i * 5, 46, 2.2, Rgba(92, 104, 112));
  return c;
}

// A taped cardboard box seen from above.
Canvas box() {
  Canvas c(64, 64, Rgba(150, 118, 80));
  c.bevel(0, 0, 64, 64, Rgba(170, 138, 100), Rgba(110, 84, 54), 2);
  c.fillRect(2, 31, 60, 2, Rgba(118, 90, 58));
  c.fillRect(26, 2, 12, 60, Rgba(176, 160, 126, 200));
  return c;
}

// A muddy puddle.
Canvas puddle() {
  Canvas c(120, 80);
  ellipse(c, 60, 40, 56, 36, Rgba(64, 56, 44));
  ellipse(c, 58, 40, 48, 29, Rgba(56, 72, 80));
  ellipse(c, 48, 32, 16, 6, Rgba(86, 104, 112, 160));
  return c;
}

// A three-toed footprint pressed into the earth.
Canvas footprint() {
  Canvas c(80, 80);
  const Rgba hollow(66, 54, 40);
  ellipse(c, 40, 52, 16, 14, hollow);
  for (int toe = -1; toe <= 1; ++toe) {
    const double a = -kHalfPi + toe * 0.55;
    c.line(40, 48, 40 + 34 * std::cos(a), 48 + 34 * std::sin(a), 9, hollow);
  }
  return c;
}

// A crack across the ground.
Canvas crack() {
  Canvas c(120, 44);
  const Rgba dark(60, 50, 38);
  c.line(4, 30, 36, 18, 4, dark);
  c.line(36, 18, 70, 26, 3.5, dark);
  c.line(70, 26, 116, 10, 3, dark);
  c.line(52, 22, 60, 40, 2, dark);
  return c;
}

Canvas pillar(Rgba stone, Rgba band) {
  Canvas c(96, 96);
  c.disc(50, 50, 44, Rgba(0, 0, 0, 60));
  c.disc(48, 48, 44, stone.shade(-0.2));
  c.disc(48, 48, 38, stone);
  c.ring(48, 48, 30, 5, band);
  c.disc(40, 40, 10, stone.shade(0.25));
  return c;
}

// A square pool of water with a stone kerb.
Canvas pool(Rgba kerb, Rgba water) {
  Canvas c(120, 120);
  c.roundedBox(2, 2, 116, 116, 6, kerb, kerb.shade(-0.3), 2);
  c.roundedBox(14, 14, 92, 92, 4, water, water.shade(-0.3), 2);
  c.line(30, 40, 60, 40, 2, water.shade(0.25));
  c.line(56, 72, 88, 72, 2, water.shade(0.25));
  return c;
}

// A stone slab carved with lines of signs, flat in the floor.
Canvas tablet(Rgba colour, Rgba marks) {
  Canvas c(80, 110);
  c.roundedBox(2, 2, 76, 106, 8, colour, colour.shade(-0.4), 3);
  for (int row = 0; row < 6; ++row)
    for (int i = 0; i < 3; ++i) {
      const double x = 18 + i * 22, y = 18 + row * 15;
      if ((row + i) % 3 == 0)
        c.disc(x, y, 4, marks);
      else
        c.line(x - 5, y, x + 5, y, 3, marks);
    }
  return c;
}

// A drain cover of cast iron, as Rome's streets have.
Canvas grate() {
  Canvas c(72, 72);
  c.disc(36, 36, 34, Rgba(62, 60, 56));
  c.ring(36, 36, 30, 3, Rgba(84, 82, 76));
  for (int i = 0; i < 8; ++i) {
    const double a = i * kHalfPi / 2;
    c.line(36, 36, 36 + 26 * std::cos(a), 36 + 26 * std::sin(a), 3, Rgba(84, 82, 76));
  }
  return c;
}

Canvas lantern() {
  Canvas c(64, 96);
  c.roundedBox(8, 14, 48, 68, 20, Rgba(222, 80, 56), Rgba(120, 30, 20), 3);
  for (int y = 26; y < 80; y += 10)
    c.line(12, y, 52, y, 1.5, Rgba(150, 40, 26));
  c.fillRect(20, 4, 24, 12, Rgba(40, 36, 34));
  c.fillRect(20, 80, 24, 12, Rgba(40, 36, 34));
  c.disc(32, 46, 10, Rgba(255, 220, 120, 160));
  return c;
}

Canvas bamboo() {
  Canvas c(60, 160);
  for (int i = 0; i < 3; ++i) {
    const double x = 12 + i * 18;
    c.line(x, 6, x, 154, 11, Rgba(110, 160, 70));
    for (double y = 30; y < 154; y += 40)
      c.line(x - 6, y, x + 6, y, 3, Rgba(70, 110, 40));
  }
  return c;
}

Canvas stoneBowl() {
  Canvas c(88, 88);
  c.disc(44, 44, 40, Rgba(120, 118, 112));
  c.disc(44, 44, 30, Rgba(70, 110, 150));
  c.disc(36, 36, 8, Rgba(200, 230, 255, 140));
  return c;
}

Canvas consolePanel() {
  Canvas c(128, 64);
  c.roundedBox(0, 0, 128, 64, 8, Rgba(40, 46, 62), Rgba(20, 24, 34), 3);
  c.fillRect(10, 10, 60, 40, Rgba(30, 180, 200));
  for (int i = 0; i < 4; ++i)
    c.fillRect(14, 14 + i * 9, 20 + (i * 13) % 40, 4, Rgba(200, 255, 255, 200));
  const Rgba lights[3] = {Rgba(240, 80, 60), Rgba(250, 210, 60), Rgba(90, 230, 110)};
  for (int i = 0; i < 3; ++i)
    c.disc(88 + i * 14, 30, 5, lights[i]);
  return c;
}

// A vent in the deck.
Canvas vent() {
  Canvas c(80, 80);
  c.roundedBox(0, 0, 80, 80, 6, Rgba(56, 64, 84), Rgba(26, 30, 42), 3);
  for (int y = 14; y < 70; y += 9)
    c.fillRect(12, y, 56, 4, Rgba(22, 26, 36));
  return c;
}

// A ring of light set into the deck.
Canvas padLight() {
  Canvas c(96, 96);
  c.disc(48, 48, 44, Rgba(48, 56, 76));
  c.ring(48, 48, 36, 4, Rgba(70, 200, 230, 200));
  c.ring(48, 48, 24, 2, Rgba(70, 200, 230, 120));
  return c;
}

struct EraDraw {
  Era era;
  const char *key;
  Canvas (*floor)();
  Rgba wallTop, wallBottom, stripe, stripeDark;
};

std::vector<EraArt> &artTable() {
  static std::vector<EraArt> table;
  return table;
}

void addEra(Content &content, const EraDraw &d,
            std::vector<std::pair<EraArt::Prop, Canvas>> props) {
  const std::string key = d.key;
  EraArt art;
  art.era = d.era;
  art.key = key;
  art.floorCell = key + "_floor";
  art.floorSize = kTile;
  art.wallH = key + "_wall_h";
  art.wallV = key + "_wall_v";
  art.wallCorner = key + "_wall_corner";
  art.wallThickness = kWall;
  art.wallPiece = kWallPiece;
  content.addSingleImageMap(key + "floor", art.floorCell, d.floor());
  ImageMapSheet &sheet = content.addSheet(key + "objects");
  const Canvas wall = wallPiece(d.wallTop, d.wallBottom, d.stripe, d.stripeDark);
  sheet.addCell(art.wallH, wall);
  sheet.addCell(art.wallV, transposed(wall));
  sheet.addCell(art.wallCorner, wallCorner(d.wallTop, d.wallBottom));
  for (auto &prop : props) {
    prop.first.width = prop.second.width();
    prop.first.height = prop.second.height();
    sheet.addCell(prop.first.cell, prop.second);
    art.props.push_back(prop.first);
  }
  artTable().push_back(art);
}

EraArt::Prop prop(const std::string &cell) { return EraArt::Prop{cell, 0, 0}; }

} // namespace

void addLevelArt(Content &content) {
  artTable().clear();
  addEra(content,
         {Era::Lab, "lab", labFloor, Rgba(116, 126, 140), Rgba(72, 80, 94), Rgba(232, 190, 40),
          Rgba(30, 30, 34)},
         {{prop("lab_bench"), bench()}, {prop("lab_flask"), drain()}, {prop("lab_box"), box()}});
  addEra(content,
         {Era::Dino, "dino", dinoFloor, Rgba(120, 100, 70), Rgba(76, 62, 40), Rgba(98, 140, 52),
          Rgba(60, 90, 30)},
         {{prop("dino_fern"), puddle()},
          {prop("dino_rock"), crack()},
          {prop("dino_bone"), footprint()}});
  addEra(content,
         {Era::Egypt, "egypt", egyptFloor, Rgba(222, 196, 140), Rgba(170, 140, 90),
          Rgba(40, 90, 160), Rgba(220, 180, 60)},
         {{prop("egypt_pillar"), pillar(Rgba(150, 120, 92), Rgba(40, 70, 120))},
          {prop("egypt_palm"), pool(Rgba(140, 110, 84), Rgba(50, 90, 110))},
          {prop("egypt_tablet"), tablet(Rgba(130, 100, 78), Rgba(84, 60, 44))}});
  addEra(content,
         {Era::Rome, "rome", romeFloor, Rgba(200, 196, 186), Rgba(140, 136, 126), Rgba(150, 40, 40),
          Rgba(220, 180, 60)},
         {{prop("rome_column"), pillar(Rgba(140, 136, 128), Rgba(110, 106, 98))},
          {prop("rome_amphora"), pool(Rgba(128, 124, 116), Rgba(60, 96, 116))},
          {prop("rome_stone"), grate()}});
  addEra(content,
         {Era::Japan, "japan", japanFloor, Rgba(90, 60, 40), Rgba(58, 38, 26), Rgba(200, 50, 40),
          Rgba(240, 230, 210)},
         {{prop("japan_lantern"), lantern()},
          {prop("japan_bamboo"), bamboo()},
          {prop("japan_bowl"), stoneBowl()}});
  addEra(content,
         {Era::Future, "future", futureFloor, Rgba(90, 100, 126), Rgba(50, 56, 74),
          Rgba(60, 210, 240), Rgba(20, 40, 60)},
         {{prop("future_console"), consolePanel()},
          {prop("future_crate"), vent()},
          {prop("future_plant"), padLight()}});
}

const EraArt &eraArt(Era era) {
  for (const EraArt &art : artTable())
    if (art.era == era)
      return art;
  throw ContentError("no level art for an era");
}

} // namespace contentgen
