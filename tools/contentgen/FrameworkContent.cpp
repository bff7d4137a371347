#include "tools/contentgen/FrameworkContent.h"

#include "tools/contentgen/Content.h"

#include <cmath>
#include <string>

namespace contentgen {

namespace {

// The framework's palette: steel blue frames, warm orange accents.
const Rgba kOutline(24, 30, 44);
const Rgba kSteel(86, 110, 150);
const Rgba kSteelLight(170, 190, 220);
const Rgba kPanel(226, 230, 240);
const Rgba kAccent(0xca, 0x60, 0x03); // the large frame's band colour
const Rgba kAccentLight(255, 170, 70);
const Rgba kGreen(60, 170, 80);
const Rgba kWhite(255, 255, 255);
const Rgba kShadow(0, 0, 0, 90);

// The large dialog frame's corner: a 2-pixel outline and a 5-pixel band,
// rounded, matching the straight strips the window draws itself; the
// interior is left clear for the window's own fill.
Canvas largeFrameCorner() {
  const int size = 24;
  Canvas c(size, size);
  // A box much larger than the cell so only its top-left corner shows.
  c.roundedBox(0, 0, size * 4, size * 4, 12, Rgba(0xe3, 0xe5, 0xef), Rgba(0, 0, 0), 2);
  c.roundedBox(2, 2, size * 4, size * 4, 10, Rgba(), kAccent, 5);
  c.disc(12.5, 12.5, 3, kAccentLight);
  c.ring(12.5, 12.5, 3, 1, Rgba(120, 50, 0));
  return c;
}

// The small frame reaches 6 px beyond its window at the corners and 4 px
// along the edges: the edges carry an outline, a band and an inner line;
// the corner repeats them around a rounded bend, shifted by 2 px.
const int kEdgeDepth = 10;
Rgba smallFrameLayer(double depth) { // depth from the outer edge of an edge cell
  if (depth < 2)
    return kOutline;
  if (depth < 6)
    return Rgba::mix(kSteelLight, kSteel, (depth - 2) / 4);
  if (depth < 7)
    return kOutline.withAlpha(200);
  return kShadow.withAlpha(uint8_t(60 - (depth - 7) * 18));
}

Canvas smallFrameEdgeTop() {
  Canvas c(16, kEdgeDepth);
  for (int y = 0; y < kEdgeDepth; ++y)
    c.fillRect(0, y, 16, 1, smallFrameLayer(y));
  return c;
}

Canvas smallFrameEdgeLeft() {
  Canvas c(kEdgeDepth, 16);
  for (int x = 0; x < kEdgeDepth; ++x)
    c.fillRect(x, 0, 1, 16, smallFrameLayer(x));
  return c;
}

Canvas smallFrameCorner() {
  const int size = 24;
  Canvas c(size, size);
  const double radius = 9;
  // Distance inwards from the rounded outer edge, which starts 2 px in.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double px = x + 0.5 - 2, py = y + 0.5 - 2;
      double depth;
      if (px < radius && py < radius)
        depth = radius - std::hypot(radius - px, radius - py);
      else
        depth = std::min(px, py);
      depth -= 0.5; // a pixel's depth is where it starts, as in the edges
      if (depth < -0.5 || depth >= kEdgeDepth)
        continue;
      c.blend(x, y, smallFrameLayer(std::max(depth, 0.0)), depth < 0 ? 0.5 + depth + 0.5 : 1.0);
    }
  c.disc(9, 9, 2.5, kAccentLight);
  return c;
}

Canvas smallFrameFill() {
  Canvas c(32, 32, kPanel);
  // A faint diagonal weave that tiles every 32 pixels.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if ((x + y) % 16 == 0 || (x - y + 32) % 16 == 0)
        c.blend(x, y, Rgba(180, 190, 210), 0.35);
  return c;
}

// Three slices of a horizontal pill: left cap, tiling middle, right cap.
struct Slices {
  Canvas left, middle, right;
};

Slices pillSlices(int capWidth, int middleWidth, int height, int bodyTop, int bodyHeight, Rgba top, Rgba bottom,
                  Rgba outline, bool shadow, uint8_t gloss = 70) {
  const int whole = capWidth * 2 + middleWidth;
  Canvas pill(whole, height);
  const double radius = std::min(capWidth, bodyHeight / 2);
  if (shadow)
    pill.roundedBox(1, bodyTop + 3, whole - 2, bodyHeight, radius, kShadow, Rgba(), 0);
  pill.roundedGradientBox(0, bodyTop, whole, bodyHeight, radius, top, bottom, outline, 2);
  // A highlight along the upper half.
  pill.roundedBox(3, bodyTop + 3, whole - 6, bodyHeight / 2 - 3, radius / 2, kWhite.withAlpha(gloss), Rgba(), 0);
  Slices s{Canvas(capWidth, height), Canvas(middleWidth, height), Canvas(capWidth, height)};
  s.left.copy(pill, 0, 0);
  s.middle.copy(pill, -capWidth, 0);
  s.right.copy(pill, -(capWidth + middleWidth), 0);
  return s;
}

void addSlices(ImageMapSheet &sheet, const std::string &left, const std::string &middle, const std::string &right,
               const Slices &s) {
  sheet.addCell(left, s.left);
  sheet.addCell(middle, s.middle);
  sheet.addCell(right, s.right);
}

void addButtons(ImageMapSheet &sheet) {
  // The large button: its window is 100 px high and its caption sits 6 px
  // above the middle, so the body is centred on y = 44. Its white caption
  // needs a body dark enough to read on, so the shine is faint.
  addSlices(sheet, "gui_button_left", "gui_button_fill", "gui_button_right",
            pillSlices(28, 16, 92, 14, 60, Rgba(170, 72, 10), Rgba(125, 50, 0), Rgba(70, 30, 0), true, 20));
  // The small button, 36 px high, in its three looks, all dark enough for
  // the white caption.
  struct Look {
    const char *state;
    Rgba top, bottom;
  };
  const Look looks[] = {{"up", Rgba(84, 108, 150), Rgba(54, 72, 104)},
                        {"down", Rgba(44, 58, 84), Rgba(70, 92, 130)},
                        {"over", Rgba(90, 114, 156), Rgba(66, 88, 126)}};
  for (const Look &look : looks) {
    const std::string base = std::string("gui_small_button_") + look.state + "_";
    addSlices(sheet, base + "left", base + "fill", base + "right",
              pillSlices(12, 8, 36, 1, 33, look.top, look.bottom, kOutline, false, 20));
  }
}

Canvas checkBox(int size, Rgba top, Rgba bottom) {
  Canvas c(size, size);
  c.roundedGradientBox(1, 1, size - 2, size - 2, size / 6.0, top, bottom, kOutline, size >= 28 ? 2 : 1.5);
  c.roundedBox(size / 5, size / 5, size - 2 * (size / 5), size - 2 * (size / 5), size / 10.0,
               kWhite.withAlpha(200), Rgba(0, 0, 0, 60), 1);
  return c;
}

Canvas tick(int size) {
  Canvas c(size, size);
  const double s = size;
  c.line(s * 0.22, s * 0.52, s * 0.42, s * 0.74, s * 0.14, kGreen.shade(-0.4));
  c.line(s * 0.42, s * 0.74, s * 0.80, s * 0.22, s * 0.14, kGreen.shade(-0.4));
  c.line(s * 0.22, s * 0.50, s * 0.42, s * 0.71, s * 0.09, kGreen);
  c.line(s * 0.42, s * 0.71, s * 0.80, s * 0.20, s * 0.09, kGreen);
  return c;
}

void addCheckBoxes(ImageMapSheet &sheet) {
  sheet.addCell("gui_checkbox_up", checkBox(20, kSteelLight, kSteel));
  sheet.addCell("gui_checkbox_over", checkBox(20, kSteelLight.shade(0.4), kSteelLight));
  sheet.addCell("gui_checkbox_selected", tick(20));
  sheet.addCell("gui_checkbox_up_big", checkBox(32, kSteelLight, kSteel));
  sheet.addCell("gui_checkbox_selected_big", tick(32));
}

// A square arrow button pointing up, down, left or right.
Canvas arrowButton(int size, int direction, bool pressed) {
  Canvas c(size, size);
  const Rgba top = pressed ? kSteel : kSteelLight, bottom = pressed ? kSteelLight : kSteel;
  c.roundedGradientBox(0, 0, size, size, 3, top, bottom, kOutline, 1);
  const double m = size / 2.0, a = size * 0.28, o = pressed ? 1 : 0;
  std::vector<std::pair<double, double>> tri;
  switch (direction) {
  case 0: tri = {{m - a, m + a * 0.6}, {m + a, m + a * 0.6}, {m, m - a * 0.7}}; break; // up
  case 1: tri = {{m - a, m - a * 0.6}, {m + a, m - a * 0.6}, {m, m + a * 0.7}}; break; // down
  case 2: tri = {{m + a * 0.6, m - a}, {m + a * 0.6, m + a}, {m - a * 0.7, m}}; break; // left
  default: tri = {{m - a * 0.6, m - a}, {m - a * 0.6, m + a}, {m + a * 0.7, m}}; break; // right
  }
  for (auto &p : tri) {
    p.first += o;
    p.second += o;
  }
  c.polygon(tri, kOutline);
  return c;
}

void addScrollArrows(ImageMapSheet &sheet) {
  const char *names[] = {"up", "down", "left", "right"};
  for (int d = 0; d < 4; ++d) {
    const std::string base = std::string("gui_") + names[d] + "_scroll_";
    sheet.addCell(base + "up", arrowButton(20, d, false));
    sheet.addCell(base + "down", arrowButton(20, d, true));
  }
}

Canvas sliderKnob(int w, int h, Rgba top, Rgba bottom) {
  Canvas c(w, h);
  c.roundedBox(2, 3, w - 3, h - 3, w / 3.0, kShadow, Rgba(), 0);
  c.roundedGradientBox(1, 1, w - 3, h - 3, w / 3.0, top, bottom, kOutline, 1.5);
  for (int i = -1; i <= 1; ++i) // grip lines
    c.fillRect(w / 2 - 1 + i * 4 - 1, h / 3, 1, h / 3, kOutline.withAlpha(120));
  return c;
}

void addSliders(ImageMapSheet &sheet) {
  addSlices(sheet, "gui_slider_left", "gui_slider_middle", "gui_slider_right",
            pillSlices(12, 8, 16, 1, 14, kSteel.shade(-0.3), kSteelLight, kOutline, false));
  sheet.addCell("gui_slider_button_up", sliderKnob(36, 48, kAccentLight, kAccent));
  addSlices(sheet, "gui_small_slider_left", "gui_small_slider_middle", "gui_small_slider_right",
            pillSlices(6, 8, 10, 1, 8, kSteel.shade(-0.3), kSteelLight, kOutline, false));
  sheet.addCell("gui_small_slider_button_up", sliderKnob(16, 24, kSteelLight, kSteel));
  sheet.addCell("gui_small_slider_button_down", sliderKnob(16, 24, kSteel, kSteelLight));
  sheet.addCell("gui_small_slider_button_over", sliderKnob(16, 24, kSteelLight.shade(0.4), kSteelLight));
}

// Eight frame pieces of a group box whose frame is `depth` pixels thick:
// corners depth x depth, edges depth thick and 16 long.
void addGroupBox(ImageMapSheet &sheet, const std::string &prefix, int depth, Rgba line, Rgba band) {
  auto layer = [&](double d) -> Rgba {
    if (d < 1)
      return line;
    if (d < depth - 3)
      return band;
    if (d < depth - 2)
      return line.withAlpha(160);
    return Rgba();
  };
  Canvas top(16, depth), left(depth, 16);
  for (int i = 0; i < depth; ++i) {
    top.fillRect(0, i, 16, 1, layer(i));
    left.fillRect(i, 0, 1, 16, layer(i));
  }
  Canvas corner(depth, depth);
  const double radius = depth - 2;
  for (int y = 0; y < depth; ++y)
    for (int x = 0; x < depth; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double d = (px < radius && py < radius) ? radius - std::hypot(radius - px, radius - py) : std::min(px, py);
      if (d >= -0.5)
        corner.blend(x, y, layer(std::max(d, 0.0)), d < 0 ? d + 1 : 1.0);
    }
  // The other corners and edges are the same pieces turned.
  auto mirror = [](const Canvas &src, bool fx, bool fy) {
    Canvas out(src.width(), src.height());
    for (int y = 0; y < src.height(); ++y)
      for (int x = 0; x < src.width(); ++x)
        out.set(fx ? src.width() - 1 - x : x, fy ? src.height() - 1 - y : y, src.get(x, y));
    return out;
  };
  sheet.addCell(prefix + "topleft", corner);
  sheet.addCell(prefix + "topright", mirror(corner, true, false));
  sheet.addCell(prefix + "bottomright", mirror(corner, true, true));
  sheet.addCell(prefix + "bottomleft", mirror(corner, false, true));
  sheet.addCell(prefix + "top", top);
  sheet.addCell(prefix + "right", mirror(left, true, false));
  sheet.addCell(prefix + "bottom", mirror(top, false, true));
  sheet.addCell(prefix + "left", left);
}

// Cursors: the hot spots the framework uses are the arrow's tip (1, 1),
// the hand's fingertip (15, 3) and the caret's centre (7, 6).
Canvas arrowCursor() {
  Canvas c(20, 28);
  const std::vector<std::pair<double, double>> arrow = {{1, 1},   {1, 20},  {6, 15.5}, {9.5, 23.5},
                                                        {13, 22}, {9.5, 14.5}, {16, 14.5}};
  std::vector<std::pair<double, double>> shadow = arrow;
  for (auto &p : shadow) {
    p.first += 1.5;
    p.second += 1.5;
  }
  c.polygon(shadow, kShadow);
  c.polygon(arrow, kOutline);
  std::vector<std::pair<double, double>> inner = {{2.5, 4.5}, {2.5, 17}, {6.5, 13.2}, {10.2, 21.3},
                                                  {11, 21},   {7.6, 13}, {12.5, 13}};
  c.polygon(inner, kWhite);
  return c;
}

Canvas handCursor() {
  Canvas c(32, 32);
  // Pointing finger up to (15, 3), palm below.
  c.roundedBox(12, 2, 7, 18, 3.5, kWhite, kOutline, 1.5);
  c.roundedBox(9, 14, 17, 14, 4, kWhite, kOutline, 1.5);
  c.roundedBox(12, 2, 7, 14, 3.5, kWhite, Rgba(), 0);
  for (int i = 0; i < 3; ++i) // knuckles
    c.fillRect(15 + i * 4, 15, 1, 5, kOutline.withAlpha(150));
  c.roundedBox(5, 15, 6, 10, 3, kWhite, kOutline, 1.5);
  return c;
}

Canvas caretCursor() {
  Canvas c(15, 20);
  c.fillRect(6, 1, 3, 18, kWhite);
  c.fillRect(3, 0, 9, 3, kWhite);
  c.fillRect(3, 17, 9, 3, kWhite);
  c.fillRect(7, 1, 1, 18, kOutline);
  c.fillRect(4, 1, 7, 1, kOutline);
  c.fillRect(4, 18, 7, 1, kOutline);
  return c;
}

// Particles are tinted by the engine, so they are drawn white.
Canvas softDot(int size) {
  Canvas c(size, size);
  const double m = size / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x + 0.5 - m, y + 0.5 - m) / m;
      if (d < 1)
        c.set(x, y, kWhite.withAlpha(uint8_t(255 * (1 - d) * (1 - d))));
    }
  return c;
}

