/*
 * Draws animated figures seen from above, one body part at a time, and works out how each part
 * moves. A part is recognised by words inside its name and drawn at its place in a shared 64 by 48
 * frame, so that separate parts fit together. drawFigurePart picks one of two drawing routines,
 * for people or for everything else, and hands it a look found by the figure's prefix.
 * splitAnimation cuts an animation name into the action and part that moveFrame takes.
 */
#include "tools/contentgen/FigureDrawing.h"

#include "tools/contentgen/EntityDrawing.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace contentgen {

namespace {

// Which side and which pair of limbs a part name means.
struct PartPlace {
  double side = 0;  // -1 left (top of the frame), 1 right, 0 middle
  double along = 0; // -1 back .. 1 front
  int index = 0;    // the trailing number, or 0
};

// foot_upper_left gives side -1 and along 0.6. Values stay 0 when no word matches, so callers
// cannot tell a middle part from one without a row.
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
  // Only the last character counts, so tail12 gives 2 just as tail2 does. back() needs a non-empty
  // string, and the cast keeps isdigit defined for negative char values.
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
  // Also colours the mane, frill, crests, club and sail, so a row with marking None can still need
  // it.
  Rgba mark = Rgba(40, 30, 20);
  double bodyLength = 1, bodyWidth = 1, headSize = 1;
  bool frill = false, horns = false, dome = false, crest = false, tubeCrest = false, club = false,
       mane = false, sail = false;
};

// Takes the first row whose key begins the given prefix; a figure without a row keeps the
// defaults. Each key ends in its only underscore, so no key can begin another and row order does
// not matter.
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
      // The word tubecrest contains crest, so without the second test a tube crest would also
      // bring the plain one.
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
  // Pushes each channel 1.7 times as far from the mean of the three: (120, 90, 60) has mean 90 and
  // becomes (141, 90, 39). Greys stay as they are. Pure red would reach 374, so the clamp must
  // come before the cast to a byte.
  const double mean = (c.r + c.g + c.b) / 3.0;
  auto channel = [mean](uint8_t v) {
    return uint8_t(std::clamp(mean + (v - mean) * 1.7, 0.0, 255.0));
  };
  return Rgba(channel(c.r), channel(c.g), channel(c.b), c.a);
}

// Dress, hair and headgear of the people.
struct PersonLook {
  Rgba hair = Rgba(60, 40, 25), skin = Rgba(225, 180, 140);
  Rgba body; // alpha 0: the figure's own colour
  Rgba trim; // alpha 0: none; a sash or collar across the body
  enum Head { Hair, Bald, Helmet, Headdress, Wreath, LongHair, Hood, TopKnot } head = Hair;
  Rgba headColour = Rgba(200, 160, 60);
  bool squareShield = false;
};

