#include "tools/contentgen/EntityContent.h"

#include "tools/contentgen/CatalogueNames.h"
#include "tools/contentgen/Content.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace contentgen {

namespace {

const double kPi = 3.14159265358979323846;
// Animated figures are drawn facing right in one frame shared by all
// their parts; each part's cell is its piece of that frame.
const int kFigureW = 64, kFigureH = 48;

// Stable across runs and platforms, unlike std::hash.
uint32_t nameHash(const std::string &text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text)
    h = (h ^ c) * 16777619u;
  return h;
}

bool has(const std::string &name, const char *word) { return name.find(word) != std::string::npos; }

template <size_t N> bool hasAny(const std::string &name, const char *const (&words)[N]) {
  for (const char *w : words)
    if (has(name, w))
      return true;
  return false;
}

Rgba hashColour(const std::string &name) {
  const uint32_t h = nameHash(name);
  return Rgba(uint8_t(70 + h % 150), uint8_t(70 + (h >> 8) % 150), uint8_t(70 + (h >> 16) % 150));
}

Rgba hexColour(const std::string &hex, const std::string &fallbackName) {
  if (hex.size() == 6 && hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
    const unsigned long v = std::stoul(hex, nullptr, 16);
    return Rgba(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
  }
  return hashColour(fallbackName);
}

void ellipse(Canvas &c, double cx, double cy, double rx, double ry, Rgba colour, double angle = 0) {
  std::vector<std::pair<double, double>> points;
  const double ca = std::cos(angle), sa = std::sin(angle);
  for (int i = 0; i < 32; ++i) {
    const double t = 2 * kPi * i / 32;
    const double x = rx * std::cos(t), y = ry * std::sin(t);
    points.push_back({cx + x * ca - y * sa, cy + x * sa + y * ca});
  }
  c.polygon(points, colour);
}

// An ellipse with a darker rim and a light spot: reads as a rounded body.
void shadedEllipse(Canvas &c, double cx, double cy, double rx, double ry, Rgba colour, double angle = 0) {
  ellipse(c, cx, cy, rx, ry, colour.shade(-0.45), angle);
  ellipse(c, cx, cy, std::max(1.0, rx - 1.2), std::max(1.0, ry - 1.2), colour, angle);
  ellipse(c, cx - rx * 0.25, cy - ry * 0.3, rx * 0.35, ry * 0.3, colour.shade(0.35).withAlpha(150), angle);
}

void star(Canvas &c, double cx, double cy, double outer, double inner, int points, Rgba colour) {
  std::vector<std::pair<double, double>> p;
  for (int i = 0; i < points * 2; ++i) {
    const double r = i % 2 ? inner : outer, t = kPi * i / points - kPi / 2;
    p.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  c.polygon(p, colour);
}

// The opaque bounds of a picture; false when it is empty.
bool bounds(const Canvas &c, int &x0, int &y0, int &x1, int &y1) {
  x0 = c.width(), y0 = c.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.get(x, y).a > 8) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  return x1 >= 0;
}

// The picture cut to its opaque part, with its place in the full frame.
Canvas trimmed(const Canvas &full, CellFrame &frame) {
  int x0, y0, x1, y1;
  if (!bounds(full, x0, y0, x1, y1))
    x0 = y0 = 0, x1 = y1 = 1;
  Canvas out(x1 - x0 + 1, y1 - y0 + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      out.set(x - x0, y - y0, full.get(x, y));
  frame.cropOffsetX = x0;
  frame.cropOffsetY = y0;
  frame.origWidth = full.width();
  frame.origHeight = full.height();
  return out;
}

// --- animated figures: one part at a time -------------------------------------

// Which side and which pair of limbs a part name means.
struct PartPlace {
  double side = 0;  // -1 left (top of the frame), 1 right, 0 middle
  double along = 0; // -1 back .. 1 front
  int index = 0;    // the trailing number, or 0
};

PartPlace placeOf(const std::string &part) {
  PartPlace p;
  if (has(part, "left"))
    p.side = -1;
  else if (has(part, "right"))
    p.side = 1;
  if (has(part, "upper"))
    p.along = 0.6;
  else if (has(part, "middle"))
    p.along = 0;
  else if (has(part, "lower"))
    p.along = -0.6;
  if (!part.empty() && std::isdigit((unsigned char)part.back()))
    p.index = part.back() - '0';
  return p;
}

// People are seen from above as shoulders and a round head, so they read
// differently from the long-bodied animals.
bool isPerson(const std::string &animation) {
  static const char *const kPeople[] = {"egypt_", "roman_", "japan_", "modern_"};
  return hasAny(animation, kPeople) && !has(animation, "japanmonster");
}

void drawPersonPart(Canvas &c, const std::string &part, Rgba colour) {
  const double cx = kFigureW / 2.0, cy = kFigureH / 2.0;
  const PartPlace p = placeOf(part);
  const double side = p.side != 0 ? p.side : 1;
  const Rgba skin(225, 180, 140), hair(60, 40, 25);
  if (has(part, "head")) {
    c.disc(cx, cy, 6.5, skin.shade(-0.3));
    c.disc(cx - 1, cy, 5.5, hair);
    c.disc(cx + 3, cy, 2.5, skin);
  } else if (has(part, "body") || has(part, "toga")) {
    shadedEllipse(c, cx, cy, 7, 13, has(part, "toga") ? Rgba(240, 240, 230) : colour);
  } else if (has(part, "foot") || has(part, "leg")) {
    ellipse(c, cx + (has(part, "leg") ? 1 : 4), cy + side * 5, 4, 2.5, Rgba(70, 50, 35));
  } else if (has(part, "hand")) {
    c.disc(cx + 5, cy + side * 13, 2.2, skin);
  } else if (has(part, "arm")) {
    c.line(cx, cy + side * 11, cx + (has(part, "lower") ? 5 : 2), cy + side * 13, 3, colour.shade(-0.2));
  } else if (has(part, "shield")) {
    ellipse(c, cx + 4, cy + 14, 3, 8, Rgba(200, 170, 60));
  } else if (has(part, "spear") || has(part, "laser")) {
    c.line(cx - 10, cy - 13, cx + 26, cy - 13, 1.8, Rgba(150, 110, 60));
    c.polygon({{cx + 26, cy - 15}, {cx + 31, cy - 13}, {cx + 26, cy - 11}}, Rgba(200, 205, 215));
  } else {
    c.disc(cx, cy, 4, colour);
  }
}

void drawPart(Canvas &c, const std::string &part, Rgba colour) {
  const double cx = kFigureW / 2.0, cy = kFigureH / 2.0;
  const PartPlace p = placeOf(part);
  const Rgba dark = colour.shade(-0.35), light = colour.shade(0.3);
  const double sy = p.side * 13;
  if (has(part, "head")) {
    shadedEllipse(c, cx + 20, cy, 8, 6.5, light);
    c.disc(cx + 23, cy - 3, 1.6, Rgba(20, 20, 20));
    c.disc(cx + 23, cy + 3, 1.6, Rgba(20, 20, 20));
  } else if (has(part, "eyes")) {
    c.disc(cx + 22, cy - 3, 2.2, Rgba(250, 250, 240));
    c.disc(cx + 22, cy + 3, 2.2, Rgba(250, 250, 240));
  } else if (has(part, "horn")) {
    c.line(cx + 22, cy - 4, cx + 29, cy - 9, 2.5, Rgba(235, 225, 200));
    c.line(cx + 22, cy + 4, cx + 29, cy + 9, 2.5, Rgba(235, 225, 200));
  } else if (has(part, "tongue")) {
    c.line(cx + 26, cy, cx + 31, cy, 1.5, Rgba(220, 40, 60));
  } else if (has(part, "neck")) {
    const double x = cx + 10 + 4 * std::max(0, p.index - 1);
    shadedEllipse(c, x + 4, cy, 6, 4, colour);
  } else if (has(part, "tail")) {
    const double x = cx - 16 - 7 * std::max(0, p.index - 1);
    c.polygon({{x + 4, cy - 5}, {x + 4, cy + 5}, {x - 9, cy}}, dark);
  } else if (has(part, "wing")) {
    ellipse(c, cx - 2, cy + sy * 0.9, 12, 9, light.withAlpha(200), p.side * 0.3);
    ellipse(c, cx - 2, cy + sy * 0.9, 6, 4, colour.shade(-0.2).withAlpha(200), p.side * 0.3);
  } else if (has(part, "shell")) {
    shadedEllipse(c, cx - 3, cy, 11, 10, Rgba(190, 140, 80));
    c.ring(cx - 3, cy, 5, 1.5, Rgba(120, 80, 40));
  } else if (has(part, "tread")) {
    c.roundedBox(int(cx - 16), int(cy + sy - 4), 32, 8, 2, Rgba(50, 50, 50), Rgba(20, 20, 20));
  } else if (has(part, "laser") || has(part, "spear") || has(part, "bolt")) {
    c.line(cx + 4, cy + 8, cx + 30, cy + 8, 1.8, has(part, "laser") ? Rgba(255, 60, 60) : Rgba(150, 110, 60));
  } else if (has(part, "shield")) {
    ellipse(c, cx + 6, cy + 11, 4, 8, Rgba(200, 170, 60));
  } else if (has(part, "foot") || has(part, "leg")) {
    const double x = cx + (p.along != 0 ? p.along * 12 : 4) + (has(part, "leg") ? -3 : 0);
    const double side = p.side != 0 ? p.side : 1;
    ellipse(c, x, cy + side * 11, 5, 3.5, dark);
  } else if (has(part, "hand") || has(part, "arm")) {
    const double x = cx + 8 + p.along * 10 + (has(part, "arm") ? -3 : 0);
    const double side = p.side != 0 ? p.side : 1;
    const double reach = has(part, "arm") ? 12 : 16;
    c.line(x - 3, cy + side * 6, x, cy + side * reach, 2.2, dark);
  } else if (has(part, "body") || has(part, "toga") || has(part, "top") || has(part, "bottom")) {
    double x = cx;
    if (has(part, "upper"))
      x += 6;
    else if (has(part, "lower"))
      x -= 6;
    else if (p.index > 0)
      x += 18 - 7 * p.index; // a snake's or worm's segments, head first
    const double rx = p.index > 0 ? 6 : (has(part, "upper") || has(part, "lower") ? 10 : 14);
    shadedEllipse(c, x, cy, rx, p.index > 0 ? 5 : 9, has(part, "toga") ? Rgba(240, 240, 230) : colour);
  } else {
    // Parts of machines and scenery: a plate at a place of its own.
    const uint32_t h = nameHash(part);
    const double x = cx - 12 + h % 24, y = cy - 8 + (h >> 8) % 16;
    c.roundedBox(int(x - 6), int(y - 5), 12, 10, 3, colour, dark);
  }
}

// Offsets, angle and opacity of one frame of a part: legs step, wings
// beat, tails sway, fire flickers.
AnimationFrameSpec moveFrame(const std::string &part, const std::string &action, int frame, int frames) {
  AnimationFrameSpec f;
  const double phase = 2 * kPi * frame / frames;
  const PartPlace p = placeOf(part);
  const double flip = (p.side < 0) != (p.along < 0 && p.along != 0) ? 1 : -1;
  const bool moving = action != "stand";
  const double amount = action == "shuffle" ? 0.5 : (moving ? 1 : 0.25);
  f.interpolate = true;
  if (has(part, "foot") || has(part, "leg"))
    f.offsetX = flip * 4 * amount * std::sin(phase);
  else if (has(part, "hand") || has(part, "arm"))
    f.offsetX = -flip * 3 * amount * std::sin(phase);
  else if (has(part, "wing"))
    f.scale = float(1.0 - 0.35 * amount * (0.5 + 0.5 * std::sin(phase)));
  else if (has(part, "tail"))
    f.offsetY = 2 * amount * std::sin(phase + p.index);
  else if (has(part, "head") || has(part, "neck"))
    f.offsetX = amount * std::sin(phase);
  else if (p.index > 0)
    f.offsetY = 2 * amount * std::sin(phase + p.index);
  if (action == "fire" || action == "erupt" || has(part, "glow") || has(part, "laser"))
    f.opacity = frame % 2 ? 0.55 : 1.0;
  return f;
}

// "ala_walk_foot_left" -> action "walk", figure cell "ala_foot_left".
void splitAnimation(const std::string &name, std::string &action, std::string &part, std::string &cell) {
  static const char *const kActions[] = {"stand", "walk", "shuffle", "fire", "erupt"};
  action.clear();
  part = name;
  cell = name;
  size_t at = 0;
  while (at <= name.size()) {
    const size_t end = std::min(name.find('_', at), name.size());
    const std::string word = name.substr(at, end - at);
    for (const char *a : kActions)
      if (word == a && action.empty()) {
        action = word;
        part = end < name.size() ? name.substr(end + 1) : std::string("whole");
        cell = name.substr(0, at) + part;
      }
    at = end + 1;
  }
}

// --- single pictures -------------------------------------------------------------

void drawThing(Canvas &c, const std::string &name, Rgba colour) {
  const double w = c.width(), h = c.height(), cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 2;
  const uint32_t hash = nameHash(name);
  static const char *const kPlanets[] = {"planet", "earth", "sun", "asteroid", "star_", "galactic"};
  static const char *const kGalaxies[] = {"galaxy", "nebula", "cluster", "galactic_dust", "turtles"};
  static const char *const kCells[] = {"amoeba", "bacteria", "pollen", "brain", "raindrop", "egg", "grape",
                                        "raisin", "rice", "oyster", "natron"};
  static const char *const kTrees[] = {"oak", "maple", "birch", "redwood", "palm", "cherry", "fern", "lily",
                                       "magnolia", "leaf", "mushroom", "papyrus"};
  static const char *const kStones[] = {"stone", "rock", "pebble", "mountain", "pyramid",
                                        "sphinx", "statue", "buddha", "colosseum"};
  static const char *const kBuildings[] = {"house", "temple", "building", "station", "table", "coffin",
                                           "sarcophagus", "mosaic", "solar", "tarp", "garden", "vaccum"};
  static const char *const kBlades[] = {"bone", "stick", "bolt", "spear", "staff", "katana", "wakizashi", "tanto", "crook",
                                        "flail", "chalk", "testtube", "eyedropper", "feather", "calliper"};
  if (hasAny(name, kGalaxies)) {
    c.disc(cx, cy, r * 0.35, colour.shade(0.6).withAlpha(220));
    for (int i = 0; i < 60; ++i) {
      const double t = i * 0.35, d = r * (0.15 + 0.8 * i / 60.0);
      c.disc(cx + d * std::cos(t + hash % 7), cy + d * std::sin(t + hash % 7) * 0.7, 1.4,
             Rgba::mix(colour, Rgba(255, 255, 255), (i % 3) / 3.0).withAlpha(200));
    }
  } else if (has(name, "sun") || has(name, "star_")) {
    star(c, cx, cy, r, r * 0.6, 12, Rgba(255, 170, 40));
    c.disc(cx, cy, r * 0.55, Rgba(255, 230, 90));
  } else if (hasAny(name, kPlanets)) {
    c.disc(cx, cy, r, colour.shade(-0.4));
    c.disc(cx - 1, cy - 1, r - 2, colour);
    for (int i = -2; i <= 2; ++i)
      c.line(cx - r * 0.8, cy + i * r * 0.3, cx + r * 0.8, cy + i * r * 0.3 + 2, 2, colour.shade(0.25).withAlpha(160));
    if (has(name, "earth")) {
      c.disc(cx, cy, r - 2, Rgba(40, 90, 200));
      ellipse(c, cx - r * 0.3, cy - r * 0.2, r * 0.35, r * 0.25, Rgba(60, 160, 70));
      ellipse(c, cx + r * 0.35, cy + r * 0.3, r * 0.25, r * 0.3, Rgba(60, 160, 70));
    }
    if (has(name, "rings"))
      ellipse(c, cx, cy, r, r * 0.25, Rgba(230, 210, 160, 180), -0.3);
    if (has(name, "asteroid"))
      for (int i = 0; i < 4; ++i)
        c.disc(cx + r * 0.4 * std::cos(i * 1.7), cy + r * 0.4 * std::sin(i * 2.3), r * 0.15, colour.shade(-0.3));
    c.ring(cx, cy, r - 0.5, 1, Rgba(255, 255, 255, 60));
  } else if (has(name, "candy")) {
    if (has(name, "overlay")) {
      ellipse(c, cx, cy, r * 0.55, r * 0.35, Rgba(255, 255, 255, 120));
      c.line(cx - r * 0.4, cy - r * 0.2, cx + r * 0.4, cy + r * 0.2, 3, Rgba(255, 255, 255, 200));
    } else {
      c.polygon({{cx - r * 0.55, cy}, {cx - r, cy - r * 0.45}, {cx - r, cy + r * 0.45}}, Rgba(235, 235, 235));
      c.polygon({{cx + r * 0.55, cy}, {cx + r, cy - r * 0.45}, {cx + r, cy + r * 0.45}}, Rgba(235, 235, 235));
      shadedEllipse(c, cx, cy, r * 0.6, r * 0.42, Rgba(250, 250, 250));
      for (int i = -1; i <= 1; ++i)
        c.line(cx + i * r * 0.25 - 3, cy - r * 0.3, cx + i * r * 0.25 + 3, cy + r * 0.3, 2, Rgba(190, 190, 190));
    }
  } else if (hasAny(name, kCells)) {
    shadedEllipse(c, cx, cy, r * 0.9, r * (0.6 + 0.3 * (hash % 3) / 2.0), colour.withAlpha(220));
    c.disc(cx + r * 0.2, cy - r * 0.1, r * 0.25, colour.shade(-0.5));
    if (has(name, "pollen"))
      for (int i = 0; i < 12; ++i)
        c.line(cx, cy, cx + r * std::cos(i * kPi / 6), cy + r * std::sin(i * kPi / 6), 1.2, colour.shade(-0.3));
  } else if (hasAny(name, kTrees)) {
    const Rgba leaf = has(name, "cherry") ? Rgba(245, 170, 200) : (has(name, "maple") ? Rgba(200, 80, 40) : Rgba(60, 140, 60));
    if (has(name, "petal")) {
      ellipse(c, cx, cy, r * 0.8, r * 0.45, leaf, 0.5);
    } else if (has(name, "mushroom")) {
      c.disc(cx, cy, r * 0.9, Rgba(200, 50, 40));
      for (int i = 0; i < 5; ++i)
        c.disc(cx + r * 0.5 * std::cos(i * 1.3), cy + r * 0.5 * std::sin(i * 1.3), r * 0.12, Rgba(250, 250, 240));
    } else {
      for (int i = 0; i < 7; ++i)
        c.disc(cx + r * 0.45 * std::cos(i * 0.9), cy + r * 0.45 * std::sin(i * 0.9), r * 0.5, leaf.shade(-0.1 * (i % 3)));
      c.disc(cx, cy, r * 0.45, leaf.shade(0.2));
      c.disc(cx, cy, r * 0.1, Rgba(110, 70, 30));
    }
  } else if (hasAny(name, kStones)) {
    const Rgba grey = has(name, "bone") ? Rgba(235, 230, 210) : (has(name, "pyramid") || has(name, "sphinx") ? Rgba(215, 185, 120) : Rgba(140, 135, 130));
    if (has(name, "bone") || has(name, "stick")) {
      c.line(cx - r * 0.7, cy, cx + r * 0.7, cy, r * 0.3, grey);
      for (double s : {-1.0, 1.0})
        for (double t : {-1.0, 1.0})
          c.disc(cx + s * r * 0.75, cy + t * r * 0.18, r * 0.2, grey);
    } else if (has(name, "pyramid")) {
      c.polygon({{cx - r, cy + r}, {cx + r, cy + r}, {cx, cy - r}}, grey);
      c.polygon({{cx, cy + r}, {cx + r, cy + r}, {cx, cy - r}}, grey.shade(-0.25));
    } else {
      std::vector<std::pair<double, double>> p;
      for (int i = 0; i < 9; ++i) {
        const double rr = r * (0.7 + 0.3 * ((hash >> i) & 1));
        p.push_back({cx + rr * std::cos(i * 2 * kPi / 9), cy + rr * std::sin(i * 2 * kPi / 9)});
      }
      c.polygon(p, grey.shade(-0.3));
      ellipse(c, cx - r * 0.1, cy - r * 0.1, r * 0.55, r * 0.5, grey);
    }
  } else if (hasAny(name, kBuildings)) {
    c.roundedBox(int(cx - r), int(cy - r * 0.8), int(2 * r), int(1.6 * r), 2, colour, colour.shade(-0.5), 2);
    c.polygon({{cx - r, cy - r * 0.8}, {cx + r, cy - r * 0.8}, {cx, cy - r * 0.1}}, Rgba(170, 60, 50));
    for (int i = 0; i < 3; ++i)
      c.fillRect(int(cx - r * 0.7 + i * r * 0.5), int(cy + r * 0.1), int(r * 0.3), int(r * 0.3), Rgba(250, 230, 120));
  } else if (hasAny(name, kBlades)) {
    const Rgba metal = has(name, "laser") ? Rgba(255, 60, 60)
                       : has(name, "bone") || has(name, "chalk") ? Rgba(235, 230, 210)
                       : has(name, "stick") || has(name, "staff") || has(name, "crook") ? Rgba(130, 90, 50)
                                                                                      : Rgba(200, 205, 215);
    const double len = w / 2 - 2;
    c.line(cx - len, cy, cx + len * 0.6, cy, std::max(2.0, h * 0.22), metal);
    c.polygon({{cx + len * 0.6, cy - h * 0.3}, {cx + len, cy}, {cx + len * 0.6, cy + h * 0.3}}, metal.shade(-0.2));
  } else if (has(name, "shuriken")) {
    star(c, cx, cy, r, r * 0.3, 4, Rgba(160, 165, 180));
    c.disc(cx, cy, r * 0.15, Rgba(30, 30, 30));
  } else if (has(name, "goohead") || has(name, "goo")) {
    shadedEllipse(c, cx, cy, r, r, Rgba(150, 150, 160));
  } else if (has(name, "eyes") || has(name, "eyelid")) {
    c.disc(cx - r * 0.45, cy, r * 0.4, Rgba(250, 250, 250));
    c.disc(cx + r * 0.45, cy, r * 0.4, Rgba(250, 250, 250));
  } else if (has(name, "pupils")) {
    c.disc(cx - r * 0.45, cy, r * 0.18, Rgba(10, 10, 10));
    c.disc(cx + r * 0.45, cy, r * 0.18, Rgba(10, 10, 10));
  } else {
    // Jewels, jars, tools and food: a rounded object of its colour.
    const int shape = int(hash % 3);
    if (shape == 0)
      c.roundedGradientBox(int(cx - r * 0.7), int(cy - r * 0.9), int(r * 1.4), int(r * 1.8), r * 0.4,
                           colour.shade(0.3), colour.shade(-0.3), colour.shade(-0.6), 1.5);
    else if (shape == 1)
      c.ring(cx, cy, r * 0.75, r * 0.25, colour);
    else
      shadedEllipse(c, cx, cy, r * 0.95, r * 0.7, colour);
  }
}

// Size of a single picture by kind: long things are long.
void thingSize(const std::string &name, int &w, int &h) {
  static const char *const kLong[] = {"bolt", "spear", "staff", "katana", "wakizashi", "tanto", "crook",
                                      "flail", "bone", "stick", "feather", "testtube", "chalk", "eyedropper"};
  static const char *const kBig[] = {"galaxy", "nebula", "cluster", "planet", "earth", "sun", "house", "temple",
                                     "building", "colosseum", "pyramid", "mountain", "station", "galactic",
                                     "oak", "maple", "birch", "redwood", "tree", "turtles"};
  w = h = 40;
  if (hasAny(name, kLong))
    w = 56, h = 20;
  else if (hasAny(name, kBig))
    w = h = 64;
}

// --- texts ------------------------------------------------------------------------

// "tyrannosaurus_disp" -> "Tyrannosaurus"; other keys read the same way.
std::string englishFor(const std::string &key) {
  std::string words = key;
  static const char *const kSuffixes[] = {"_disp", "_cat", "_title", "_name"};
  for (const char *s : kSuffixes) {
    const std::string suffix = s;
    if (words.size() > suffix.size() && words.compare(words.size() - suffix.size(), suffix.size(), suffix) == 0) {
      words.erase(words.size() - suffix.size());
      break;
    }
  }
  bool start = true;
  for (char &ch : words) {
    if (ch == '_')
      ch = ' ';
    else if (start)
      ch = char(std::toupper((unsigned char)ch));
    start = ch == ' ';
  }
  return words;
}

// --- the intersections file -------------------------------------------------------

struct Measure {
  int natW = 0, natH = 0;
  double coverage = 0.5;
  bool round = false;
  // Convex outline in units of the larger side, centred.
  std::vector<std::pair<double, double>> outline;
};

Measure measure(const Canvas &picture, bool round) {
  Measure m;
  m.natW = picture.width();
  m.natH = picture.height();
  int x0, y0, x1, y1;
  if (!bounds(picture, x0, y0, x1, y1))
    x0 = y0 = 0, x1 = m.natW - 1, y1 = m.natH - 1;
  int opaque = 0;
  for (const Rgba &p : picture.pixels())
    opaque += p.a > 8;
  m.coverage = std::max(0.05, double(opaque) / (double(m.natW) * m.natH));
  m.round = round;
  const double side = std::max(m.natW, m.natH);
  const double cx = (x0 + x1 + 1) / 2.0, cy = (y0 + y1 + 1) / 2.0;
  const double rx = (x1 - x0 + 1) / 2.0 * 0.9, ry = (y1 - y0 + 1) / 2.0 * 0.9;
  for (int i = 0; i < 8; ++i) {
    const double t = 2 * kPi * i / 8;
    m.outline.push_back({(cx + rx * std::cos(t) - m.natW / 2.0) / side, (cy + ry * std::sin(t) - m.natH / 2.0) / side});
  }
  return m;
}

std::string number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4f", v);
  return buffer;
}

std::string intersectionEntry(const std::string &name, const Measure &m) {
  std::ostringstream out;
  // The shadow's offset counts in widths of the thing: three pixels of its
  // picture down and to the right.
  const std::string shadowOffset = number(3.0 / std::max(1, m.natW));
  out << "  <entitydef name=\"" << name << "\" coverage=\"" << number(m.coverage) << "\" natwidth=\"" << m.natW
      << "\" natheight=\"" << m.natH << "\" ar=\"" << number(double(m.natW) / m.natH) << "\" natdiam=\""
      << number(std::sqrt(double(m.natW) * m.natW + double(m.natH) * m.natH))
      << "\" shadowtype=\"self\" shadopacity=\"0.3000\" shadoffx=\"" << shadowOffset << "\" shadoffy=\""
      << shadowOffset << "\">\n";
  if (m.round) {
    out << "    <shape type=\"circle\" x=\"0\" y=\"0\" radius=\"" << number(0.45 * std::min(m.natW, m.natH) / std::max(m.natW, m.natH)) << "\"/>\n";
  } else {
    out << "    <shape type=\"poly\">";
    for (const auto &p : m.outline)
      out << "<p x=\"" << number(p.first) << "\" y=\"" << number(p.second) << "\"/>";
    out << "</shape>\n";
  }
  out << "  </entitydef>\n";
  return out.str();
}

bool roundKind(const std::string &name) {
  static const char *const kRound[] = {"planet", "earth", "sun", "asteroid", "galaxy", "nebula", "cluster",
                                       "amoeba", "bacteria", "pollen", "egg", "grape", "raisin", "pebble",
                                       "oak", "maple", "birch", "redwood", "tree", "galactic", "star_", "goo"};
  return hasAny(name, kRound);
}

} // namespace