Canvas star(int size, int points) {
  Canvas c(size, size);
  const double m = size / 2.0;
  std::vector<std::pair<double, double>> poly;
  for (int i = 0; i < points * 2; ++i) {
    const double a = M_PI * i / points - M_PI / 2;
    const double r = i % 2 ? m * 0.4 : m * 0.95;
    poly.push_back({m + r * std::cos(a), m + r * std::sin(a)});
  }
  c.polygon(poly, kWhite);
  return c;
}

Canvas ringParticle(int size) {
  Canvas c(size, size);
  c.ring(size / 2.0, size / 2.0, size / 2.0 - 2, 2, kWhite);
  return c;
}

Canvas spark(int size) {
  Canvas c(size, size);
  c.line(2, size / 2.0, size - 2, size / 2.0, 2, kWhite);
  c.line(size / 2.0, 2, size / 2.0, size - 2, 2, kWhite);
  c.disc(size / 2.0, size / 2.0, size / 5.0, kWhite);
  return c;
}

void addParticlesAndSpinner(Content &content) {
  ImageMapSheet &sheet = content.addSheet("particles");
  sheet.setAlwaysNeeded(true);
  sheet.addCell("particle1", softDot(16));
  sheet.addCell("particle2", star(16, 5));
  sheet.addCell("particle3", ringParticle(16));
  sheet.addCell("particle5", spark(16));
  // A waiting indicator: a ring of dots, one of them bright, in eight turns.
  for (int i = 0; i < 8; ++i) {
    Canvas c(32, 32);
    for (int j = 0; j < 8; ++j) {
      const double a = 2 * M_PI * j / 8 - M_PI / 2;
      const int age = (i - j + 8) % 8;
      c.disc(16 + 11 * std::cos(a), 16 + 11 * std::sin(a), 3.2, kSteel.withAlpha(uint8_t(255 - age * 28)));
    }
    sheet.addCell("gui_spinner_" + std::to_string(i + 1), c);
  }

  AnimationSpec spinner{"gui_spinner", 0.8, true, {}};
  for (int i = 0; i < 8; ++i) {
    AnimationFrameSpec f;
    f.cellName = "gui_spinner_" + std::to_string(i + 1);
    spinner.frames.push_back(f);
  }
  content.addAnimation(spinner);

  // A star that turns and swells, eased between its frames.
  AnimationSpec pulse{"gui_pulsingstar", 1.2, true, {}};
  for (int i = 0; i < 4; ++i) {
    AnimationFrameSpec f;
    f.cellName = "particle2";
    f.angle = 90.0 * i;
    f.scale = i % 2 ? 1.4 : 1.0;
    f.opacity = i % 2 ? 1.0 : 0.7;
    f.interpolate = true;
    f.smoothIn = f.smoothOut = true;
    pulse.frames.push_back(f);
  }
  content.addAnimation(pulse);

  // A spark that flashes once and fades.
  AnimationSpec flash{"gui_sparkflash", 0.5, false, {}};
  AnimationFrameSpec a, b;
  a.cellName = b.cellName = "particle5";
  a.scale = 0.3;
  a.interpolate = true;
  a.smoothOut = true;
  b.scale = 1.5;
  b.opacity = 0;
  flash.frames = {a, b};
  content.addAnimation(flash);
}

