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

// What sets one figure apart from the others of its era at a glance: its
// markings, and a feature of its head, back or tail. Keyed by the prefix its
// parts share ("tyran_", "simon_").
struct FigureLook {
  enum Marking { None, Stripes, Spots, Ridge, Band, Studs };
  Marking marking = None;
  Rgba mark = Rgba(40, 30, 20);
  double bodyLength = 1, bodyWidth = 1, headSize = 1;
  bool frill = false, horns = false, dome = false, crest = false, tubeCrest = false, club = false,
       mane = false, sail = false;
};

FigureLook figureLook(const std::string &prefix) {
  FigureLook l;
  using M = FigureLook::Marking;
  struct Row {
    const char *prefix;
    M marking;
    Rgba mark;
    double length, width, head;
    const char *features;
  };
  static const Row kRows[] = {
      {"ala_", M::Spots, Rgba(245, 225, 160), 1.1, 1.0, 0.8, ""},
      {"alberta_", M::Stripes, Rgba(30, 10, 10), 1.0, 0.9, 1.35, ""},
      {"bambi_", M::Band, Rgba(250, 250, 255), 0.8, 0.8, 1.0, "crest"},
      {"euo_", M::Studs, Rgba(240, 230, 190), 1.0, 1.3, 0.9, "club"},
      {"cory_", M::Band, Rgba(210, 60, 40), 1.0, 1.0, 1.0, "crest"},
      {"maia_", M::Spots, Rgba(120, 200, 90), 1.1, 1.1, 1.0, ""},
      {"nano_", M::Stripes, Rgba(250, 150, 40), 0.9, 0.9, 1.3, ""},
      {"tricer_", M::None, Rgba(240, 235, 215), 1.0, 1.2, 1.1, "frill horns"},
      {"struth_", M::Band, Rgba(250, 250, 250), 0.8, 0.7, 0.8, ""},
      {"para_", M::Stripes, Rgba(250, 200, 60), 1.0, 1.0, 1.0, "tubecrest"},
      {"noth_", M::Ridge, Rgba(230, 220, 200), 1.0, 1.2, 0.8, ""},
      {"styrac_", M::Spots, Rgba(110, 40, 20), 1.0, 1.1, 1.0, "frill horns"},
      {"pachyr_", M::Band, Rgba(220, 200, 120), 1.0, 1.1, 1.0, "frill dome"},
      {"ory_", M::Stripes, Rgba(60, 40, 10), 0.8, 0.8, 0.9, ""},
      {"steg_", M::Spots, Rgba(250, 240, 220), 0.9, 0.9, 1.0, "dome"},
      {"troo_", M::Band, Rgba(250, 245, 210), 0.9, 0.8, 1.0, ""},
      {"tyran_", M::Ridge, Rgba(140, 30, 20), 1.1, 1.0, 1.5, ""},
      {"styg_", M::Ridge, Rgba(250, 250, 230), 0.9, 0.9, 1.0, "dome horns"},
      {"japanmonster_", M::Ridge, Rgba(120, 230, 120), 1.0, 1.2, 1.2, "sail"},
      {"simon_", M::Stripes, Rgba(120, 70, 20), 1.0, 1.0, 1.0, ""},
      {"lion_", M::None, Rgba(150, 80, 20), 1.1, 1.0, 1.0, "mane"},
      {"jack_", M::Band, Rgba(40, 30, 20), 1.0, 0.8, 1.0, ""},
      {"poss_", M::Band, Rgba(240, 240, 240), 1.0, 1.0, 1.0, ""},
      {"shrew_", M::Spots, Rgba(200, 170, 140), 0.9, 0.8, 0.9, ""},
      {"turt_", M::Studs, Rgba(70, 55, 30), 1.0, 1.4, 0.8, ""},
      {"croc_", M::Studs, Rgba(60, 80, 30), 1.2, 0.8, 1.0, ""},
      {"horse_", M::Band, Rgba(40, 25, 15), 1.1, 0.9, 1.0, ""},
      {"hippo_", M::Spots, Rgba(230, 160, 170), 1.0, 1.4, 1.2, ""},
      {"cow_", M::Spots, Rgba(250, 250, 245), 1.1, 1.1, 1.0, "horns"},
      {"mau_", M::Stripes, Rgba(60, 50, 40), 1.0, 0.9, 1.0, ""},
      {"rat_", M::None, Rgba(230, 170, 170), 1.0, 0.8, 0.9, ""},
      {"cobra_", M::Stripes, Rgba(240, 210, 90), 1.0, 1.0, 1.1, "frill"},
  };
  for (const Row &r : kRows)
    if (prefix.compare(0, std::char_traits<char>::length(r.prefix), r.prefix) == 0) {
      l.marking = r.marking;
      l.mark = r.mark;
      l.bodyLength = r.length;
      l.bodyWidth = r.width;
      l.headSize = r.head;
      const std::string f = r.features;
      l.frill = has(f, "frill");
      l.horns = has(f, "horns");
      l.dome = has(f, "dome");
      l.crest = has(f, "crest") && !has(f, "tubecrest");
      l.tubeCrest = has(f, "tubecrest");
      l.club = has(f, "club");
      l.mane = has(f, "mane");
      l.sail = has(f, "sail");
      break;
    }
  return l;
}

// Muted base colours made livelier, so that two brownish creatures of one
// era still read as two colours.
Rgba livelier(Rgba c) {
  const double mean = (c.r + c.g + c.b) / 3.0;
  auto channel = [mean](uint8_t v) { return uint8_t(std::clamp(mean + (v - mean) * 1.7, 0.0, 255.0)); };
  return Rgba(channel(c.r), channel(c.g), channel(c.b), c.a);
}

// Dress, hair and headgear of the people.
struct PersonLook {
  Rgba hair = Rgba(60, 40, 25), skin = Rgba(225, 180, 140);
  Rgba body;       // alpha 0: the figure's own colour
  Rgba trim;       // alpha 0: none; a sash or collar across the body
  enum Head { Hair, Bald, Helmet, Headdress, Wreath, LongHair, Hood, TopKnot } head = Hair;
  Rgba headColour = Rgba(200, 160, 60);
  bool squareShield = false;
};