PersonLook personLook(const std::string &prefix) {
  PersonLook l;
  using H = PersonLook::Head;
  if (has(prefix, "egypt_peasant")) {
    l.head = H::Bald, l.skin = Rgba(170, 110, 60), l.body = Rgba(170, 110, 60),
    l.trim = Rgba(250, 250, 240);
  } else if (has(prefix, "egypt_noble")) {
    l.head = H::LongHair, l.hair = Rgba(20, 20, 30), l.body = Rgba(235, 200, 60),
    l.trim = Rgba(40, 110, 180);
  } else if (has(prefix, "egypt_soldier")) {
    l.head = H::Headdress, l.headColour = Rgba(40, 70, 170), l.skin = Rgba(180, 120, 70),
    l.trim = Rgba(40, 70, 170);
  } else if (has(prefix, "roman_glad")) {
    l.head = H::Helmet, l.headColour = Rgba(190, 140, 50), l.body = Rgba(120, 90, 60),
    l.trim = Rgba(230, 200, 80);
  } else if (has(prefix, "roman_soldier")) {
    l.head = H::Helmet, l.headColour = Rgba(200, 200, 210), l.body = Rgba(190, 30, 30),
    l.trim = Rgba(220, 190, 70);
    l.squareShield = true;
  } else if (has(prefix, "roman_man")) {
    l.head = H::Wreath, l.headColour = Rgba(60, 150, 50), l.body = Rgba(245, 245, 240),
    l.trim = Rgba(120, 40, 130);
  } else if (has(prefix, "roman_woman")) {
    l.head = H::LongHair, l.hair = Rgba(140, 70, 30), l.body = Rgba(90, 150, 210),
    l.trim = Rgba(245, 245, 240);
  } else if (has(prefix, "sciold")) {
    l.hair = Rgba(235, 235, 235), l.body = Rgba(250, 250, 250), l.trim = Rgba(60, 90, 160);
  } else if (has(prefix, "sciyoung")) {
    l.hair = Rgba(200, 120, 40), l.body = Rgba(60, 160, 80), l.trim = Rgba(250, 250, 250);
  } else if (has(prefix, "japan_ninja")) {
    l.head = H::Hood, l.headColour = Rgba(25, 25, 30), l.body = Rgba(35, 35, 45),
    l.trim = Rgba(160, 20, 20);
  } else if (has(prefix, "japan_samurai")) {
    l.head = H::TopKnot, l.hair = Rgba(20, 20, 20), l.body = Rgba(200, 60, 30),
    l.trim = Rgba(240, 200, 60);
  }
  return l;
}

// People are seen from above as shoulders and a round head, so they read
// differently from the long-bodied animals.
bool isPerson(const std::string &animation) {
  static const char *const kPeople[] = {"egypt_", "roman_", "japan_", "modern_"};
  return hasAny(animation, kPeople) && !has(animation, "japanmonster");
}