void writeEntityContent(Content &content) {
  const CatalogueNames names = readCatalogueNames();

  // Which definition draws which name, for its colour.
  std::map<std::string, const CatalogueFigure *> owner;
  for (const CatalogueFigure &f : names.figures) {
    if (!f.imageCell.empty() && !owner.count(f.imageCell))
      owner[f.imageCell] = &f;
    for (const std::string &a : f.animations)
      if (!owner.count(a))
        owner[a] = &f;
  }
  auto colourFor = [&](const std::string &name) {
    auto it = owner.find(name);
    return it != owner.end() ? hexColour(it->second->colour, it->second->name) : hashColour(name);
  };

  std::set<std::string> cells = names.cells;
  for (const char *goo : {"goohead", "gooeyes", "goopupils"})
    cells.insert(goo);
  std::set<std::string> animations = names.animations;
  animations.insert("goo");
  animations.insert("eyelid");

  ImageMapSheet &things = content.addSheet("entitythings");
  std::map<std::string, Canvas> thingPictures;
  for (const std::string &cell : cells) {
    if (content.hasCell(cell))
      continue;
    int w, h;
    thingSize(cell, w, h);
    Canvas picture(w, h);
    drawThing(picture, cell, colourFor(cell));
    things.addCell(cell, picture);
    thingPictures[cell] = picture;
  }

  // Parts of animated figures: one cell per figure part, shared by its
  // standing, walking and firing animations, which move it by offsets.
  ImageMapSheet &parts = content.addSheet("entityparts");
  std::map<std::string, Canvas> figures; // whole figure per owner, for measuring
  std::set<std::string> partCells;
  for (const std::string &animation : animations) {
    std::string action, part, cell;
    splitAnimation(animation, action, part, cell);
    cell = "fig_" + cell;
    const Rgba colour = colourFor(animation);
    if (!partCells.count(cell) && !content.hasCell(cell)) {
      Canvas full(kFigureW, kFigureH);
      if (animation == "goo" || animation == "eyelid" || part == "whole" || action.empty())
        drawThing(full, animation, colour);
      else if (isPerson(animation))
        drawPersonPart(full, part, colour);
      else
        drawPart(full, part, colour);
      auto it = owner.find(animation);
      if (it != owner.end()) {
        Canvas &whole = figures[it->second->name];
        if (whole.width() == 0)
          whole = Canvas(kFigureW, kFigureH);
        whole.blit(full, 0, 0);
      }
      CellFrame frame;
      Canvas piece = trimmed(full, frame);
      parts.addCell(cell, piece, frame);
      partCells.insert(cell);
    }
    AnimationSpec spec;
    spec.name = animation;
    const bool moving = !action.empty() && action != "stand";
    const int count = moving ? 4 : 2;
    spec.time = moving ? 0.6 : 1.6;
    for (int i = 0; i < count; ++i) {
      AnimationFrameSpec f = moveFrame(part, action.empty() ? "walk" : action, i, count);
      if (animation == "eyelid")
        f.scale = i == 0 ? 1.0f : 0.2f;
      f.cellName = cell;
      spec.frames.push_back(f);
    }
    content.addAnimation(spec);
  }

  for (const std::string &key : names.texts)
    if (!content.hasString(key))
      content.addString(key, englishFor(key));

  // Sizes and shapes of every base definition and single-picture prop,
  // from its drawing: a prop without them has no body to touch or eat.
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<entityintersections>\n";
  for (const CatalogueFigure &f : names.figures) {
    if (!f.base && !f.picture)
      continue;
    auto whole = figures.find(f.name);
    if (whole != figures.end()) {
      xml += intersectionEntry(f.name, measure(whole->second, false));
      continue;
    }
    // Pictures stacked on their centres, as the images representation draws them.
    std::vector<std::string> layers;
    if (!f.imageCell.empty())
      layers.push_back(f.imageCell);
    layers.insert(layers.end(), f.animations.begin(), f.animations.end());
    if (f.name.find("goo") != std::string::npos)
      layers.push_back("goohead");
    int w = 0, h = 0;
    bool round = true;
    for (const std::string &layer : layers) {
      auto it = thingPictures.find(layer);
      if (it == thingPictures.end())
        continue;
      w = std::max(w, it->second.width());
      h = std::max(h, it->second.height());
      round = round && roundKind(layer);
    }
    if (w == 0)
      continue;
    Canvas stack(w, h);
    for (const std::string &layer : layers) {
      auto it = thingPictures.find(layer);
      if (it != thingPictures.end())
        stack.blit(it->second, (w - it->second.width()) / 2, (h - it->second.height()) / 2);
    }
    xml += intersectionEntry(f.name, measure(stack, round));
  }
  xml += "</entityintersections>\n";
  content.writeFile("entityintersections.xml", xml);

}

} // namespace contentgen