PersonLook personLook(const std::string &prefix) {
  PersonLook l;
  using H = PersonLook::Head;
  if (has(prefix, "egypt_peasant")) {
    l.head = H::Bald, l.skin = Rgba(170, 110, 60), l.body = Rgba(170, 110, 60), l.trim = Rgba(250, 250, 240);
  } else if (has(prefix, "egypt_noble")) {
    l.head = H::LongHair, l.hair = Rgba(20, 20, 30), l.body = Rgba(235, 200, 60), l.trim = Rgba(40, 110, 180);
  } else if (has(prefix, "egypt_soldier")) {
    l.head = H::Headdress, l.headColour = Rgba(40, 70, 170), l.skin = Rgba(180, 120, 70), l.trim = Rgba(40, 70, 170);
  } else if (has(prefix, "roman_glad")) {
    l.head = H::Helmet, l.headColour = Rgba(190, 140, 50), l.body = Rgba(120, 90, 60), l.trim = Rgba(230, 200, 80);
  } else if (has(prefix, "roman_soldier")) {
    l.head = H::Helmet, l.headColour = Rgba(200, 200, 210), l.body = Rgba(190, 30, 30), l.trim = Rgba(220, 190, 70);
    l.squareShield = true;
  } else if (has(prefix, "roman_man")) {
    l.head = H::Wreath, l.headColour = Rgba(60, 150, 50), l.body = Rgba(245, 245, 240), l.trim = Rgba(120, 40, 130);
  } else if (has(prefix, "roman_woman")) {
    l.head = H::LongHair, l.hair = Rgba(140, 70, 30), l.body = Rgba(90, 150, 210), l.trim = Rgba(245, 245, 240);
  } else if (has(prefix, "sciold")) {
    l.hair = Rgba(235, 235, 235), l.body = Rgba(250, 250, 250), l.trim = Rgba(60, 90, 160);
  } else if (has(prefix, "sciyoung")) {
    l.hair = Rgba(200, 120, 40), l.body = Rgba(60, 160, 80), l.trim = Rgba(250, 250, 250);
  } else if (has(prefix, "japan_ninja")) {
    l.head = H::Hood, l.headColour = Rgba(25, 25, 30), l.body = Rgba(35, 35, 45), l.trim = Rgba(160, 20, 20);
  } else if (has(prefix, "japan_samurai")) {
    l.head = H::TopKnot, l.hair = Rgba(20, 20, 20), l.body = Rgba(200, 60, 30), l.trim = Rgba(240, 200, 60);
  }
  return l;
}

// People are seen from above as shoulders and a round head, so they read
// differently from the long-bodied animals.
bool isPerson(const std::string &animation) {
  static const char *const kPeople[] = {"egypt_", "roman_", "japan_", "modern_"};
  return hasAny(animation, kPeople) && !has(animation, "japanmonster");
}

void drawPersonPart(Canvas &c, const std::string &part, Rgba colour, const PersonLook &look) {
  const double cx = kFigureW / 2.0, cy = kFigureH / 2.0;
  const PartPlace p = placeOf(part);
  const double side = p.side != 0 ? p.side : 1;
  const Rgba skin = look.skin;
  using H = PersonLook::Head;
  if (has(part, "head")) {
    c.disc(cx, cy, 6.5, skin.shade(-0.4));
    if (look.head == H::Bald) {
      c.disc(cx, cy, 5.5, skin);
      c.disc(cx - 1.5, cy - 1.5, 2, skin.shade(0.4));
    } else if (look.head == H::Helmet) {
      c.disc(cx, cy, 6.5, look.headColour.shade(-0.4));
      c.disc(cx, cy, 5.5, look.headColour);
      c.line(cx - 7, cy, cx + 5, cy, 3, Rgba(200, 30, 30)); // the crest, front to back
    } else if (look.head == H::Headdress) {
      c.disc(cx - 1, cy, 6.5, Rgba(230, 190, 60));
      for (int i = -2; i <= 2; ++i)
        c.line(cx - 7, cy + i * 2.6, cx + 1, cy + i * 2.6, 1.2, look.headColour);
      c.polygon({{cx - 7, cy - 7}, {cx - 13, cy - 8}, {cx - 13, cy + 8}, {cx - 7, cy + 7}}, Rgba(230, 190, 60));
      c.disc(cx + 3, cy, 2.5, skin);
    } else if (look.head == H::Wreath) {
      c.disc(cx - 1, cy, 5.5, look.hair);
      c.ring(cx - 0.5, cy, 5, 1.8, look.headColour);
      c.disc(cx + 3, cy, 2.5, skin);
    } else if (look.head == H::LongHair) {
      ellipse(c, cx - 5, cy, 7, 7.5, look.hair);
      c.disc(cx - 1, cy, 5.5, look.hair);
      c.disc(cx + 3, cy, 2.5, skin);
    } else if (look.head == H::Hood) {
      c.disc(cx, cy, 6.5, look.headColour);
      c.fillRect(int(cx + 2), int(cy - 3), 3, 6, skin);
    } else if (look.head == H::TopKnot) {
      c.disc(cx - 1, cy, 5.5, look.hair);
      c.disc(cx - 6, cy, 2.5, look.hair);
      c.disc(cx + 3, cy, 2.5, skin);
    } else {
      c.disc(cx - 1, cy, 5.5, look.hair);
      c.disc(cx + 3, cy, 2.5, skin);
    }
  } else if (has(part, "body") || has(part, "toga")) {
    const Rgba body = look.body.a ? look.body : (has(part, "toga") ? Rgba(240, 240, 230) : colour);
    shadedEllipse(c, cx, cy, 7, 13, body);
    if (look.trim.a)
      c.line(cx - 5, cy - 9, cx + 5, cy + 9, 3, look.trim);
  } else if (has(part, "foot") || has(part, "leg")) {
    ellipse(c, cx + (has(part, "leg") ? 1 : 4), cy + side * 5, 4, 2.5, Rgba(70, 50, 35));
  } else if (has(part, "hand")) {
    c.disc(cx + 5, cy + side * 13, 2.2, skin);
  } else if (has(part, "arm")) {
    c.line(cx, cy + side * 11, cx + (has(part, "lower") ? 5 : 2), cy + side * 13, 3, colour.shade(-0.2));
  } else if (has(part, "shield")) {
    if (look.squareShield) {
      c.roundedBox(int(cx - 4), int(cy + 11), 14, 7, 1.5, Rgba(190, 30, 30), Rgba(230, 200, 80), 1.5);
    } else {
      ellipse(c, cx + 4, cy + 14, 3, 8, look.head == H::Headdress ? Rgba(240, 240, 230) : Rgba(200, 170, 60));
      ellipse(c, cx + 4, cy + 14, 1.5, 4, look.trim.a ? look.trim : Rgba(120, 80, 30));
    }
  } else if (has(part, "spear") || has(part, "laser")) {
    c.line(cx - 10, cy - 13, cx + 26, cy - 13, 1.8, Rgba(150, 110, 60));
    c.polygon({{cx + 26, cy - 15}, {cx + 31, cy - 13}, {cx + 26, cy - 11}}, Rgba(200, 205, 215));
  } else {
    c.disc(cx, cy, 4, colour);
  }
}

