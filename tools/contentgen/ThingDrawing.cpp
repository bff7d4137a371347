/*
 * Draws the pictures of named things on a Canvas with plain lines, discs, polygons and ellipses.
 * thingSize() picks a width and height from the name, and drawThing() works from the size of the
 * canvas it is given, so shapes are mostly laid out as fractions of that size. drawThing() first
 * offers the name to drawOwnPicture(), which holds pictures for particular names in fixed colours.
 * When that declines, word tables sort the name into a family whose shape is drawn, several of
 * them in the caller's colour. No state is kept between calls.
 */
#include "tools/contentgen/ThingDrawing.h"

#include "tools/contentgen/EntityDrawing.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {

// A thick line with a dark rim: thin things stay readable when small.
void rimmedLine(Canvas &c, double x1, double y1, double x2, double y2, double thickness,
                Rgba colour) {
  // The dark line goes first and the coloured one over it, so only the margin stays visible. Seven
  // more in thickness is 3.5 on either side, the same rim that rimmedDisc() and rimmedPolygon()
  // leave.
  c.line(x1, y1, x2, y2, thickness + 7, colour.shade(-0.85));
  c.line(x1, y1, x2, y2, thickness, colour);
}

void rimmedDisc(Canvas &c, double cx, double cy, double r, Rgba colour) {
  // Same order as in rimmedLine(): the dark disc has to be painted first, or it would cover the
  // coloured one.
  c.disc(cx, cy, r + 3.5, colour.shade(-0.85));
  c.disc(cx, cy, r, colour);
}

// Fills a larger dark copy of the outline, then the outline itself on top. The points must be in
// order round the shape, and the list must not be empty, because the middle is found by dividing
// by its size.
void rimmedPolygon(Canvas &c, const std::vector<std::pair<double, double>> &points, Rgba colour) {
  // The rim: the polygon pushed out by a pixel round its middle.
  double mx = 0, my = 0;
  for (const auto &p : points)
    mx += p.first, my += p.second;
  // The middle is the average of the corners, not of the area, so a side with many points pulls it
  // closer.
  mx /= points.size(), my /= points.size();
  std::vector<std::pair<double, double>> outer;
  for (const auto &p : points) {
    // Each corner moves 3.5 pixels straight away from the middle. With the middle at (10, 6) and a
    // corner at (13, 10), d is 5 and the corner moves by (2.1, 2.8) to (15.1, 12.8). The floor of
    // 0.001 keeps a corner that lies exactly on the middle from dividing zero by zero; it simply
    // stays put.
    const double dx = p.first - mx, dy = p.second - my, d = std::max(0.001, std::hypot(dx, dy));
    outer.push_back({p.first + dx / d * 3.5, p.second + dy / d * 3.5});
  }
  c.polygon(outer, colour.shade(-0.85));
  c.polygon(points, colour);
}