void addStrings(Content &content) {
  content.addString("ok", "OK");
  content.addString("yes", "Yes");
  content.addString("no", "No");
  content.addString("windowtitle", "Grey Goo");
  content.addString("startgameloading", "Loading\xE2\x80\xA6");
  content.addString("digitgroupseparator", ",");
  content.addString("numfrancssingular", "%1% franc");
  content.addString("numfrancsplural", "%1% francs");
}

} // namespace

void writeFrameworkContent(Content &content) {
  ImageMapSheet &gui = content.addSheet("gui");
  gui.setAlwaysNeeded(true);
  gui.addCell("gui_window_bigtopleft", largeFrameCorner());
  gui.addCell("gui_small_window_bigtopleft", smallFrameCorner());
  gui.addCell("gui_small_window_edge_top", smallFrameEdgeTop());
  gui.addCell("gui_small_window_edge_left", smallFrameEdgeLeft());
  gui.addCell("gui_small_window_fill", smallFrameFill());
  addButtons(gui);
  addCheckBoxes(gui);
  addScrollArrows(gui);
  addSliders(gui);
  addGroupBox(gui, "groupbox_", 14, kOutline, kSteelLight);
  addGroupBox(gui, "gui_groupbox_", 10, kOutline, kAccent);
  Canvas groupFill(16, 16, Rgba(140, 143, 186));
  groupFill.fillRect(0, 0, 16, 1, Rgba(150, 153, 196));
  gui.addCell("gui_groupbox_fill", groupFill);

  ImageMapSheet &cursors = content.addSheet("cursors");
  cursors.setAlwaysNeeded(true);
  cursors.addCell("gui_arrow_cursor", arrowCursor());
  cursors.addCell("gui_hand_cursor", handCursor());
  cursors.addCell("gui_carret_cursor", caretCursor());

  addParticlesAndSpinner(content);
  addStrings(content);
}

} // namespace contentgen