// Markings across a body ellipse lying along x.
void drawMarkings(Canvas &c, double x, double cy, double rx, double ry, const FigureLook &look) {
  using M = FigureLook::Marking;
  switch (look.marking) {
  case M::Stripes:
    for (int i = -2; i <= 2; ++i)
      c.line(x + i * rx * 0.3, cy - ry * 0.8, x + i * rx * 0.3 - 2, cy + ry * 0.8, std::max(1.5, rx * 0.12), look.mark);
    break;
  case M::Spots:
    for (int i = 0; i < 6; ++i)
      c.disc(x + rx * 0.55 * std::cos(i * 2.1), cy + ry * 0.5 * std::sin(i * 2.1), std::max(1.2, ry * 0.22), look.mark);
    break;
  case M::Ridge:
    for (int i = -3; i <= 3; ++i) {
      const double px = x + i * rx * 0.25;
      c.polygon({{px - 2.5, cy}, {px, cy - 3.5}, {px + 2.5, cy}, {px, cy + 3.5}}, look.mark);
    }
    break;
  case M::Band:
    ellipse(c, x, cy, rx * 0.85, ry * 0.35, look.mark);
    break;
  case M::Studs:
    for (int row = -1; row <= 1; ++row)
      for (int i = -2; i <= 2; ++i)
        c.disc(x + i * rx * 0.32, cy + row * ry * 0.5, std::max(1.0, ry * 0.16), look.mark);
    break;
  case M::None:
    break;
  }
}

