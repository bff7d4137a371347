#include "tools/contentgen/ComicArt.h"

#include "tools/contentgen/EmojiFont.h"
#include "tools/contentgen/PictureTable.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace contentgen {

namespace {

void blob(Canvas &c, double cx, double cy, double r) {
  c.disc(cx + r * 0.08, cy + r * 0.12, r, Rgba(0, 0, 0, 70));
  c.disc(cx, cy, r, Rgba(92, 98, 112));
  c.disc(cx - r * 0.05, cy - r * 0.05, r * 0.92, Rgba(150, 156, 168));
  c.disc(cx - r * 0.3, cy - r * 0.35, r * 0.3, Rgba(214, 220, 230, 200));
  c.disc(cx - r * 0.2, cy - r * 0.1, r * 0.08, Rgba(20, 20, 20));
  c.disc(cx + r * 0.2, cy - r * 0.1, r * 0.08, Rgba(20, 20, 20));
}

// A picture of the emoji font, `size` pixels on its longer side, with its
// bottom middle at (x, y); nothing when the font lacks it.
void place(Canvas &c, uint32_t codepoint, double x, double y, int size, bool mirror = false) {
  Canvas picture = croppedToInk(EmojiFont::instance().picture({codepoint}));
  if (picture.width() == 0)
    return;
  if (mirror)
    picture = mirrored(picture);
  const double s = double(size) / std::max(picture.width(), picture.height());
  picture = resized(picture, std::max(1, int(picture.width() * s)),
                    std::max(1, int(picture.height() * s)));
  c.blit(picture, int(x - picture.width() / 2.0), int(y - picture.height()));
}

// The laboratory: tiled wall, a bench along it with glassware and a
// microscope on it, a window at night, a clock.
void labPanel(Canvas &c, int x, int y, int w, int h, int n) {
  const int bench = y + h * 62 / 100;
  c.fillRect(x, y, w, bench - y, Rgba(196, 210, 214));
  for (int ty = y; ty < bench; ty += 24)
    c.fillRect(x, ty, w, 1, Rgba(170, 186, 190));
  for (int tx = x; tx < x + w; tx += 24)
    c.fillRect(tx, y, 1, bench - y, Rgba(170, 186, 190));
  // A night window with the moon, and a clock.
  const int wx = x + w * 8 / 100, wy = y + h * 10 / 100, ww = w * 28 / 100, wh = h * 30 / 100;
  c.fillRect(wx - 4, wy - 4, ww + 8, wh + 8, Rgba(90, 70, 50));
  c.gradientRect(wx, wy, ww, wh, Rgba(20, 26, 60), Rgba(40, 50, 100));
  c.disc(wx + ww * 0.7, wy + wh * 0.35, wh * 0.14, Rgba(250, 246, 210));
  c.fillRect(wx + ww / 2 - 2, wy, 4, wh, Rgba(90, 70, 50));
  const double cx = x + w * 0.85, cy = y + h * 0.2;
  c.disc(cx, cy, h * 0.08, Rgba(60, 60, 70));
  c.disc(cx, cy, h * 0.07, Rgba(250, 250, 245));
  c.line(cx, cy, cx, cy - h * 0.05, 3, Rgba(30, 30, 30));
  c.line(cx, cy, cx + h * 0.035 * std::cos(n * 1.2), cy + h * 0.035 * std::sin(n * 1.2), 3,
         Rgba(30, 30, 30));
  // The bench and its things.
  c.fillRect(x, bench, w, y + h - bench, Rgba(90, 96, 104));
  c.fillRect(x, bench, w, 10, Rgba(60, 66, 74));
  place(c, 0x1F52C, x + w * 0.78, bench + 4, h * 30 / 100); // microscope
  place(c, 0x2697, x + w * 0.2, bench + 4, h * 22 / 100);   // flask
  place(c, 0x1F9EA, x + w * 0.32, bench + 4, h * 18 / 100); // test tube
  place(c, 0x1F9EB, x + w * 0.62, bench + 6, h * 14 / 100); // petri dish
}

// Space: stars, a planet and a galaxy far away.
void spacePanel(Canvas &c, int x, int y, int w, int h, int n) {
  c.gradientRect(x, y, w, h, Rgba(14, 14, 40), Rgba(30, 24, 70));
  uint32_t seed = 0x5eed + uint32_t(n) * 977u;
  for (int i = 0; i < 70; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const int sx = x + int((seed >> 8) % uint32_t(w));
    seed = seed * 1664525u + 1013904223u;
    const int sy = y + int((seed >> 8) % uint32_t(h));
    c.disc(sx, sy, 1.2 + (seed >> 4) % 2, Rgba(255, 250, 230, 220));
  }
  place(c, n % 2 ? 0x1FA90 : 0x1F30C, x + w * 0.8, y + h * 0.45, h * 30 / 100);
}

} // namespace

Canvas comicPage(int page, bool ending, int width, int height) {
  Canvas c(width, height, Rgba(246, 240, 222));
  const int cols = 2, rows = 2, gap = 20;
  const int pw = (width - gap * (cols + 1)) / cols, ph = (height - gap * (rows + 1)) / rows;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i) {
      const int n = j * cols + i + page * 4;
      const int x = gap + i * (pw + gap), y = gap + j * (ph + gap);
      if (ending)
        spacePanel(c, x, y, pw, ph, n);
      else
        labPanel(c, x, y, pw, ph, n);
      const double grow = ending ? 1.6 - 0.25 * (j * cols + i) : 0.5 + 0.3 * (j * cols + i);
      blob(c, x + pw * 0.5, y + ph * 0.72, 40 * grow);
      c.outlineRect(x, y, pw, ph, Rgba(30, 30, 30), 4);
    }
  return c;
}

} // namespace contentgen
