#include "tools/contentgen/LevelArt.h"

#include "tools/contentgen/Content.h"
#include "tools/contentgen/LevelPartBuilder.h"

#include <cmath>
#include <cstdint>

namespace contentgen {

namespace {

const int kTile = 128;      // floor tile
const int kWall = 64;       // wall thickness
const int kWallPiece = 128; // length of one wall piece

Canvas transposed(const Canvas &src) {
  Canvas out(src.height(), src.width());
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x)
      out.set(y, x, src.get(x, y));
  return out;
}

void speckle(Canvas &c, uint32_t seed, int count, Rgba colour, double strength) {
  Speckles speckles(seed);
  for (int k = 0; k < count; ++k)
    c.blend(2 + speckles.next(c.width() - 4), 2 + speckles.next(c.height() - 4), colour, strength);
}

// --- the laboratory -------------------------------------------------------------

// Four square lab tiles with grout between them; the edges of the picture
// carry half a grout line, so tiles laid side by side meet cleanly.
Canvas labFloor() {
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
  speckle(c, 0x1ab2, 90, Rgba(120, 128, 136), 0.35);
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

// --- the other eras -----------------------------------------------------------------

// Earth with pebbles and tufts of grass.
Canvas dinoFloor() {
  Canvas c(kTile, kTile, Rgba(112, 96, 58));
  speckle(c, 0xd1e0, 260, Rgba(84, 70, 40), 0.6);
  speckle(c, 0xd1e1, 120, Rgba(150, 132, 86), 0.5);
  Speckles s(0xd1e2);
  for (int k = 0; k < 7; ++k) {
    const double x = 8 + s.next(kTile - 16), y = 8 + s.next(kTile - 16);
    for (int b = -2; b <= 2; ++b)
      c.line(x, y, x + b * 3, y - 9 - (b % 2) * 3, 1.5, Rgba(98, 140, 52));
  }
  return c;
}

// Sandstone slabs.
Canvas egyptFloor() {
  Canvas c(kTile, kTile, Rgba(170, 146, 96));
  const int h = kTile / 4;
  for (int row = 0; row < 4; ++row) {
    const int offset = (row % 2) * (kTile / 4);
    for (int x = -kTile / 2 + offset; x < kTile; x += kTile / 2) {
      const Rgba face = Rgba(214, 186, 128).shade(((row + x / 64) % 2) ? -0.05 : 0.04);
      c.fillRect(x + 1, row * h + 1, kTile / 2 - 2, h - 2, face);
      c.bevel(x + 1, row * h + 1, kTile / 2 - 2, h - 2, face.shade(0.2), face.shade(-0.2));
    }
  }
  speckle(c, 0xe9e1, 120, Rgba(150, 120, 70), 0.35);
  return c;
}

// Small mosaic stones of two colours.
Canvas romeFloor() {
  Canvas c(kTile, kTile, Rgba(96, 96, 90));
  const int stone = 16;
  for (int y = 0; y < kTile; y += stone)
    for (int x = 0; x < kTile; x += stone) {
      const bool dark = ((x / stone + y / stone) % 4) == 0 || (x / stone == y / stone);
      const Rgba face = dark ? Rgba(150, 70, 56) : Rgba(226, 216, 196);
      c.fillRect(x + 1, y + 1, stone - 2, stone - 2, face.shade(((x + y) / stone % 3) * 0.03));
    }
  return c;
}

// Tatami mats with their dark borders.
Canvas japanFloor() {
  Canvas c(kTile, kTile, Rgba(60, 58, 40));
  c.gradientRect(2, 2, kTile - 4, kTile / 2 - 4, Rgba(196, 190, 128), Rgba(176, 170, 110));
  c.gradientRect(2, kTile / 2 + 2, kTile / 2 - 4, kTile / 2 - 4, Rgba(186, 180, 118), Rgba(170, 164, 104), false);
  c.gradientRect(kTile / 2 + 2, kTile / 2 + 2, kTile / 2 - 4, kTile / 2 - 4, Rgba(190, 184, 122), Rgba(172, 166, 106), false);
  for (int x = 6; x < kTile - 4; x += 4)
    c.fillRect(x, 4, 1, kTile / 2 - 8, Rgba(150, 144, 90, 120));
  return c;
}

// Metal deck plates with rivets and a light strip.
Canvas futureFloor() {
  Canvas c(kTile, kTile, Rgba(52, 60, 80));
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const int x = i * 64 + 2, y = j * 64 + 2;
      c.gradientRect(x, y, 60, 60, Rgba(104, 116, 140), Rgba(80, 90, 112));
      c.bevel(x, y, 60, 60, Rgba(140, 152, 176), Rgba(46, 52, 70));
      for (double dx : {6.0, 54.0})
        for (double dy : {6.0, 54.0})
          c.disc(x + dx, y + dy, 2, Rgba(170, 180, 200));
    }
  c.fillRect(0, 63, kTile, 2, Rgba(90, 220, 255, 200));
  return c;
}

Canvas fern() {
  Canvas c(120, 120);
  for (int k = 0; k < 7; ++k) {
    const double a = k * 0.9;
    const double x = 60 + 52 * std::cos(a), y = 60 + 52 * std::sin(a);
    c.line(60, 60, x, y, 7, Rgba(58, 120, 40));
    for (int l = 1; l < 5; ++l)
      c.disc(60 + (x - 60) * l / 5, 60 + (y - 60) * l / 5, 6, Rgba(84, 150, 56));
  }
  c.disc(60, 60, 8, Rgba(70, 90, 30));
  return c;
}

Canvas rock(Rgba colour) {
  Canvas c(96, 80);
  c.polygon({{10, 50}, {22, 16}, {56, 6}, {86, 26}, {90, 60}, {60, 76}, {24, 72}}, colour.shade(-0.3));
  c.polygon({{16, 48}, {26, 20}, {56, 12}, {80, 28}, {82, 56}, {58, 68}, {28, 66}}, colour);
  c.line(30, 28, 52, 20, 3, colour.shade(0.3));
  return c;
}

Canvas bone() {
  Canvas c(120, 44);
  const Rgba ivory(232, 224, 200);
  c.line(22, 22, 98, 22, 14, ivory);
  for (double x : {16.0, 104.0})
    for (double y : {14.0, 30.0})
      c.disc(x, y, 10, ivory);
  c.line(26, 18, 94, 18, 2, Rgba(255, 255, 245));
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

Canvas palm() {
  Canvas c(140, 140);
  for (int k = 0; k < 6; ++k) {
    const double a = k * 1.047 + 0.3;
    c.line(70, 70, 70 + 62 * std::cos(a), 70 + 62 * std::sin(a), 14, Rgba(60, 130, 50));
    c.line(70, 70, 70 + 56 * std::cos(a), 70 + 56 * std::sin(a), 4, Rgba(110, 170, 70));
  }
  c.disc(70, 70, 12, Rgba(120, 86, 40));
  return c;
}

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

Canvas amphora() {
  Canvas c(64, 64);
  c.disc(32, 32, 26, Rgba(150, 76, 40));
  c.ring(32, 32, 26, 3, Rgba(90, 40, 20));
  c.disc(32, 32, 9, Rgba(60, 30, 16));
  c.ring(32, 32, 16, 2, Rgba(220, 170, 110));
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

Canvas crate() {
  Canvas c(80, 80, Rgba(120, 130, 150));
  c.bevel(0, 0, 80, 80, Rgba(180, 190, 210), Rgba(60, 66, 80), 3);
  c.line(6, 6, 74, 74, 6, Rgba(90, 100, 120));
  c.line(74, 6, 6, 74, 6, Rgba(90, 100, 120));
  c.fillRect(30, 30, 20, 20, Rgba(255, 180, 40));
  return c;
}

Canvas plant() {
  Canvas c(96, 96);
  c.disc(48, 48, 22, Rgba(80, 80, 90));
  for (int k = 0; k < 9; ++k) {
    const double a = k * 0.7;
    c.line(48, 48, 48 + 44 * std::cos(a), 48 + 44 * std::sin(a), 8, Rgba(70, 200, 150));
  }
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

void addEra(Content &content, const EraDraw &d, std::vector<std::pair<EraArt::Prop, Canvas>> props) {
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
  addEra(content, {Era::Lab, "lab", labFloor, Rgba(116, 126, 140), Rgba(72, 80, 94), Rgba(232, 190, 40), Rgba(30, 30, 34)},
         {{prop("lab_bench"), bench()}, {prop("lab_flask"), flask()}, {prop("lab_box"), box()}});
  addEra(content, {Era::Dino, "dino", dinoFloor, Rgba(120, 100, 70), Rgba(76, 62, 40), Rgba(98, 140, 52), Rgba(60, 90, 30)},
         {{prop("dino_fern"), fern()}, {prop("dino_rock"), rock(Rgba(128, 120, 104))}, {prop("dino_bone"), bone()}});
  addEra(content, {Era::Egypt, "egypt", egyptFloor, Rgba(222, 196, 140), Rgba(170, 140, 90), Rgba(40, 90, 160), Rgba(220, 180, 60)},
         {{prop("egypt_pillar"), pillar(Rgba(220, 196, 146), Rgba(40, 90, 160))}, {prop("egypt_palm"), palm()},
          {prop("egypt_tablet"), tablet(Rgba(200, 176, 126), Rgba(80, 60, 40))}});
  addEra(content, {Era::Rome, "rome", romeFloor, Rgba(200, 196, 186), Rgba(140, 136, 126), Rgba(150, 40, 40), Rgba(220, 180, 60)},
         {{prop("rome_column"), pillar(Rgba(236, 232, 222), Rgba(180, 176, 166))}, {prop("rome_amphora"), amphora()},
          {prop("rome_stone"), rock(Rgba(170, 166, 156))}});
  addEra(content, {Era::Japan, "japan", japanFloor, Rgba(90, 60, 40), Rgba(58, 38, 26), Rgba(200, 50, 40), Rgba(240, 230, 210)},
         {{prop("japan_lantern"), lantern()}, {prop("japan_bamboo"), bamboo()}, {prop("japan_bowl"), stoneBowl()}});
  addEra(content, {Era::Future, "future", futureFloor, Rgba(90, 100, 126), Rgba(50, 56, 74), Rgba(60, 210, 240), Rgba(20, 40, 60)},
         {{prop("future_console"), consolePanel()}, {prop("future_crate"), crate()}, {prop("future_plant"), plant()}});
}

const EraArt &eraArt(Era era) {
  for (const EraArt &art : artTable())
    if (art.era == era)
      return art;
  throw ContentError("no level art for an era");
}

} // namespace contentgen