void drawPart(Canvas &c, const std::string &part, Rgba colour, const FigureLook &look) {
  const double cx = kFigureW / 2.0, cy = kFigureH / 2.0;
  const PartPlace p = placeOf(part);
  const Rgba dark = colour.shade(-0.35), light = colour.shade(0.3);
  const double sy = p.side * 13;
  if (has(part, "head")) {
    const double hs = look.headSize;
    if (look.mane)
      c.disc(cx + 19, cy, 10, look.mark);
    if (look.frill) {
      c.disc(cx + 13, cy, 10.5, look.mark.shade(-0.3));
      c.disc(cx + 13, cy, 9, look.mark);
    }
    if (look.tubeCrest)
      c.line(cx + 20, cy, cx + 3, cy, 4, look.mark);
    shadedEllipse(c, cx + 20, cy, 8 * hs, 6.5 * std::min(hs, 1.2), light);
    if (look.crest)
      ellipse(c, cx + 16, cy, 5, 3, look.mark);
    if (look.dome)
      c.disc(cx + 18, cy, 4.5, Rgba(245, 235, 215));
    if (look.horns) {
      c.line(cx + 24, cy - 3, cx + 31, cy - 7, 2.2, Rgba(250, 245, 230));
      c.line(cx + 24, cy + 3, cx + 31, cy + 7, 2.2, Rgba(250, 245, 230));
    }
    c.disc(cx + 20 + 3 * hs, cy - 3, 1.6, Rgba(20, 20, 20));
    c.disc(cx + 20 + 3 * hs, cy + 3, 1.6, Rgba(20, 20, 20));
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
    if (look.club && p.index <= 1)
      c.disc(x - 8, cy, 4.5, look.mark.shade(-0.2));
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
    const double rx = (p.index > 0 ? 6 : (has(part, "upper") || has(part, "lower") ? 10 : 14)) * look.bodyLength;
    const double ry = (p.index > 0 ? 5 : 9) * look.bodyWidth;
    if (look.sail && !has(part, "lower"))
      for (int i = -2; i <= 2; ++i)
        c.polygon({{x + i * 4 - 3, cy}, {x + i * 4, cy - ry - 5}, {x + i * 4 + 3, cy}}, look.mark);
    shadedEllipse(c, x, cy, rx, ry, has(part, "toga") ? Rgba(240, 240, 230) : colour);
    drawMarkings(c, x, cy, rx, ry, look);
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

// A thick line with a dark rim: thin things stay readable when small.
void rimmedLine(Canvas &c, double x1, double y1, double x2, double y2, double thickness, Rgba colour) {
  c.line(x1, y1, x2, y2, thickness + 7, colour.shade(-0.85));
  c.line(x1, y1, x2, y2, thickness, colour);
}

void rimmedDisc(Canvas &c, double cx, double cy, double r, Rgba colour) {
  c.disc(cx, cy, r + 3.5, colour.shade(-0.85));
  c.disc(cx, cy, r, colour);
}

void rimmedPolygon(Canvas &c, const std::vector<std::pair<double, double>> &points, Rgba colour) {
  // The rim: the polygon pushed out by a pixel round its middle.
  double mx = 0, my = 0;
  for (const auto &p : points)
    mx += p.first, my += p.second;
  mx /= points.size(), my /= points.size();
  std::vector<std::pair<double, double>> outer;
  for (const auto &p : points) {
    const double dx = p.first - mx, dy = p.second - my, d = std::max(0.001, std::hypot(dx, dy));
    outer.push_back({p.first + dx / d * 3.5, p.second + dy / d * 3.5});
  }
  c.polygon(outer, colour.shade(-0.85));
  c.polygon(points, colour);
}

// Long things, things of the sky and plants each drawn as themselves; the
// rest falls to the shapes of their families below. True when drawn.
bool drawOwnPicture(Canvas &c, const std::string &name) {
  const double w = c.width(), h = c.height(), cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 2;
  const double x0 = 3, x1 = w - 3;
  if (name.compare(0, 4, "bone") == 0) {
    const Rgba bone(240, 232, 205);
    rimmedLine(c, x0 + 6, cy, x1 - 6, cy, h * 0.4, bone);
    for (double x : {x0 + 5, x1 - 5})
      for (double t : {-1.0, 1.0})
        rimmedDisc(c, x, cy + t * h * 0.18, h * 0.2, bone);
    c.line(x0 + 6, cy, x1 - 6, cy, h * 0.4, bone);
    return true;
  }
  if (name == "chalk") {
    const Rgba chalk(250, 250, 250);
    c.roundedBox(int(x0), int(cy - h * 0.36), int(x1 - x0), int(h * 0.72), h * 0.12, chalk, Rgba(50, 50, 70), 2.5);
    c.fillRect(int(x1 - 9), int(cy - h * 0.32 + 2), 6, int(h * 0.64 - 4), Rgba(120, 190, 250));
    return true;
  }
  if (has(name, "testtube")) {
    const double t = h * 0.5;
    rimmedLine(c, x0 + t / 2, cy, x1 - 3, cy, t, Rgba(215, 240, 255));
    c.line(x0 + t / 2, cy, cx, cy, t - 3, Rgba(60, 200, 70));
    c.line(x1 - 3, cy - t / 2 - 1, x1 - 3, cy + t / 2 + 1, 2.5, Rgba(90, 110, 140));
    return true;
  }
  if (name == "eyedropper") {
    rimmedLine(c, x0 + 2, cy, x1 - 14, cy, h * 0.42, Rgba(215, 240, 255));
    rimmedPolygon(c, {{x0, cy}, {x0 + 8, cy - h * 0.14}, {x0 + 8, cy + h * 0.14}}, Rgba(215, 240, 255));
    rimmedDisc(c, x1 - 9, cy, h * 0.36, Rgba(200, 30, 40));
    return true;
  }
  if (has(name, "feather")) {
    const Rgba vane = name == "feather2" ? Rgba(225, 190, 140) : Rgba(235, 240, 250);
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i <= 12; ++i) {
      const double t = i / 12.0;
      p.push_back({x0 + 6 + t * (x1 - x0 - 6), cy - h * 0.42 * std::sin(kPi * std::pow(t, 0.8))});
    }
    for (int i = 12; i >= 0; --i) {
      const double t = i / 12.0;
      p.push_back({x0 + 6 + t * (x1 - x0 - 6), cy + h * 0.36 * std::sin(kPi * std::pow(t, 0.8))});
    }
    rimmedPolygon(c, p, vane);
    c.line(x0, cy, x1 - 2, cy, 1.6, Rgba(90, 70, 50));
    return true;
  }
  if (name == "spear") {
    rimmedLine(c, x0, cy, x1 - 12, cy, h * 0.38, Rgba(215, 175, 120));
    rimmedPolygon(c, {{x1 - 14, cy - h * 0.32}, {x1, cy}, {x1 - 14, cy + h * 0.32}}, Rgba(195, 200, 210));
    return true;
  }
  if (name == "staff") {
    rimmedLine(c, x0, cy, x1 - 6, cy, h * 0.4, Rgba(215, 170, 110));
    rimmedDisc(c, x1 - 6, cy, h * 0.36, Rgba(235, 190, 50));
    return true;
  }
  if (name == "crook") {
    rimmedLine(c, x0, cy + h * 0.12, x1 - 12, cy + h * 0.12, h * 0.36, Rgba(235, 190, 50));
    for (double x = x0 + 4; x < x1 - 14; x += 8)
      c.line(x, cy - h * 0.02, x, cy + h * 0.26, 2, Rgba(40, 70, 170));
    // The hook: half a ring round the far end, opening back along the shaft.
    const double hx = x1 - 9, hy = cy - h * 0.06, hr = h * 0.18;
    for (int i = 0; i < 8; ++i) {
      const double a0 = kPi / 2 - kPi * i / 8, a1 = kPi / 2 - kPi * (i + 1) / 8;
      c.line(hx + hr * std::cos(a0), hy + hr * std::sin(a0), hx + hr * std::cos(a1), hy + hr * std::sin(a1), h * 0.2,
             Rgba(235, 190, 50));
    }
    return true;
  }
  if (name == "flail") {
    const double hx = x0 + (x1 - x0) * 0.62; // the handle is most of it
    rimmedLine(c, x0, cy, hx, cy, h * 0.38, Rgba(255, 235, 170));
    for (double x = x0 + 3; x < hx; x += 7)
      c.line(x, cy - h * 0.17, x, cy + h * 0.17, 2, Rgba(40, 70, 170));
    for (int i = -1; i <= 1; ++i) {
      rimmedLine(c, hx, cy, x1 - 2, cy + i * h * 0.3, 2.5, Rgba(255, 235, 170));
      for (int k = 1; k <= 3; ++k)
        rimmedDisc(c, hx + k * (x1 - 2 - hx) / 3.5, cy + i * h * 0.3 * k / 3.5, h * 0.14, Rgba(255, 235, 170));
    }
    return true;
  }
  if (name == "stick1") {
    const Rgba bark(215, 180, 130);
    rimmedLine(c, x0, cy + 2, x1, cy - 1, h * 0.38, bark);
    rimmedLine(c, cx - 4, cy, cx + 8, cy - h * 0.4, h * 0.14, bark);
    rimmedLine(c, cx + 10, cy, cx + 18, cy + h * 0.38, h * 0.12, bark);
    c.line(x0, cy + 2, x1, cy - 1, h * 0.38, bark);
    ellipse(c, cx + 10, cy - h * 0.38, 5, 2.5, Rgba(80, 160, 60), -0.5);
    return true;
  }
  if (name == "katana" || name == "wakizashi" || name == "tanto") {
    const Rgba handle = name == "katana" ? Rgba(25, 25, 30) : name == "wakizashi" ? Rgba(170, 30, 30) : Rgba(245, 245, 245);
    const double grip = name == "tanto" ? w * 0.38 : w * 0.3, t = h * 0.48;
    rimmedLine(c, x0, cy, x0 + grip, cy, t * 1.2, handle);
    for (double x = x0 + 3; x < x0 + grip - 2; x += 5)
      c.disc(x, cy, 1.1, name == "tanto" ? Rgba(40, 80, 160) : Rgba(230, 210, 120));
    std::vector<std::pair<double, double>> blade;
    const double b0 = x0 + grip + 2, bend = name == "tanto" ? 0 : h * 0.12;
    blade.push_back({b0, cy - t / 2});
    blade.push_back({(b0 + x1) / 2, cy - t / 2 - bend});
    blade.push_back({x1, cy - bend * 2});
    blade.push_back({x1 - 5, cy + t / 2 - bend});
    blade.push_back({b0, cy + t / 2});
    rimmedPolygon(c, blade, Rgba(215, 222, 235));
    if (name != "tanto")
      rimmedLine(c, b0 - 1, cy - h * 0.38, b0 - 1, cy + h * 0.38, 2.6, name == "katana" ? Rgba(220, 180, 60) : Rgba(40, 40, 40));
    return true;
  }
  if (name == "calliper") {
    const Rgba steel(205, 212, 224);
    rimmedLine(c, x0 + 2, cy - h * 0.22, x1 - 2, cy - h * 0.22, h * 0.36, steel);
    for (double x = x0 + 6; x < x1 - 4; x += 4)
      c.line(x, cy - h * 0.32, x, cy - h * 0.22, 1, Rgba(40, 40, 50));
    rimmedPolygon(c, {{x0 + 2, cy - h * 0.3}, {x0 + 9, cy - h * 0.3}, {x0 + 9, cy + h * 0.45}, {x0 + 2, cy + h * 0.35}}, steel);
    rimmedPolygon(c, {{cx, cy - h * 0.3}, {cx + 7, cy - h * 0.3}, {cx + 7, cy + h * 0.35}, {cx, cy + h * 0.45}}, Rgba(230, 200, 90));
    return true;
  }
  // --- plants -------------------------------------------------------------------
  if (name == "oak") {
    for (int i = 0; i < 8; ++i)
      c.disc(cx + r * 0.5 * std::cos(i * 0.785), cy + r * 0.5 * std::sin(i * 0.785), r * 0.42, Rgba(70, 120, 40).shade(-0.15 * (i % 2)));
    c.disc(cx, cy, r * 0.5, Rgba(95, 150, 55));
    for (int i = 0; i < 4; ++i)
      c.disc(cx + r * 0.3 * std::cos(i * 1.6 + 0.4), cy + r * 0.3 * std::sin(i * 1.6 + 0.4), r * 0.07, Rgba(150, 100, 40));
    return true;
  }
  if (name == "birch") {
    for (int i = 0; i < 14; ++i)
      c.disc(cx + r * 0.62 * std::cos(i * 2.4), cy + r * 0.62 * std::sin(i * 2.4) * 0.9, r * 0.2, Rgba(190, 225, 110));
    for (int i = 0; i < 5; ++i)
      c.line(cx, cy, cx + r * 0.85 * std::cos(i * 1.26), cy + r * 0.85 * std::sin(i * 1.26), r * 0.1, Rgba(250, 250, 245));
    c.disc(cx, cy, r * 0.14, Rgba(40, 40, 40));
    return true;
  }
  if (name == "redwood") {
    star(c, cx, cy, r, r * 0.55, 14, Rgba(40, 90, 50));
    star(c, cx, cy, r * 0.7, r * 0.35, 10, Rgba(60, 120, 65));
    c.disc(cx, cy, r * 0.2, Rgba(170, 70, 40));
    return true;
  }
  if (name == "palmtree") {
    for (int i = 0; i < 7; ++i) {
      const double a = i * 2 * kPi / 7;
      ellipse(c, cx + r * 0.5 * std::cos(a), cy + r * 0.5 * std::sin(a), r * 0.5, r * 0.13, Rgba(110, 170, 50), a);
    }
    c.disc(cx, cy, r * 0.16, Rgba(140, 100, 50));
    return true;
  }
  if (name == "maple") {
    for (int i = 0; i < 7; ++i)
      star(c, cx + r * 0.45 * std::cos(i * 0.9), cy + r * 0.45 * std::sin(i * 0.9), r * 0.5, r * 0.3, 5, Rgba(215, 90, 35).shade(-0.1 * (i % 3)));
    c.disc(cx, cy, r * 0.12, Rgba(110, 70, 30));
    return true;
  }
  if (name == "mapleleaf") {
    star(c, cx, cy - r * 0.1, r * 0.95, r * 0.45, 5, Rgba(230, 110, 30));
    c.line(cx, cy, cx, cy + r, r * 0.1, Rgba(120, 60, 20));
    return true;
  }
  if (name == "cucumberleaf") {
    c.disc(cx - r * 0.3, cy - r * 0.1, r * 0.6, Rgba(90, 170, 60));
    c.disc(cx + r * 0.3, cy - r * 0.1, r * 0.6, Rgba(90, 170, 60));
    c.polygon({{cx - r * 0.85, cy + r * 0.1}, {cx + r * 0.85, cy + r * 0.1}, {cx, cy + r}}, Rgba(90, 170, 60));
    for (int i = -1; i <= 1; ++i)
      c.line(cx, cy + r * 0.8, cx + i * r * 0.5, cy - r * 0.4, 1.3, Rgba(50, 110, 40));
    return true;
  }
  if (name == "fern1") {
    c.line(cx - r, cy + r * 0.6, cx + r, cy - r * 0.6, 1.5, Rgba(60, 110, 40));
    for (int i = 1; i < 9; ++i) {
      const double t = i / 9.0, px = cx - r + 2 * r * t, py = cy + r * 0.6 - 1.2 * r * t;
      const double len = r * 0.45 * (1 - std::fabs(t - 0.45));
      ellipse(c, px - len * 0.4, py - len * 0.7, len * 0.7, len * 0.22, Rgba(120, 190, 70), -1.0);
      ellipse(c, px + len * 0.4, py + len * 0.7, len * 0.7, len * 0.22, Rgba(120, 190, 70), -1.0);
    }
    return true;
  }
  if (name == "lily1") {
    // A pad with a notch.
    std::vector<std::pair<double, double>> pad{{cx, cy}};
    for (int i = 0; i <= 28; ++i) {
      const double a = 0.3 + (2 * kPi - 0.6) * i / 28;
      pad.push_back({cx + r * 0.95 * std::cos(a), cy + r * 0.95 * std::sin(a)});
    }
    c.polygon(pad, Rgba(60, 140, 70));
    for (int i = 0; i < 6; ++i)
      ellipse(c, cx - r * 0.1 + r * 0.3 * std::cos(i * 1.05), cy + r * 0.3 * std::sin(i * 1.05), r * 0.32, r * 0.14, Rgba(250, 190, 220), i * 1.05);
    c.disc(cx - r * 0.1, cy, r * 0.12, Rgba(250, 220, 60));
    return true;
  }
  if (name == "magnolia1") {
    for (int i = 0; i < 6; ++i)
      ellipse(c, cx + r * 0.45 * std::cos(i * 1.05), cy + r * 0.45 * std::sin(i * 1.05), r * 0.5, r * 0.28, Rgba(255, 250, 240), i * 1.05);
    for (int i = 0; i < 6; ++i)
      ellipse(c, cx + r * 0.45 * std::cos(i * 1.05), cy + r * 0.45 * std::sin(i * 1.05), r * 0.25, r * 0.1, Rgba(235, 150, 190), i * 1.05);
    c.disc(cx, cy, r * 0.2, Rgba(230, 200, 60));
    return true;
  }
  if (name == "papyrus") {
    for (int i = 0; i < 18; ++i) {
      const double a = i * 2 * kPi / 18;
      c.line(cx, cy, cx + r * 0.95 * std::cos(a), cy + r * 0.95 * std::sin(a), 1.3, Rgba(160, 190, 60));
      c.disc(cx + r * 0.95 * std::cos(a), cy + r * 0.95 * std::sin(a), 1.8, Rgba(200, 170, 60));
    }
    c.disc(cx, cy, r * 0.15, Rgba(90, 130, 40));
    return true;
  }
  if (name == "cherry_tree") {
    for (int i = 0; i < 5; ++i)
      c.line(cx, cy, cx + r * 0.9 * std::cos(i * 1.26 + 0.3), cy + r * 0.9 * std::sin(i * 1.26 + 0.3), r * 0.1, Rgba(90, 55, 40));
    for (int i = 0; i < 16; ++i)
      c.disc(cx + r * (0.3 + 0.04 * (i % 5)) * 2 * std::cos(i * 2.4) / 1.4, cy + r * (0.3 + 0.04 * (i % 5)) * 2 * std::sin(i * 2.4) / 1.4, r * 0.16, Rgba(250, 175, 205, 230));
    return true;
  }
  if (name == "cherry_blossom") {
    for (int i = 0; i < 5; ++i)
      c.disc(cx + r * 0.48 * std::cos(i * 1.257 - kPi / 2), cy + r * 0.48 * std::sin(i * 1.257 - kPi / 2), r * 0.45, Rgba(250, 185, 210));
    c.disc(cx, cy, r * 0.25, Rgba(200, 60, 110));
    return true;
  }
  // --- the sky ----------------------------------------------------------------------
  if (name == "galaxy_spiral") {
    for (int arm = 0; arm < 2; ++arm)
      for (int i = 0; i < 40; ++i) {
        const double t = i / 40.0, a = arm * kPi + t * 3.4, d = r * (0.1 + 0.85 * t);
        c.disc(cx + d * std::cos(a), cy + d * std::sin(a), 2.6 - 1.4 * t, Rgba(120, 170, 255, 220));
      }
    c.disc(cx, cy, r * 0.2, Rgba(255, 250, 220));
    return true;
  }
  if (name == "galaxy_elliptical") {
    for (int i = 6; i >= 1; --i)
      ellipse(c, cx, cy, r * 0.95 * i / 6, r * 0.55 * i / 6, Rgba(255, uint8_t(200 + 8 * (6 - i)), uint8_t(120 + 20 * (6 - i)), 90), 0.35);
    return true;
  }
  if (name == "galaxy_group") {
    const double spots[4][4] = {{-0.5, -0.45, 0.35, 0.5}, {0.5, -0.35, 0.3, -0.6}, {-0.35, 0.5, 0.28, 1.2}, {0.45, 0.5, 0.22, 0.1}};
    const Rgba colours[4] = {Rgba(255, 220, 150), Rgba(160, 200, 255), Rgba(255, 170, 200), Rgba(220, 255, 200)};
    for (int i = 0; i < 4; ++i) {
      ellipse(c, cx + spots[i][0] * r, cy + spots[i][1] * r, r * spots[i][2], r * spots[i][2] * 0.45, colours[i], spots[i][3]);
      c.disc(cx + spots[i][0] * r, cy + spots[i][1] * r, r * 0.07, Rgba(255, 255, 255));
    }
    return true;
  }
  if (name == "galaxy_cluster") {
    for (int i = 0; i < 22; ++i) {
      const double d = r * 0.8 * std::sqrt((i + 0.5) / 22.0), a = i * 2.4;
      ellipse(c, cx + d * std::cos(a), cy + d * std::sin(a), r * 0.14, r * 0.08, Rgba(140, 120, 250), a);
    }
    return true;
  }
  if (name == "star_cluster") {
    c.disc(cx, cy, r * 0.95, Rgba(255, 240, 200, 60));
    for (int i = 0; i < 70; ++i) {
      const double d = r * 0.9 * std::pow((i + 0.5) / 70.0, 0.8), a = i * 2.4;
      c.disc(cx + d * std::cos(a), cy + d * std::sin(a), 1.3, Rgba(255, 250, 220));
    }
    c.disc(cx, cy, r * 0.3, Rgba(255, 250, 230));
    return true;
  }
  if (name == "super_cluster") {
    double px[9], py[9];
    for (int i = 0; i < 9; ++i) {
      const double d = r * (0.25 + 0.7 * ((i * 37) % 9) / 9.0), a = i * 2.2;
      px[i] = cx + d * std::cos(a), py[i] = cy + d * std::sin(a);
    }
    for (int i = 0; i < 9; ++i)
      c.line(px[i], py[i], px[(i + 2) % 9], py[(i + 2) % 9], 1.6, Rgba(220, 90, 220, 200));
    for (int i = 0; i < 9; ++i)
      c.disc(px[i], py[i], 3, Rgba(255, 200, 255));
    return true;
  }
  if (has(name, "nebula")) {
    const Rgba cloud = name == "nebula_1" ? Rgba(110, 200, 90, 110) : Rgba(220, 90, 200, 110);
    for (int i = 0; i < 9; ++i)
      c.disc(cx + r * 0.45 * std::cos(i * 1.9), cy + r * 0.35 * std::sin(i * 2.7), r * (0.35 + 0.05 * (i % 3)), cloud);
    return true;
  }
  if (name == "galactic_dust") {
    ellipse(c, cx, cy, r * 0.9, r * 0.6, Rgba(170, 110, 60, 70), 0.4);
    for (int i = 0; i < 90; ++i) {
      const double t = (i * 0.618) - std::floor(i * 0.618);
      c.disc(cx - r * 0.9 + 1.8 * r * t, cy + r * 0.8 * std::sin(i * 1.7) * (1 - std::fabs(2 * t - 1)), 1.5, Rgba(150, 90, 40, 220));
    }
    return true;
  }
  if (name == "turtles_all_the_way_down") {
    for (int i = 0; i < 4; ++i)
      ellipse(c, cx + (i < 2 ? -1 : 1) * r * 0.5, cy + (i % 2 ? -1 : 1) * r * 0.55, r * 0.25, r * 0.12, Rgba(90, 160, 80), (i % 2 ? -1 : 1) * (i < 2 ? 1 : -1) * 0.6);
    c.disc(cx + r * 0.85, cy, r * 0.18, Rgba(90, 160, 80));
    ellipse(c, cx, cy, r * 0.7, r * 0.55, Rgba(60, 90, 40));
    for (int i = 0; i < 6; ++i)
      c.disc(cx + r * 0.35 * std::cos(i * 1.05), cy + r * 0.28 * std::sin(i * 1.05), r * 0.14, Rgba(150, 120, 50));
    c.disc(cx, cy, r * 0.15, Rgba(150, 120, 50));
    return true;
  }
  // --- small things that were look-alikes -------------------------------------------
  if (has(name, "canopicjar")) {
    c.roundedBox(int(cx - r * 0.55), int(cy - r * 0.4), int(r * 1.1), int(r * 1.3), r * 0.4, Rgba(235, 220, 180), Rgba(120, 100, 60), 1.5);
    c.disc(cx, cy - r * 0.55, r * 0.4, Rgba(60, 110, 180));
    c.disc(cx + r * 0.15, cy - r * 0.6, r * 0.08, Rgba(20, 20, 20));
    return true;
  }
  if (name == "credit_chip") {
    c.roundedBox(int(cx - r * 0.95), int(cy - r * 0.6), int(r * 1.9), int(r * 1.2), 3, Rgba(200, 210, 255), Rgba(40, 50, 120), 1.5);
    c.roundedBox(int(cx - r * 0.6), int(cy - r * 0.25), int(r * 0.5), int(r * 0.45), 1, Rgba(235, 195, 60), Rgba(150, 110, 20), 1);
    return true;
  }
  if (name == "future_building_2") {
    // A square tower with a landing pad on its roof.
    c.roundedBox(int(cx - r), int(cy - r), int(2 * r), int(2 * r), 3, Rgba(200, 205, 220), Rgba(60, 60, 80), 2);
    c.ring(cx, cy, r * 0.6, r * 0.12, Rgba(250, 200, 40));
    c.line(cx - r * 0.3, cy - r * 0.3, cx - r * 0.3, cy + r * 0.3, r * 0.12, Rgba(250, 200, 40));
    c.line(cx + r * 0.3, cy - r * 0.3, cx + r * 0.3, cy + r * 0.3, r * 0.12, Rgba(250, 200, 40));
    c.line(cx - r * 0.3, cy, cx + r * 0.3, cy, r * 0.12, Rgba(250, 200, 40));
    return true;
  }
  if (has(name, "future_building")) {
    c.disc(cx, cy, r, Rgba(70, 80, 110));
    c.disc(cx, cy, r * 0.8, Rgba(150, 200, 240));
    for (int i = -2; i <= 2; ++i) {
      c.line(cx + i * r * 0.3, cy - r * 0.75, cx + i * r * 0.3, cy + r * 0.75, 1.2, Rgba(40, 60, 110));
      c.line(cx - r * 0.75, cy + i * r * 0.3, cx + r * 0.75, cy + i * r * 0.3, 1.2, Rgba(40, 60, 110));
    }
    c.disc(cx, cy, r * 0.2, Rgba(255, 240, 120));
    return true;
  }
  if (has(name, "japan_") && has(name, "house")) {
    // Tiled roofs seen from above; the big house has a second roof on top.
    c.roundedBox(int(cx - r), int(cy - r * 0.8), int(2 * r), int(1.6 * r), 4, Rgba(90, 90, 100), Rgba(30, 30, 35), 2);
    for (int i = 1; i < 5; ++i)
      c.line(cx - r + 2, cy - r * 0.8 + i * r * 0.32, cx + r - 2, cy - r * 0.8 + i * r * 0.32, 1.2, Rgba(50, 50, 60));
    if (has(name, "big")) {
      c.roundedBox(int(cx - r * 0.6), int(cy - r * 0.45), int(1.2 * r), int(0.9 * r), 3, Rgba(60, 60, 70), Rgba(20, 20, 25), 2);
      c.disc(cx, cy, r * 0.15, Rgba(230, 190, 60));
    } else {
      c.line(cx - r * 0.9, cy, cx + r * 0.9, cy, 3, Rgba(170, 40, 40));
    }
    return true;
  }
  if (name == "grape_olive_1") {
    // Drawn under the kind's colour: green grapes and olives come out green,
    // purple grapes purple.
    shadedEllipse(c, cx, cy, r * 0.88, r * 0.88, Rgba(90, 180, 255));
    return true;
  }
  if (name == "grape_olive_2") {
    // Drawn untinted over the coloured fruit: a rim and a shine only.
    c.ring(cx, cy, r * 0.88, 1.2, Rgba(20, 30, 20, 150));
    ellipse(c, cx - r * 0.3, cy - r * 0.3, r * 0.22, r * 0.14, Rgba(255, 255, 255, 190), -0.6);
    return true;
  }
  if (name == "candy") {
    // Faintly pink white, so that the purple and yellow kinds read true
    // under their colours.
    const Rgba paper(255, 225, 255);
    c.polygon({{cx - r * 0.55, cy}, {cx - r, cy - r * 0.45}, {cx - r, cy + r * 0.45}}, paper.shade(-0.08));
    c.polygon({{cx + r * 0.55, cy}, {cx + r, cy - r * 0.45}, {cx + r, cy + r * 0.45}}, paper.shade(-0.08));
    shadedEllipse(c, cx, cy, r * 0.6, r * 0.42, paper);
    for (int i = -1; i <= 1; ++i)
      c.line(cx + i * r * 0.25 - 3, cy - r * 0.3, cx + i * r * 0.25 + 3, cy + r * 0.3, 2, paper.shade(-0.25));
    return true;
  }
  return false;
}

void drawThing(Canvas &c, const std::string &name, Rgba colour) {
  if (drawOwnPicture(c, name))
    return;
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
  } else if (name == "star_bottom") {
    // Near white: the stars' tints give it their colours (a yellow star,
    // the red giants).
    star(c, cx, cy, r, r * 0.6, 12, Rgba(255, 240, 225));
    c.disc(cx, cy, r * 0.55, Rgba(255, 250, 240));
  } else if (name == "star_top") {
    // A small hot core over the tinted body.
    c.disc(cx, cy, r * 0.3, Rgba(255, 255, 235));
    c.ring(cx, cy, r * 0.3, 1.5, Rgba(255, 255, 255, 160));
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
  if (name == "katana")
    w = 64, h = 22;
  else if (name == "tanto")
    w = 40, h = 20;
  else if (name == "chalk")
    w = 44, h = 18;
  else if (hasAny(name, kLong) || name == "calliper")
    w = 56, h = 24;
  else if (hasAny(name, kBig))
    w = h = 64;
}

// --- texts ------------------------------------------------------------------------

// Display keys whose words run together or carry a number read as a
// player would say them.
const std::map<std::string, std::string> &namedKeys() {
  static const std::map<std::string, std::string> names = {
      {"ballistabolt_disp", "Ballista Bolt"},
      {"blackhole_disp", "Black Hole"},
      {"bunsen_disp", "Bunsen Burner"},
      {"canopicjar_disp", "Canopic Jar"},
      {"creditchip_disp", "Credit Chip"},
      {"deathmask_disp", "Death Mask"},
      {"earings_disp", "Earrings"},
      {"egyptnoblewoman_disp", "Egyptian Noblewoman"},
      {"egyptsoldier_disp", "Egyptian Soldier"},
      {"egyptworker_disp", "Egyptian Worker"},
      {"fabricspace_disp", "Fabric of Space"},
      {"fusioncell_disp", "Fusion Cell"},
      {"futurebuilding1_disp", "Glass Dome"},
      {"futurebuilding2_disp", "Landing Pad Tower"},
      {"futureperson_disp", "Future Person"},
      {"galacticcore_disp", "Galactic Core"},
      {"galacticdust_disp", "Galactic Dust"},
      {"galacticturtle_disp", "Galactic Turtle"},
      {"galaxycluster_disp", "Cluster of Galaxies"},
      {"galaxyelliptical_disp", "Elliptical Galaxy"},
      {"galaxygroup_disp", "Group of Galaxies"},
      {"galaxyspiral_disp", "Spiral Galaxy"},
      {"hippo_baby_disp", "Baby Hippo"},
      {"horse_baby_disp", "Foal"},
      {"hotplate_disp", "Hot Plate"},
      {"house_1_disp", "Small House"},
      {"house_2_disp", "Large House"},
      {"hovercar_disp", "Hover Car"},
      {"hoverguy_disp", "Hover Guy"},
      {"japan_big_house_disp", "Large Japanese House"},
      {"japan_small_house_disp", "Small Japanese House"},
      {"japanfish_disp", "Koi"},
      {"japanmonster_disp", "Giant Monster"},
      {"labrat_disp", "Lab Rat"},
      {"laserbolt_disp", "Laser Bolt"},
      {"leaf_maple_disp", "Maple Leaf"},
      {"oillamp_disp", "Oil Lamp"},
      {"palmtree_disp", "Palm Tree"},
      {"petridish_disp", "Petri Dish"},
      {"raygun_disp", "Ray Gun"},
      {"redgiant_disp", "Red Giant"},
      {"romanfish_disp", "Roman Fish"},
      {"romanglad_disp", "Gladiator"},
      {"romanman_disp", "Roman Man"},
      {"romansoldier_disp", "Roman Soldier"},
      {"romanstatue1_disp", "Marble Statue"},
      {"romanstatue2_disp", "Bronze Statue"},
      {"romanwoman_disp", "Roman Woman"},
      {"scientist_old_disp", "Old Scientist"},
      {"scientist_young_disp", "Young Scientist"},
      {"scientistbrain_disp", "Scientist's Brain"},
      {"seti_disp", "Figure of Seti"},
      {"sheddedskin_disp", "Shed Skin"},
      {"solarpanel_disp", "Solar Panel"},
      {"spacestation_disp", "Space Station"},
      {"starcluster_disp", "Star Cluster"},
      {"statue1_disp", "Pharaoh Statue"},
      {"statue2_disp", "Great Statue"},
      {"stoneblock_disp", "Stone Block"},
      {"super_cluster_disp", "Supercluster"},
      {"testtube_disp", "Test Tube"},
      {"timemachine_disp", "Time Machine"},
      {"tree_birch_disp", "Birch Tree"},
      {"tree_maple_disp", "Maple Tree"},
      {"tree_oak_disp", "Oak Tree"},
      {"tree_redwood_disp", "Redwood Tree"},
      {"ufo_disp", "UFO"},
      {"writingpad_disp", "Writing Pad"},
  };
  return names;
}

// "tyrannosaurus_disp" -> "Tyrannosaurus"; other keys read the same way.
std::string englishFor(const std::string &key) {
  auto named = namedKeys().find(key);
  if (named != namedKeys().end())
    return named->second;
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
  // The opaque part's middle and size, in widths and heights of the picture.
  double middleX = 0, middleY = 0, partW = 1, partH = 1;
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
  m.middleX = ((x0 + x1 + 1) / 2.0 - m.natW / 2.0) / m.natW;
  m.middleY = ((y0 + y1 + 1) / 2.0 - m.natH / 2.0) / m.natW; // in widths, as the shadow's offsets count
  m.partW = double(x1 - x0 + 1) / m.natW;
  m.partH = double(y1 - y0 + 1) / m.natH;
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

const char kShadowCell[] = "entityshadow";

// Black, opaque in the middle and fading out to its rim.
Canvas shadowPicture() {
  Canvas c(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const double d = std::hypot(x + 0.5 - 32, y + 0.5 - 32) / 32;
      if (d < 1)
        c.set(x, y, Rgba(0, 0, 0, uint8_t(255 * std::min(1.0, (1 - d) * 2.2))));
    }
  return c;
}

std::string intersectionEntry(const std::string &name, const Measure &m) {
  std::ostringstream out;
  // A soft dark oval under the thing's opaque part, lower than the thing
  // and a little down and to the right, so that it reads as a shadow on the
  // floor and never as a second thing. The offsets count in widths of the
  // thing.
  const std::string shadowOffset = number(0.06);
  out << "  <entitydef name=\"" << name << "\" coverage=\"" << number(m.coverage) << "\" natwidth=\"" << m.natW
      << "\" natheight=\"" << m.natH << "\" ar=\"" << number(double(m.natH) / m.natW) << "\" natdiam=\""
      << number(std::sqrt(double(m.natW) * m.natW + double(m.natH) * m.natH))
      << "\" shadowtype=\"shape\" shadowshape=\"" << kShadowCell << "\" shadopacity=\"0.5500\" shadsourceoffx=\""
      << number(m.middleX) << "\" shadsourceoffy=\"" << number(m.middleY) << "\" shadoffx=\"" << shadowOffset
      << "\" shadoffy=\"" << shadowOffset << "\" shadwidth=\"" << number(0.9 * m.partW) << "\" shadheight=\""
      << number(0.55 * m.partH) << "\">\n";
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

  ImageMapSheet &shadows = content.addSheet("entityshadows");
  shadows.setAlwaysNeeded(true);
  shadows.addCell(kShadowCell, shadowPicture());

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
    // "tyran_foot_left" -> "tyran_": what the figure's parts share.
    const std::string prefix = cell.size() > part.size() ? cell.substr(0, cell.size() - part.size()) : cell;
    cell = "fig_" + cell;
    const Rgba colour = colourFor(animation);
    if (!partCells.count(cell) && !content.hasCell(cell)) {
      Canvas full(kFigureW, kFigureH);
      if (animation == "goo" || animation == "eyelid" || part == "whole" || action.empty())
        drawThing(full, animation, colour);
      else if (isPerson(animation))
        drawPersonPart(full, part, colour, personLook(prefix));
      else
        drawPart(full, part, livelier(colour), figureLook(prefix));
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
    if (!f.base && !f.picture && !f.futurePerson)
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