// Long things, things of the sky and plants each drawn as themselves; the
// rest falls to the shapes of their families below. True when drawn.
bool drawOwnPicture(Canvas &c, const std::string &name) {
  // Long things are laid out between x0 and x1 with their thickness taken from h, while round
  // things use r, the largest radius that leaves two pixels free at the edge. A 56 by 24 canvas
  // gives x0 = 3, x1 = 53 and r = 10; a 64 by 64 one gives r = 30. Each branch below returns as
  // soon as it has drawn, so an exact name must be tested before a looser match that would also
  // take it.
  const double w = c.width(), h = c.height(), cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 2;
  const double x0 = 3, x1 = w - 3;
  // Compares the first four characters only, so "bone" and any name that begins with it share this
  // picture. A shorter name just compares unequal.
  if (name.compare(0, 4, "bone") == 0) {
    const Rgba bone(240, 232, 205);
    rimmedLine(c, x0 + 6, cy, x1 - 6, cy, h * 0.4, bone);
    for (double x : {x0 + 5, x1 - 5})
      for (double t : {-1.0, 1.0})
        rimmedDisc(c, x, cy + t * h * 0.18, h * 0.2, bone);
    // The shaft is painted a second time without its rim. The four knobs were drawn over its ends
    // with dark rims of their own, and this pass covers the parts of those rims that cross the
    // shaft, so that the bone reads as one piece.
    c.line(x0 + 6, cy, x1 - 6, cy, h * 0.4, bone);
    return true;
  }
  if (name == "chalk") {
    const Rgba chalk(250, 250, 250);
    c.roundedBox(int(x0), int(cy - h * 0.36), int(x1 - x0), int(h * 0.72), h * 0.12, chalk,
                 Rgba(50, 50, 70), 2.5);
    // The coloured band is inset from the box so that it does not cover the outline. At 44 by 18
    // the box spans y 2 to 14 and the band 5 to 12.
    c.fillRect(int(x1 - 9), int(cy - h * 0.32 + 2), 6, int(h * 0.64 - 4), Rgba(120, 190, 250));
    return true;
  }
  if (has(name, "testtube")) {
    const double t = h * 0.5;
    rimmedLine(c, x0 + t / 2, cy, x1 - 3, cy, t, Rgba(215, 240, 255));
    // The filling stops at the middle, so the tube looks half full, and it is three thinner than
    // the glass, which leaves a pale wall showing on both sides.
    c.line(x0 + t / 2, cy, cx, cy, t - 3, Rgba(60, 200, 70));
    c.line(x1 - 3, cy - t / 2 - 1, x1 - 3, cy + t / 2 + 1, 2.5, Rgba(90, 110, 140));
    return true;
  }
  if (name == "eyedropper") {
    rimmedLine(c, x0 + 2, cy, x1 - 14, cy, h * 0.42, Rgba(215, 240, 255));
    rimmedPolygon(c, {{x0, cy}, {x0 + 8, cy - h * 0.14}, {x0 + 8, cy + h * 0.14}},
                  Rgba(215, 240, 255));
    rimmedDisc(c, x1 - 9, cy, h * 0.36, Rgba(200, 30, 40));
    return true;
  }
  if (has(name, "feather")) {
    const Rgba vane = name == "feather2" ? Rgba(225, 190, 140) : Rgba(235, 240, 250);
    std::vector<std::pair<double, double>> p;
    // The outline is traced in one closed run: one edge from left to right here, then the other
    // edge back in the loop below. Turning the second loop round would make the outline cross
    // itself. The power 0.8 moves the widest point towards the left: the sine peaks where t to the
    // 0.8 is one half, at t of about 0.42.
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
    // The head starts two pixels before the shaft ends, so the two overlap and no gap shows
    // between them.
    rimmedPolygon(c, {{x1 - 14, cy - h * 0.32}, {x1, cy}, {x1 - 14, cy + h * 0.32}},
                  Rgba(195, 200, 210));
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
    // Eight short segments stand in for the curve, going from a quarter turn on one side, through
    // the far end, to a quarter turn on the other. The first point lies at cy - 0.06h + 0.18h = cy
    // + 0.12h, which is the centre line of the shaft, so the hook grows out of it. Changing hy or
    // hr alone would break that join.
    for (int i = 0; i < 8; ++i) {
      const double a0 = kPi / 2 - kPi * i / 8, a1 = kPi / 2 - kPi * (i + 1) / 8;
      c.line(hx + hr * std::cos(a0), hy + hr * std::sin(a0), hx + hr * std::cos(a1),
             hy + hr * std::sin(a1), h * 0.2, Rgba(235, 190, 50));
    }
    return true;
  }
  if (name == "flail") {
    const double hx = x0 + (x1 - x0) * 0.62; // the handle is most of it
    rimmedLine(c, x0, cy, hx, cy, h * 0.38, Rgba(255, 235, 170));
    // Light bands and big beads: a dark floor must not swallow them.
    for (double x = x0 + 3; x < hx; x += 7)
      c.line(x, cy - h * 0.17, x, cy + h * 0.17, 2, Rgba(110, 150, 235));
    // Three strands fan out from the end of the handle. The beads sit at 1/2.4 and 2/2.4 of each
    // strand, about 42% and 83% of the way; x and y are scaled by the same fraction, which keeps a
    // bead on its strand.
    for (int i = -1; i <= 1; ++i) {
      rimmedLine(c, hx, cy, x1 - 2, cy + i * h * 0.3, 4, Rgba(255, 235, 170));
      for (int k = 1; k <= 2; ++k)
        rimmedDisc(c, hx + k * (x1 - 2 - hx) / 2.4, cy + i * h * 0.3 * k / 2.4, h * 0.2,
                   Rgba(255, 235, 170));
    }
    return true;
  }
  if (name == "stick1") {
    const Rgba bark(215, 180, 130);
    rimmedLine(c, x0, cy + 2, x1, cy - 1, h * 0.38, bark);
    rimmedLine(c, cx - 4, cy, cx + 8, cy - h * 0.4, h * 0.14, bark);
    rimmedLine(c, cx + 10, cy, cx + 18, cy + h * 0.38, h * 0.12, bark);
    // As with the bone, the main stick is repainted without a rim to hide the rims of the two
    // twigs where they start from it.
    c.line(x0, cy + 2, x1, cy - 1, h * 0.38, bark);
    ellipse(c, cx + 10, cy - h * 0.38, 5, 2.5, Rgba(80, 160, 60), -0.5);
    return true;
  }
  if (name == "katana" || name == "wakizashi" || name == "tanto") {
    const Rgba handle = name == "katana"      ? Rgba(25, 25, 30)
                        : name == "wakizashi" ? Rgba(170, 30, 30)
                                              : Rgba(245, 245, 245);
    const double grip = name == "tanto" ? w * 0.38 : w * 0.3, t = h * 0.48;
    rimmedLine(c, x0, cy, x0 + grip, cy, t * 1.2, handle);
    for (double x = x0 + 3; x < x0 + grip - 2; x += 5)
      c.disc(x, cy, 1.1, name == "tanto" ? Rgba(40, 80, 160) : Rgba(230, 210, 120));
    std::vector<std::pair<double, double>> blade;
    // The bend bows the back of the blade: for a height of 22 it is 2.64, so the middle of the
    // back lies 7.92 from the centre line and its base 5.28. With a bend of 0 the back runs
    // straight to the half-way point and the tip falls on the centre line.
    const double b0 = x0 + grip + 2, bend = name == "tanto" ? 0 : h * 0.12;
    blade.push_back({b0, cy - t / 2});
    blade.push_back({(b0 + x1) / 2, cy - t / 2 - bend});
    blade.push_back({x1, cy - bend * 2});
    blade.push_back({x1 - 5, cy + t / 2 - bend});
    blade.push_back({b0, cy + t / 2});
    rimmedPolygon(c, blade, Rgba(215, 222, 235));
    // The guard is drawn last because it has to cover the joint between grip and blade, which meet
    // at b0. The tanto goes without one.
    if (name != "tanto")
      rimmedLine(c, b0 - 1, cy - h * 0.38, b0 - 1, cy + h * 0.38, 2.6,
                 name == "katana" ? Rgba(220, 180, 60) : Rgba(40, 40, 40));
    return true;
  }
  if (name == "calliper") {
    const Rgba steel(205, 212, 224);
    rimmedLine(c, x0 + 2, cy - h * 0.22, x1 - 2, cy - h * 0.22, h * 0.36, steel);
    for (double x = x0 + 6; x < x1 - 4; x += 4)
      c.line(x, cy - h * 0.32, x, cy - h * 0.22, 1, Rgba(40, 40, 50));
    // Both jaws come after the beam and its marks, so they hide the marks beneath them. Their
    // longer sides face each other: this jaw reaches 0.45h at its right edge, and the one at the
    // middle reaches 0.45h at its left edge.
    rimmedPolygon(c,
                  {{x0 + 2, cy - h * 0.3},
                   {x0 + 9, cy - h * 0.3},
                   {x0 + 9, cy + h * 0.45},
                   {x0 + 2, cy + h * 0.35}},
                  steel);
    rimmedPolygon(
        c,
        {{cx, cy - h * 0.3}, {cx + 7, cy - h * 0.3}, {cx + 7, cy + h * 0.35}, {cx, cy + h * 0.45}},
        Rgba(230, 200, 90));
    return true;
  }
  // --- plants -------------------------------------------------------------------
  if (name == "oak") {
    // The step of 0.785 is an eighth of a turn, so the eight discs close the ring evenly. Centres
    // at 0.5r plus a radius of 0.42r reach 0.92r, which stays inside the picture. Every second
    // disc is darker, so neighbours can be told apart.
    for (int i = 0; i < 8; ++i)
      c.disc(cx + r * 0.5 * std::cos(i * 0.785), cy + r * 0.5 * std::sin(i * 0.785), r * 0.42,
             Rgba(70, 120, 40).shade(-0.15 * (i % 2)));
    c.disc(cx, cy, r * 0.5, Rgba(95, 150, 55));
    for (int i = 0; i < 4; ++i)
      c.disc(cx + r * 0.3 * std::cos(i * 1.6 + 0.4), cy + r * 0.3 * std::sin(i * 1.6 + 0.4),
             r * 0.07, Rgba(150, 100, 40));
    return true;
  }
  if (name == "birch") {
    // A step of 2.4 radians is close to the golden angle, which spreads points round a circle
    // without lining them up, however many there are. The cherry tree and the two star and galaxy
    // clusters below use the same step.
    for (int i = 0; i < 14; ++i)
      c.disc(cx + r * 0.62 * std::cos(i * 2.4), cy + r * 0.62 * std::sin(i * 2.4) * 0.9, r * 0.2,
             Rgba(190, 225, 110));
    for (int i = 0; i < 5; ++i)
      c.line(cx, cy, cx + r * 0.85 * std::cos(i * 1.26), cy + r * 0.85 * std::sin(i * 1.26),
             r * 0.1, Rgba(250, 250, 245));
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
      // Each leaf is centred at 0.5r and is 0.5r long either way along its own direction, so it
      // runs from the trunk to the edge. Turning it by the same angle a that places it is what
      // makes it point outwards.
      ellipse(c, cx + r * 0.5 * std::cos(a), cy + r * 0.5 * std::sin(a), r * 0.5, r * 0.13,
              Rgba(110, 170, 50), a);
    }
    c.disc(cx, cy, r * 0.16, Rgba(140, 100, 50));
    return true;
  }
  if (name == "maple") {
    // Seven steps of 0.9 radians make 6.3, almost exactly a full turn, so the crown closes without
    // a visible gap.
    for (int i = 0; i < 7; ++i)
      star(c, cx + r * 0.45 * std::cos(i * 0.9), cy + r * 0.45 * std::sin(i * 0.9), r * 0.5,
           r * 0.3, 5, Rgba(215, 90, 35).shade(-0.1 * (i % 3)));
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
    // The two discs and this triangle share one colour and overlap, so they merge into a single
    // heart-shaped leaf. A colour changed in one has to be changed in all three.
    c.polygon({{cx - r * 0.85, cy + r * 0.1}, {cx + r * 0.85, cy + r * 0.1}, {cx, cy + r}},
              Rgba(90, 170, 60));
    for (int i = -1; i <= 1; ++i)
      c.line(cx, cy + r * 0.8, cx + i * r * 0.5, cy - r * 0.4, 1.3, Rgba(50, 110, 40));
    return true;
  }
  if (name == "fern1") {
    c.line(cx - r, cy + r * 0.6, cx + r, cy - r * 0.6, 1.5, Rgba(60, 110, 40));
    for (int i = 1; i < 9; ++i) {
      // The point (px, py) runs along the stalk drawn above; its 1.2r of fall matches the stalk's
      // ends at plus and minus 0.6r. The leaflets are longest near t = 0.45 and shrink both ways:
      // about 0.45r at the fourth, 0.25r at the eighth.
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
      // The arc runs from 0.3 to a full turn less 0.3, leaving 0.6 radians open on the right.
      // Because the list starts at the centre, the outline closes through it and the opening
      // becomes a wedge.
      const double a = 0.3 + (2 * kPi - 0.6) * i / 28;
      pad.push_back({cx + r * 0.95 * std::cos(a), cy + r * 0.95 * std::sin(a)});
    }
    c.polygon(pad, Rgba(60, 140, 70));
    for (int i = 0; i < 6; ++i)
      ellipse(c, cx - r * 0.1 + r * 0.3 * std::cos(i * 1.05), cy + r * 0.3 * std::sin(i * 1.05),
              r * 0.32, r * 0.14, Rgba(250, 190, 220), i * 1.05);
    c.disc(cx - r * 0.1, cy, r * 0.12, Rgba(250, 220, 60));
    return true;
  }
  if (name == "magnolia1") {
    for (int i = 0; i < 6; ++i)
      ellipse(c, cx + r * 0.45 * std::cos(i * 1.05), cy + r * 0.45 * std::sin(i * 1.05), r * 0.5,
              r * 0.28, Rgba(255, 250, 240), i * 1.05);
    // A loop of its own, not part of the one above: petals overlap their neighbours, and a pink
    // streak drawn together with its petal would be partly covered by the next petal.
    for (int i = 0; i < 6; ++i)
      ellipse(c, cx + r * 0.45 * std::cos(i * 1.05), cy + r * 0.45 * std::sin(i * 1.05), r * 0.25,
              r * 0.1, Rgba(235, 150, 190), i * 1.05);
    c.disc(cx, cy, r * 0.2, Rgba(230, 200, 60));
    return true;
  }
  if (name == "papyrus") {
    for (int i = 0; i < 18; ++i) {
      const double a = i * 2 * kPi / 18;
      c.line(cx, cy, cx + r * 0.95 * std::cos(a), cy + r * 0.95 * std::sin(a), 1.3,
             Rgba(160, 190, 60));
      c.disc(cx + r * 0.95 * std::cos(a), cy + r * 0.95 * std::sin(a), 1.8, Rgba(200, 170, 60));
    }
    c.disc(cx, cy, r * 0.15, Rgba(90, 130, 40));
    return true;
  }
  if (name == "cherry_tree") {
    for (int i = 0; i < 5; ++i)
      c.line(cx, cy, cx + r * 0.9 * std::cos(i * 1.26 + 0.3),
             cy + r * 0.9 * std::sin(i * 1.26 + 0.3), r * 0.1, Rgba(90, 55, 40));
    // The distance from the middle cycles through five steps, from about 0.43r to 0.66r, so the
    // blossoms form a loose band. The branches reach 0.9r and their tips stay visible beyond it.
    for (int i = 0; i < 16; ++i)
      c.disc(cx + r * (0.3 + 0.04 * (i % 5)) * 2 * std::cos(i * 2.4) / 1.4,
             cy + r * (0.3 + 0.04 * (i % 5)) * 2 * std::sin(i * 2.4) / 1.4, r * 0.16,
             Rgba(250, 175, 205, 230));
    return true;
  }
  if (name == "cherry_blossom") {
    for (int i = 0; i < 5; ++i)
      c.disc(cx + r * 0.48 * std::cos(i * 1.257 - kPi / 2),
             cy + r * 0.48 * std::sin(i * 1.257 - kPi / 2), r * 0.45, Rgba(250, 185, 210));
    c.disc(cx, cy, r * 0.25, Rgba(200, 60, 110));
    return true;
  }
  // --- the sky ----------------------------------------------------------------------
  if (name == "galaxy_spiral") {
    for (int arm = 0; arm < 2; ++arm)
      for (int i = 0; i < 40; ++i) {
        // The second arm is the first turned by half a circle. Along an arm the angle grows by up
        // to 3.4 radians while the distance grows from 0.1r to about 0.93r, which winds it
        // outwards; the dots shrink from 2.6 to about 1.2 on the way.
        const double t = i / 40.0, a = arm * kPi + t * 3.4, d = r * (0.1 + 0.85 * t);
        c.disc(cx + d * std::cos(a), cy + d * std::sin(a), 2.6 - 1.4 * t, Rgba(120, 170, 255, 220));
      }
    c.disc(cx, cy, r * 0.2, Rgba(255, 250, 220));
    return true;
  }
  if (name == "galaxy_elliptical") {
    // Drawn from the largest ellipse to the smallest, so each lies on top of the last and the
    // translucent layers add up towards the middle. Green goes from 200 to 240 and blue from 120
    // to 220; both must stay below 256, since the uint8_t casts would wrap round.
    for (int i = 6; i >= 1; --i)
      ellipse(c, cx, cy, r * 0.95 * i / 6, r * 0.55 * i / 6,
              Rgba(255, uint8_t(200 + 8 * (6 - i)), uint8_t(120 + 20 * (6 - i)), 90), 0.35);
    return true;
  }
  if (name == "galaxy_group") {
    // One row for each galaxy: x and y offset from the middle and half-length, all as fractions of
    // r, then the tilt in radians.
    const double spots[4][4] = {{-0.5, -0.45, 0.35, 0.5},
                                {0.5, -0.35, 0.3, -0.6},
                                {-0.35, 0.5, 0.28, 1.2},
                                {0.45, 0.5, 0.22, 0.1}};
    const Rgba colours[4] = {Rgba(255, 220, 150), Rgba(160, 200, 255), Rgba(255, 170, 200),
                             Rgba(220, 255, 200)};
    for (int i = 0; i < 4; ++i) {
      ellipse(c, cx + spots[i][0] * r, cy + spots[i][1] * r, r * spots[i][2],
              r * spots[i][2] * 0.45, colours[i], spots[i][3]);
      c.disc(cx + spots[i][0] * r, cy + spots[i][1] * r, r * 0.07, Rgba(255, 255, 255));
    }
    return true;
  }
  if (name == "galaxy_cluster") {
    for (int i = 0; i < 22; ++i) {
      // The square root gives every galaxy the same share of the area, so the field looks evenly
      // filled instead of crowded in the middle. The distances run from about 0.12r to 0.79r.
      const double d = r * 0.8 * std::sqrt((i + 0.5) / 22.0), a = i * 2.4;
      ellipse(c, cx + d * std::cos(a), cy + d * std::sin(a), r * 0.14, r * 0.08,
              Rgba(140, 120, 250), a);
    }
    return true;
  }
  if (name == "star_cluster") {
    c.disc(cx, cy, r * 0.95, Rgba(255, 240, 200, 60));
    for (int i = 0; i < 70; ++i) {
      // The power 0.8 lies above the square root that would spread the stars evenly, so they crowd
      // inwards: the half-way star sits near 0.52r, where an even spread would put it near 0.64r.
      const double d = r * 0.9 * std::pow((i + 0.5) / 70.0, 0.8), a = i * 2.4;
      c.disc(cx + d * std::cos(a), cy + d * std::sin(a), 1.3, Rgba(255, 250, 220));
    }
    c.disc(cx, cy, r * 0.3, Rgba(255, 250, 230));
    return true;
  }
  if (name == "super_cluster") {
    double px[9], py[9];
    for (int i = 0; i < 9; ++i) {
      // 37 leaves a remainder of 1 when divided by 9, so the term equals i and the distance grows
      // steadily from 0.25r to about 0.87r.
      const double d = r * (0.25 + 0.7 * ((i * 37) % 9) / 9.0), a = i * 2.2;
      px[i] = cx + d * std::cos(a), py[i] = cy + d * std::sin(a);
    }
    // All nine points are worked out beforehand because each line needs a later one. Stepping by
    // two through nine visits 0, 2, 4, 6, 8, 1, 3, 5, 7 and returns to 0, so the lines form one
    // closed path that misses no point.
    for (int i = 0; i < 9; ++i)
      c.line(px[i], py[i], px[(i + 2) % 9], py[(i + 2) % 9], 1.6, Rgba(220, 90, 220, 200));
    for (int i = 0; i < 9; ++i)
      c.disc(px[i], py[i], 3, Rgba(255, 200, 255));
    return true;
  }
  if (has(name, "nebula")) {
    const Rgba cloud = name == "nebula_1" ? Rgba(110, 200, 90, 110) : Rgba(220, 90, 200, 110);
    for (int i = 0; i < 9; ++i)
      c.disc(cx + r * 0.45 * std::cos(i * 1.9), cy + r * 0.35 * std::sin(i * 2.7),
             r * (0.35 + 0.05 * (i % 3)), cloud);
    return true;
  }
  if (name == "galactic_dust") {
    ellipse(c, cx, cy, r * 0.9, r * 0.6, Rgba(170, 110, 60, 70), 0.4);
    for (int i = 0; i < 90; ++i) {
      // The fractional part of multiples of 0.618 scatters t evenly over 0 to 1 without a random
      // generator, so the picture comes out the same on each run. The last factor of y is 1 at t =
      // 0.5 and 0 at both ends, which tapers the cloud. For i = 1, t is 0.618, x is about 0.21r
      // right of the middle and the factor is 0.764.
      const double t = (i * 0.618) - std::floor(i * 0.618);
      c.disc(cx - r * 0.9 + 1.8 * r * t,
             cy + r * 0.8 * std::sin(i * 1.7) * (1 - std::fabs(2 * t - 1)), 1.5,
             Rgba(150, 90, 40, 220));
    }
    return true;
  }
  if (name == "turtles_all_the_way_down") {
    // The index picks the corner: below 2 is the left side, odd is the smaller y. The tilt's sign
    // is the product of both choices, so diagonally opposite legs lean alike. Legs and head come
    // before the shell, which hides their inner ends.
    for (int i = 0; i < 4; ++i)
      ellipse(c, cx + (i < 2 ? -1 : 1) * r * 0.5, cy + (i % 2 ? -1 : 1) * r * 0.55, r * 0.25,
              r * 0.12, Rgba(90, 160, 80), (i % 2 ? -1 : 1) * (i < 2 ? 1 : -1) * 0.6);
    c.disc(cx + r * 0.85, cy, r * 0.18, Rgba(90, 160, 80));
    ellipse(c, cx, cy, r * 0.7, r * 0.55, Rgba(60, 90, 40));
    for (int i = 0; i < 6; ++i)
      c.disc(cx + r * 0.35 * std::cos(i * 1.05), cy + r * 0.28 * std::sin(i * 1.05), r * 0.14,
             Rgba(150, 120, 50));
    c.disc(cx, cy, r * 0.15, Rgba(150, 120, 50));
    return true;
  }
  // --- small things that were look-alikes -------------------------------------------
  if (has(name, "canopicjar")) {
    c.roundedBox(int(cx - r * 0.55), int(cy - r * 0.4), int(r * 1.1), int(r * 1.3), r * 0.4,
                 Rgba(235, 220, 180), Rgba(120, 100, 60), 1.5);
    c.disc(cx, cy - r * 0.55, r * 0.4, Rgba(60, 110, 180));
    c.disc(cx + r * 0.15, cy - r * 0.6, r * 0.08, Rgba(20, 20, 20));
    return true;
  }
  if (name == "credit_chip") {
    c.roundedBox(int(cx - r * 0.95), int(cy - r * 0.6), int(r * 1.9), int(r * 1.2), 3,
                 Rgba(200, 210, 255), Rgba(40, 50, 120), 1.5);
    c.roundedBox(int(cx - r * 0.6), int(cy - r * 0.25), int(r * 0.5), int(r * 0.45), 1,
                 Rgba(235, 195, 60), Rgba(150, 110, 20), 1);
    return true;
  }
  // Must be tested before the has() match on "future_building" below, which would otherwise take
  // this name as well.
  if (name == "future_building_2") {
    // A square tower with a landing pad on its roof.
    c.roundedBox(int(cx - r), int(cy - r), int(2 * r), int(2 * r), 3, Rgba(200, 205, 220),
                 Rgba(60, 60, 80), 2);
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
      c.line(cx + i * r * 0.3, cy - r * 0.75, cx + i * r * 0.3, cy + r * 0.75, 1.2,
             Rgba(40, 60, 110));
      c.line(cx - r * 0.75, cy + i * r * 0.3, cx + r * 0.75, cy + i * r * 0.3, 1.2,
             Rgba(40, 60, 110));
    }
    c.disc(cx, cy, r * 0.2, Rgba(255, 240, 120));
    return true;
  }
  if (has(name, "japan_") && has(name, "house")) {
    // Tiled roofs seen from above; the big house has a second roof on top.
    c.roundedBox(int(cx - r), int(cy - r * 0.8), int(2 * r), int(1.6 * r), 4, Rgba(90, 90, 100),
                 Rgba(30, 30, 35), 2);
    for (int i = 1; i < 5; ++i)
      c.line(cx - r + 2, cy - r * 0.8 + i * r * 0.32, cx + r - 2, cy - r * 0.8 + i * r * 0.32, 1.2,
             Rgba(50, 50, 60));
    if (has(name, "big")) {
      c.roundedBox(int(cx - r * 0.6), int(cy - r * 0.45), int(1.2 * r), int(0.9 * r), 3,
                   Rgba(60, 60, 70), Rgba(20, 20, 25), 2);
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
    // The wrapper ends start at 0.55r, while the sweet drawn after them reaches 0.6r, so it covers
    // their inner points and no gap shows.
    c.polygon({{cx - r * 0.55, cy}, {cx - r, cy - r * 0.45}, {cx - r, cy + r * 0.45}},
              paper.shade(-0.08));
    c.polygon({{cx + r * 0.55, cy}, {cx + r, cy - r * 0.45}, {cx + r, cy + r * 0.45}},
              paper.shade(-0.08));
    shadedEllipse(c, cx, cy, r * 0.6, r * 0.42, paper);
    for (int i = -1; i <= 1; ++i)
      c.line(cx + i * r * 0.25 - 3, cy - r * 0.3, cx + i * r * 0.25 + 3, cy + r * 0.3, 2,
             paper.shade(-0.25));
    return true;
  }
  // Reached only when no branch matched, and nothing has been painted by then, so drawThing()
  // starts on an untouched canvas.
  return false;
}

} // namespace

