/*
 * Builds four looks at construction, each a left, middle and right picture cell with a tint, and
 * picks one by state_ on each draw. draw() passes the chosen look to drawThreeSlice(), puts the
 * caption over the picture and ends with the base window's drawing. The style decides the cells,
 * the font, the height and the way the caption is placed and shaded.
 */
#include "gui/widgets/TextButton.h"

#include "gui/widgets/CellDrawing.h"
#include "gui/text/Font.h"
#include "gui/image/ImageMaps.h"

namespace HGUI {

namespace {

constexpr int kSmallHeight = 36;
constexpr int kLargeHeight = 100;

} // namespace

TextButton::TextButton(int style) : style_(style) {
  ImageMaps *maps = ImageMaps::getInstance();
  auto setCells = [&](Look &look, const char *left, const char *middle, const char *right) {
    look.left = maps->getCell(left);
    look.middle = maps->getCell(middle);
    look.right = maps->getCell(right);
  };
  auto setTint = [](Look &look, double r, double g, double b, double a) {
    look.tint[0] = r;
    look.tint[1] = g;
    look.tint[2] = b;
    look.tint[3] = a;
  };
  if (style_ == 1) {
    setCells(looks_[StateUp], "gui_small_button_up_left", "gui_small_button_up_fill", "gui_small_button_up_right");
    setCells(looks_[StateDown], "gui_small_button_down_left", "gui_small_button_down_fill",
             "gui_small_button_down_right");
    setCells(looks_[StateOver], "gui_small_button_over_left", "gui_small_button_over_fill",
             "gui_small_button_over_right");
    // Disabled reuses the up pictures; the 0.7 alpha set further down is what tells the two apart.
    setCells(looks_[StateDisabled], "gui_small_button_up_left", "gui_small_button_up_fill",
             "gui_small_button_up_right");
    setFontIndex(9);
  } else {
    for (Look &look : looks_)
      setCells(look, "gui_button_left", "gui_button_fill", "gui_button_right");
    setTint(looks_[StateDown], 0.8, 0.8, 0.8, 1);
    setFontIndex(10);
  }
  setTint(looks_[StateDisabled], 1, 1, 1, 0.7);
  // The argument is ignored; the call gives a new button its style's height at once.
  setHeight(0);
}

TextButton::~TextButton() = default;

void TextButton::setHeight(int) { Button::setHeight(style_ == 1 ? kSmallHeight : kLargeHeight); }

void TextButton::drawThreeSlice(CellRef *left, CellRef *middle, CellRef *right, int l, int t, int r, int b,
                                double red, double green, double blue, double alpha) {
  // The window's alpha is multiplied in here, so callers pass the look's own alpha alone.
  float a = float(alpha * getEffectiveAlpha());
  // The tint shades a piece; its alpha fades it.
  auto drawAt = [&](CellRef *cell, int x) {
    cell->makeCurrent();
    ImageMap *map = cell->getMap();
    map->setColour(float(red), float(green), float(blue), 1.0f);
    map->drawCell(x, t, 0, 1, a, false, false);
  };
  int lw = cellWidth(left);
  int rw = cellWidth(right);
  int mw = cellWidth(middle);
  if (int tiles = tileCount(getWidth() - lw - rw, mw)) {
    ImageMap *map = middle->getMap();
    // Keeps the tiles from running under the caps; the extra 100 pixels above and below leave
    // pieces taller than the rectangle uncut.
    map->setClip(true, l + lw, t - 100, r - rw, b + 100);
    for (int i = 0; i < tiles; ++i)
      drawAt(middle, l + lw + i * mw);
    // Has to come before the caps, which lie outside the clipped strip.
    map->setClip(false, 0, 0, 0, 0);
  }
  if (left)
    drawAt(left, l);
  if (right)
    drawAt(right, r - rw);
}

void TextButton::draw() {
  int l = getScreenLeft(), t = getScreenTop(), r = getScreenRight(), b = getScreenBottom();
  double alpha = getEffectiveAlpha();
  if (state_ >= 0 && state_ <= 3) {
    Look &look = looks_[state_];
    drawThreeSlice(look.left, look.middle, look.right, l, t, r, b, look.tint[0], look.tint[1], look.tint[2],
                   look.tint[3]);
  }

  Font *font = getFont();
  if (font && !text_.empty()) {
    bool down = state_ == StateDown;
    int dx, dy;
    if (style_ == 1) {
      // A pressed small button shifts its caption one pixel right and down; the large style keeps
      // one offset in every state.
      dx = down ? 1 : 0;
      dy = down ? 2 : 1;
    } else {
      dx = -5;
      dy = -6;
    }
    // Half the spare width goes on each side: a 200 wide button with an 80 wide caption starts it
    // 60 pixels in.
    int x = l + (getWidth() - font->getStringWidth(text_)) / 2;
    int y = t + (getHeight() - font->getHeight()) / 2 - 1;
    static const double kWhite[4] = {1, 1, 1, 1};
    const double *tint = down ? looks_[StateDown].tint : kWhite;
    double faceAlpha = alpha * tint[3];
    if (state_ == StateDisabled)
      faceAlpha *= 0.5;
    if (style_ == 1) {
      // The faint copy, one pixel up and left, is drawn first so that the caption proper covers
      // it.
      font->setColour(tint[0], tint[1], tint[2], 0.3 * faceAlpha);
      font->drawLeft(text_, x + dx - 1, y + dy - 1);
    }
    font->setColour(tint[0], tint[1], tint[2], faceAlpha);
    font->drawLeft(text_, x + dx, y + dy);
  }
  Window::draw();
}

} // namespace HGUI