// The first word found in the part's name picks the branch. Shapes are placed around the frame's
// centre, (32, 24); the figure faces right, so a larger x is further forward and its left side has
// the smaller y.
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
      c.polygon({{cx - 7, cy - 7}, {cx - 13, cy - 8}, {cx - 13, cy + 8}, {cx - 7, cy + 7}},
                Rgba(230, 190, 60));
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
    // The lower arm ends exactly where the hand's disc is centred, 5 forward and 13 out, so the
    // two join.
    c.line(cx, cy + side * 11, cx + (has(part, "lower") ? 5 : 2), cy + side * 13, 3,
           colour.shade(-0.2));
  } else if (has(part, "shield")) {
    if (look.squareShield) {
      c.roundedBox(int(cx - 4), int(cy + 11), 14, 7, 1.5, Rgba(190, 30, 30), Rgba(230, 200, 80),
                   1.5);
    } else {
      ellipse(c, cx + 4, cy + 14, 3, 8,
              look.head == H::Headdress ? Rgba(240, 240, 230) : Rgba(200, 170, 60));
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
  // rx and ry are the half sizes of a body already drawn, so the marks spread with it. The body
  // has to come first or it would cover them.
  switch (look.marking) {
  case M::Stripes:
    // The outer stripes lie 0.6 of rx from the middle and rise to 0.8 of ry. Since 0.36 + 0.64 =
    // 1, their upper ends just touch the ellipse's edge; larger factors would push them out of the
    // body.
    for (int i = -2; i <= 2; ++i)
      c.line(x + i * rx * 0.3, cy - ry * 0.8, x + i * rx * 0.3 - 2, cy + ry * 0.8,
             std::max(1.5, rx * 0.12), look.mark);
    break;
  case M::Spots:
    for (int i = 0; i < 6; ++i)
      c.disc(x + rx * 0.55 * std::cos(i * 2.1), cy + ry * 0.5 * std::sin(i * 2.1),
             std::max(1.2, ry * 0.22), look.mark);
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

// The same first-match scheme as drawPersonPart, for bodies lying along x with the head at the
// right. A name can hold several of the words, so moving a branch can change a part's shape.
void drawPart(Canvas &c, const std::string &part, Rgba colour, const FigureLook &look) {
  const double cx = kFigureW / 2.0, cy = kFigureH / 2.0;
  const PartPlace p = placeOf(part);
  const Rgba dark = colour.shade(-0.35), light = colour.shade(0.3);
  // Zero for a part without a side, which puts such a wing or tread on the midline; the limb
  // branches default to the right instead.
  const double sy = p.side * 13;
  if (has(part, "head")) {
    const double hs = look.headSize;
    // Mane, frill and tube crest are painted before the head so that it hides their inner part,
    // while crest, dome, horns and eyes go on top.
    if (look.mane)
      c.disc(cx + 19, cy, 10, look.mark);
    if (look.frill) {
      c.disc(cx + 13, cy, 10.5, look.mark.shade(-0.3));
      c.disc(cx + 13, cy, 9, look.mark);
    }
    if (look.tubeCrest)
      c.line(cx + 20, cy, cx + 3, cy, 4, look.mark);
    // Length grows with the full factor but width stops at 1.2: a head size of 1.5 gives radii of
    // 12 and 7.8. Its front then reaches x = 64, the frame's right edge, which leaves no room for
    // a larger factor.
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
    // tail and tail1 share the first place, and each higher number sits 7 pixels further back. For
    // tail2, x is 9 and the point reaches 0, the frame's left edge.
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
    c.line(cx + 4, cy + 8, cx + 30, cy + 8, 1.8,
           has(part, "laser") ? Rgba(255, 60, 60) : Rgba(150, 110, 60));
  } else if (has(part, "shield")) {
    ellipse(c, cx + 6, cy + 11, 4, 8, Rgba(200, 170, 60));
  } else if (has(part, "foot") || has(part, "leg")) {
    // Front feet stand 7.2 pixels ahead of the centre and back ones 7.2 behind. With along at 0,
    // for a middle foot or one without a row, the shift is 4 ahead.
    const double x = cx + (p.along != 0 ? p.along * 12 : 4) + (has(part, "leg") ? -3 : 0);
    const double side = p.side != 0 ? p.side : 1;
    ellipse(c, x, cy + side * 11, 5, 3.5, dark);
  } else if (has(part, "hand") || has(part, "arm")) {
    const double x = cx + 8 + p.along * 10 + (has(part, "arm") ? -3 : 0);
    const double side = p.side != 0 ? p.side : 1;
    const double reach = has(part, "arm") ? 12 : 16;
    c.line(x - 3, cy + side * 6, x, cy + side * reach, 2.2, dark);
  } else if (has(part, "body") || has(part, "toga") || has(part, "top") || has(part, "bottom")) {
    // Numbered segments 1, 2 and 3 lie at 11, 4 and -3 from the centre. They are 7 apart with an
    // unscaled half length of 6, so neighbours overlap and read as one body.
    double x = cx;
    if (has(part, "upper"))
      x += 6;
    else if (has(part, "lower"))
      x -= 6;
    else if (p.index > 0)
      x += 18 - 7 * p.index; // a snake's or worm's segments, head first
    const double rx =
        (p.index > 0 ? 6 : (has(part, "upper") || has(part, "lower") ? 10 : 14)) * look.bodyLength;
    const double ry = (p.index > 0 ? 5 : 9) * look.bodyWidth;
    // The spikes rise from the midline and are drawn before the body, which hides their bases.
    // Skipping the lower piece keeps a body split in two from getting two sails.
    if (look.sail && !has(part, "lower"))
      for (int i = -2; i <= 2; ++i)
        c.polygon({{x + i * 4 - 3, cy}, {x + i * 4, cy - ry - 5}, {x + i * 4 + 3, cy}}, look.mark);
    shadedEllipse(c, x, cy, rx, ry, has(part, "toga") ? Rgba(240, 240, 230) : colour);
    drawMarkings(c, x, cy, rx, ry, look);
  } else {
    // Parts of machines and scenery: a plate at a place of its own.
    const uint32_t h = nameHash(part);
    // The place comes from the name's hash, so a part keeps its spot between frames. x runs from
    // 20 to 43 and y from 16 to 31, which keeps the 12 by 10 plate inside the frame.
    const double x = cx - 12 + h % 24, y = cy - 8 + (h >> 8) % 16;
    c.roundedBox(int(x - 6), int(y - 5), 12, 10, 3, colour, dark);
  }
}

} // namespace

// The animation's name decides between person and creature, but the prefix decides the look. Only
// the creature path makes the colour livelier; people get it as passed.
void drawFigurePart(Canvas &c, const std::string &animation, const std::string &part,
                    const std::string &prefix, Rgba colour) {
  if (isPerson(animation))
    drawPersonPart(c, part, colour, personLook(prefix));
  else
    drawPart(c, part, livelier(colour), figureLook(prefix));
}

// Offsets, angle and opacity of one frame of a part: legs step, wings
// beat, tails sway, fire flickers.
AnimationFrameSpec moveFrame(const std::string &part, const std::string &action, int frame,
                             int frames) {
  AnimationFrameSpec f;
  // One full turn spread over all frames, so the step from the last frame back to the first is
  // like the others and the loop has no jump. frames must not be 0.
  const double phase = 2 * kPi * frame / frames;
  const PartPlace p = placeOf(part);
  // Front left and back right get 1, front right and back left get -1, so four legs step in
  // diagonal pairs. Without a row only the side counts.
  const double flip = (p.side < 0) != (p.along < 0 && p.along != 0) ? 1 : -1;
  const bool moving = action != "stand";
  // Scales the swings below: a foot moves up to 4 pixels each way when walking, 2 when shuffling
  // and 1 when standing. An empty action counts as moving and gets the full amount.
  const double amount = action == "shuffle" ? 0.5 : (moving ? 1 : 0.25);
  f.interpolate = true;
  // Arms swing with the opposite sign to legs. Wings shrink to 0.65 at full amount. Tails and
  // numbered segments add their number to the phase, so neighbours are one radian apart and a wave
  // runs along the body.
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
  // Separate from the chain above, so a part can move and flicker at once. Even frames are opaque
  // and odd ones drop to 0.55.
  if (action == "fire" || action == "erupt" || has(part, "glow") || has(part, "laser"))
    f.opacity = frame % 2 ? 0.55 : 1.0;
  return f;
}

// "ala_walk_foot_left" -> action "walk", figure cell "ala_foot_left".
void splitAnimation(const std::string &name, std::string &action, std::string &part,
                    std::string &cell) {
  static const char *const kActions[] = {"stand", "walk", "shuffle", "fire", "erupt"};
  // These defaults stand when the name holds no action word: action stays empty, and part and cell
  // are the full name. The outputs must not be the same string as name, which is still read after
  // they are written.
  action.clear();
  part = name;
  cell = name;
  size_t at = 0;
  // Letting at equal the size treats an empty name or a trailing underscore as one empty word; at
  // then moves past the end and the loop stops.
  while (at <= name.size()) {
    const size_t end = std::min(name.find('_', at), name.size());
    const std::string word = name.substr(at, end - at);
    // Whole words are compared, so firefly is not fire. Only the first action counts, and later
    // ones stay in the part.
    for (const char *a : kActions)
      if (word == a && action.empty()) {
        action = word;
        // A name ending in its action, such as x_fire, gets part whole and cell x_whole. Leaving
        // the action out of the cell lets ala_walk_foot_left and ala_stand_foot_left share one
        // drawing, ala_foot_left.
        part = end < name.size() ? name.substr(end + 1) : std::string("whole");
        cell = name.substr(0, at) + part;
      }
    at = end + 1;
  }
}

} // namespace contentgen