// Draws into a canvas that the caller has already sized. The colour is used by the galaxy, planet,
// cell and building families and by the last fallback; individual pictures, stars, trees, stones
// and blades have colours of their own and ignore it.
void drawThing(Canvas &c, const std::string &name, Rgba colour) {
  if (drawOwnPicture(c, name))
    return;
  const double w = c.width(), h = c.height(), cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 2;
  // Varies things within a family: it sets the turn of a galaxy, the height of a cell, the outline
  // of a stone and the shape of the fallback. Renaming a thing can therefore change how it looks.
  const uint32_t hash = nameHash(name);
  // The first matching branch wins, so the order of the tests below matters as much as the words.
  // "galactic" is listed here, for example, but a name matching "galactic_dust" goes to the
  // galaxies, which are tested earlier. Check a new word against the earlier tables before adding
  // it.
  static const char *const kPlanets[] = {"planet", "earth", "sun", "asteroid", "star_", "galactic"};
  static const char *const kGalaxies[] = {"galaxy", "nebula", "cluster", "galactic_dust",
                                          "turtles"};
  static const char *const kCells[] = {"amoeba", "bacteria", "pollen", "brain",  "raindrop", "egg",
                                       "grape",  "raisin",   "rice",   "oyster", "natron"};
  static const char *const kTrees[] = {"oak",      "maple",  "birch",    "redwood",
                                       "palm",     "cherry", "fern",     "lily",
                                       "magnolia", "leaf",   "mushroom", "papyrus"};
  static const char *const kStones[] = {"stone",  "rock",   "pebble", "mountain", "pyramid",
                                        "sphinx", "statue", "buddha", "colosseum"};
  static const char *const kBuildings[] = {"house", "temple", "building",    "station",
                                           "table", "coffin", "sarcophagus", "mosaic",
                                           "solar", "tarp",   "garden",      "vaccum"};
  static const char *const kBlades[] = {"bone",   "stick",     "bolt",       "spear",   "staff",
                                        "katana", "wakizashi", "tanto",      "crook",   "flail",
                                        "chalk",  "testtube",  "eyedropper", "feather", "calliper"};
  if (hasAny(name, kGalaxies)) {
    c.disc(cx, cy, r * 0.35, colour.shade(0.6).withAlpha(220));
    for (int i = 0; i < 60; ++i) {
      // Sixty dots at 0.35 radians each wind a little over three turns outwards. The hash adds 0
      // to 6 radians to the starting angle, and the factor 0.7 on y flattens the disc as if seen
      // at a slant.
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
    // Tested before kPlanets, which also lists "sun" and "star_", so these names get rays instead
    // of stripes. The two star layers above are in turn tested by exact name before this match
    // could take them.
    star(c, cx, cy, r, r * 0.6, 12, Rgba(255, 170, 40));
    c.disc(cx, cy, r * 0.55, Rgba(255, 230, 90));
  } else if (hasAny(name, kPlanets)) {
    c.disc(cx, cy, r, colour.shade(-0.4));
    // The smaller disc sits one pixel off the middle, so the dark one beneath shows as a rim one
    // pixel wide at the left and three at the right, which reads as shading.
    c.disc(cx - 1, cy - 1, r - 2, colour);
    for (int i = -2; i <= 2; ++i)
      c.line(cx - r * 0.8, cy + i * r * 0.3, cx + r * 0.8, cy + i * r * 0.3 + 2, 2,
             colour.shade(0.25).withAlpha(160));
    if (has(name, "earth")) {
      // Covers the body and most of the stripes already drawn, so the earth does not take the
      // caller's colour except near its rim.
      c.disc(cx, cy, r - 2, Rgba(40, 90, 200));
      ellipse(c, cx - r * 0.3, cy - r * 0.2, r * 0.35, r * 0.25, Rgba(60, 160, 70));
      ellipse(c, cx + r * 0.35, cy + r * 0.3, r * 0.25, r * 0.3, Rgba(60, 160, 70));
    }
    if (has(name, "rings"))
      ellipse(c, cx, cy, r, r * 0.25, Rgba(230, 210, 160, 180), -0.3);
    if (has(name, "asteroid"))
      for (int i = 0; i < 4; ++i)
        c.disc(cx + r * 0.4 * std::cos(i * 1.7), cy + r * 0.4 * std::sin(i * 2.3), r * 0.15,
               colour.shade(-0.3));
    c.ring(cx, cy, r - 0.5, 1, Rgba(255, 255, 255, 60));
  } else if (has(name, "candy")) {
    if (has(name, "overlay")) {
      ellipse(c, cx, cy, r * 0.55, r * 0.35, Rgba(255, 255, 255, 120));
      c.line(cx - r * 0.4, cy - r * 0.2, cx + r * 0.4, cy + r * 0.2, 3, Rgba(255, 255, 255, 200));
    } else {
      c.polygon({{cx - r * 0.55, cy}, {cx - r, cy - r * 0.45}, {cx - r, cy + r * 0.45}},
                Rgba(235, 235, 235));
      c.polygon({{cx + r * 0.55, cy}, {cx + r, cy - r * 0.45}, {cx + r, cy + r * 0.45}},
                Rgba(235, 235, 235));
      shadedEllipse(c, cx, cy, r * 0.6, r * 0.42, Rgba(250, 250, 250));
      for (int i = -1; i <= 1; ++i)
        c.line(cx + i * r * 0.25 - 3, cy - r * 0.3, cx + i * r * 0.25 + 3, cy + r * 0.3, 2,
               Rgba(190, 190, 190));
    }
  } else if (hasAny(name, kCells)) {
    // The remainder gives three builds: half-heights of 0.6r, 0.75r and 0.9r. The last equals the
    // half-width, so that cell is round.
    shadedEllipse(c, cx, cy, r * 0.9, r * (0.6 + 0.3 * (hash % 3) / 2.0), colour.withAlpha(220));
    c.disc(cx + r * 0.2, cy - r * 0.1, r * 0.25, colour.shade(-0.5));
    if (has(name, "pollen"))
      for (int i = 0; i < 12; ++i)
        c.line(cx, cy, cx + r * std::cos(i * kPi / 6), cy + r * std::sin(i * kPi / 6), 1.2,
               colour.shade(-0.3));
  } else if (hasAny(name, kTrees)) {
    const Rgba leaf = has(name, "cherry")
                          ? Rgba(245, 170, 200)
                          : (has(name, "maple") ? Rgba(200, 80, 40) : Rgba(60, 140, 60));
    if (has(name, "petal")) {
      ellipse(c, cx, cy, r * 0.8, r * 0.45, leaf, 0.5);
    } else if (has(name, "mushroom")) {
      c.disc(cx, cy, r * 0.9, Rgba(200, 50, 40));
      for (int i = 0; i < 5; ++i)
        c.disc(cx + r * 0.5 * std::cos(i * 1.3), cy + r * 0.5 * std::sin(i * 1.3), r * 0.12,
               Rgba(250, 250, 240));
    } else {
      for (int i = 0; i < 7; ++i)
        c.disc(cx + r * 0.45 * std::cos(i * 0.9), cy + r * 0.45 * std::sin(i * 0.9), r * 0.5,
               leaf.shade(-0.1 * (i % 3)));
      c.disc(cx, cy, r * 0.45, leaf.shade(0.2));
      c.disc(cx, cy, r * 0.1, Rgba(110, 70, 30));
    }
  } else if (hasAny(name, kStones)) {
    const Rgba grey = has(name, "bone")
                          ? Rgba(235, 230, 210)
                          : (has(name, "pyramid") || has(name, "sphinx") ? Rgba(215, 185, 120)
                                                                         : Rgba(140, 135, 130));
    if (has(name, "bone") || has(name, "stick")) {
      c.line(cx - r * 0.7, cy, cx + r * 0.7, cy, r * 0.3, grey);
      for (double s : {-1.0, 1.0})
        for (double t : {-1.0, 1.0})
          c.disc(cx + s * r * 0.75, cy + t * r * 0.18, r * 0.2, grey);
    } else if (has(name, "pyramid")) {
      c.polygon({{cx - r, cy + r}, {cx + r, cy + r}, {cx, cy - r}}, grey);
      // The second triangle covers the right half of the first in a darker shade, which gives the
      // pyramid a lit and a shaded face.
      c.polygon({{cx, cy + r}, {cx + r, cy + r}, {cx, cy - r}}, grey.shade(-0.25));
    } else {
      std::vector<std::pair<double, double>> p;
      for (int i = 0; i < 9; ++i) {
        // One bit of the hash for each of the nine corners decides between 0.7r and the full r.
        // With low bits 101, corners 0 and 2 stick out and corner 1 is drawn in, so differently
        // named stones get different outlines.
        const double rr = r * (0.7 + 0.3 * ((hash >> i) & 1));
        p.push_back({cx + rr * std::cos(i * 2 * kPi / 9), cy + rr * std::sin(i * 2 * kPi / 9)});
      }
      c.polygon(p, grey.shade(-0.3));
      ellipse(c, cx - r * 0.1, cy - r * 0.1, r * 0.55, r * 0.5, grey);
    }
  } else if (hasAny(name, kBuildings)) {
    c.roundedBox(int(cx - r), int(cy - r * 0.8), int(2 * r), int(1.6 * r), 2, colour,
                 colour.shade(-0.5), 2);
    c.polygon({{cx - r, cy - r * 0.8}, {cx + r, cy - r * 0.8}, {cx, cy - r * 0.1}},
              Rgba(170, 60, 50));
    // Windows 0.3r wide at steps of 0.5r leave gaps of 0.2r; the row runs from 0.7r left of the
    // middle to 0.6r right of it.
    for (int i = 0; i < 3; ++i)
      c.fillRect(int(cx - r * 0.7 + i * r * 0.5), int(cy + r * 0.1), int(r * 0.3), int(r * 0.3),
                 Rgba(250, 230, 120));
  } else if (hasAny(name, kBlades)) {
    const Rgba metal = has(name, "laser")                        ? Rgba(255, 60, 60)
                       : has(name, "bone") || has(name, "chalk") ? Rgba(235, 230, 210)
                       : has(name, "stick") || has(name, "staff") || has(name, "crook")
                           ? Rgba(130, 90, 50)
                           : Rgba(200, 205, 215);
    // Length comes from the width and not from r, which the short side limits: at 56 by 24 this
    // gives 26, where r is only 10.
    const double len = w / 2 - 2;
    c.line(cx - len, cy, cx + len * 0.6, cy, std::max(2.0, h * 0.22), metal);
    c.polygon({{cx + len * 0.6, cy - h * 0.3}, {cx + len, cy}, {cx + len * 0.6, cy + h * 0.3}},
              metal.shade(-0.2));
  } else if (has(name, "shuriken")) {
    star(c, cx, cy, r, r * 0.3, 4, Rgba(160, 165, 180));
    c.disc(cx, cy, r * 0.15, Rgba(30, 30, 30));
  } else if (has(name, "goohead") || has(name, "goo")) {
    shadedEllipse(c, cx, cy, r, r, Rgba(150, 150, 160));
  } else if (has(name, "eyes") || has(name, "eyelid")) {
    // The whites use the same centres, 0.45r to either side, as the pupils branch below. Keep the
    // two equal, so that pictures of the same size line up when laid over each other.
    c.disc(cx - r * 0.45, cy, r * 0.4, Rgba(250, 250, 250));
    c.disc(cx + r * 0.45, cy, r * 0.4, Rgba(250, 250, 250));
  } else if (has(name, "pupils")) {
    c.disc(cx - r * 0.45, cy, r * 0.18, Rgba(10, 10, 10));
    c.disc(cx + r * 0.45, cy, r * 0.18, Rgba(10, 10, 10));
  } else {
    // Jewels, jars, tools and food: a rounded object of its colour.
    const int shape = int(hash % 3);
    if (shape == 0)
      c.roundedGradientBox(int(cx - r * 0.7), int(cy - r * 0.9), int(r * 1.4), int(r * 1.8),
                           r * 0.4, colour.shade(0.3), colour.shade(-0.3), colour.shade(-0.6), 1.5);
    else if (shape == 1)
      c.ring(cx, cy, r * 0.75, r * 0.25, colour);
    else
      shadedEllipse(c, cx, cy, r * 0.95, r * 0.7, colour);
  }
}

// Size of a single picture by kind: long things are long.
void thingSize(const std::string &name, int &w, int &h) {
  static const char *const kLong[] = {"bolt",    "spear",    "staff", "katana",    "wakizashi",
                                      "tanto",   "crook",    "flail", "bone",      "stick",
                                      "feather", "testtube", "chalk", "eyedropper"};
  static const char *const kBig[] = {"galaxy",  "nebula",   "cluster", "planet",   "earth",
                                     "sun",     "house",    "temple",  "building", "colosseum",
                                     "pyramid", "mountain", "station", "galactic", "oak",
                                     "maple",   "birch",    "redwood", "tree",     "turtles"};
  // Both results are set before any test, so a name that matches nothing gets 40 by 40 and the
  // caller's variables need no starting value.
  w = h = 40;
  // The exact names come first because katana, tanto and chalk are in kLong too and would
  // otherwise get 56 by 24. In the same way a name that matches both tables is treated as long,
  // since kLong is tested before kBig.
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

} // namespace contentgen
