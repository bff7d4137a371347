/*
 * Each draw of a shown bubble measures the text, sizes the box, finds the anchor on screen, lets
 * layout push the frame back inside and then paints frame, fill and text. The box size and the
 * frame cells are members that draw sets and layoutAt reads, so a call to layout from outside
 * works with the values of the last draw. The cells have to be found before any layout, because
 * their sizes shift the frame.
 */
#include "screens/hud/TextBubble.h"

#include "gui/image/ImageMaps.h"
#include "gui/shapes/Shapes.h"
#include "gui/text/Font.h"
#include "gui/text/Fonts.h"
#include "gui/widgets/CellDrawing.h"
#include "gui/window/Window.h"
#include "services/options/Options.h"

#include <algorithm>
#include <cmath>

namespace {

// The frame is the group box's, in the order of the bubble's cells.
const char *const kCellNames[] = {"groupbox_topleft",     "groupbox_top",    "groupbox_topright",
                                  "groupbox_right",       "groupbox_bottomright",
                                  "groupbox_bottom",      "groupbox_bottomleft", "groupbox_left"};

constexpr int kTextFontSlot = 3;
// Room between the text and the frame's inner edge.
constexpr int kTextPadX = 4;
constexpr int kTextPadY = 2;
// Given as the limit across a strip's direction, where nothing has to be cut.
constexpr int kFarAway = 2000;

Font *textFont() {
  Fonts *fonts = Fonts::getInstance();
  return fonts ? fonts->getFont(kTextFontSlot) : nullptr;
}

// Rounds halves upwards: 2.5 gives 3 and -2.5 gives -2. The clamp keeps the cast within int, and
// NaN or an infinity becomes 0.
int rounded(double v) {
  if (!std::isfinite(v))
    return 0;
  return int(std::floor(std::clamp(v, -1e6, 1e6) + 0.5));
}

} // namespace

TextBubble::TextBubble(HGUI::Window *game) : game(game) {}

// The screen point takes precedence over the world anchor in each later draw.
void TextBubble::setScreenPoint(const Point &p) {
  screenAnchor = p;
  useScreenAnchor = true;
}

void TextBubble::setText(const std::string &newText) { text = newText; }

// Looks the cells up once, at the first draw while shown. A name missing at that moment stays null
// for the life of the bubble.
void TextBubble::findCells() {
  if (cellsFound)
    return;
  ImageMaps *maps = ImageMaps::getInstance();
  for (int i = 0; i < CellCount; ++i)
    cells[i] = maps->cellExists(kCellNames[i]) ? maps->getCell(kCellNames[i]) : nullptr;
  cellsFound = true;
}

// The anchor is the middle of the box's lower edge, and the results are the top-left corners of
// the corner cells. With the default margins, a 50 by 20 box, 8 by 8 cells and the anchor at 100,
// 100, the box spans 75 to 125 and 76 to 96, which gives x0 71, x1 124, y0 73 and y1 92. The inset
// in draw pairs the same margins and offsets, so both have to change together.
TextBubble::Layout TextBubble::layoutAt(int ax, int ay) const {
  Layout l;
  l.cw1 = HGUI::cellWidth(cells[TopLeft]);
  l.ch1 = HGUI::cellHeight(cells[TopLeft]);
  l.cw2 = HGUI::cellWidth(cells[BottomRight]);
  l.ch2 = HGUI::cellHeight(cells[BottomRight]);
  const int left = ax - boxWidth / 2, right = left + boxWidth;
  const int bottom = ay - (marginBottom - offsetBottom), top = bottom - boxHeight;
  l.x0 = left - (l.cw1 + offsetLeft - marginLeft);
  l.x1 = right - (marginTop - offsetTop);
  l.y0 = top - (l.ch1 + offsetRight - marginRight);
  l.y1 = bottom - (marginBottom - offsetBottom);
  return l;
}

// Moving the anchor moves the whole frame by the same amount, so one correction and a second
// layoutAt are enough: an x0 of -12 moves the anchor 12 to the right.
TextBubble::Layout TextBubble::layout(int ax, int ay, int screenWidth, int screenHeight) const {
  Layout l = layoutAt(ax, ay);
  // Pushed back onto the screen.
  if (l.x0 < 0)
    ax -= l.x0;
  // x1 is where the right column begins, so its width has to be added to get the frame's outer
  // edge.
  if (l.x1 + l.cw2 > screenWidth)
    ax -= l.x1 + l.cw2 - screenWidth;
  if (l.y0 < 0)
    ay -= l.y0;
  if (l.y1 + l.ch2 > screenHeight)
    ay -= l.y1 + l.ch2 - screenHeight;
  return layoutAt(ax, ay);
}

void TextBubble::draw(float a) {
  if (!shown)
    return;
  findCells();
  const float alpha = a * alphaFactor;
  Point anchor = screenAnchor;
  if (!useScreenAnchor && game)
    anchor = Point(game->worldToScreenPixelX(worldAnchor.x), game->worldToScreenPixelY(worldAnchor.y));

  // The box grows to hold its text.
  Font *font = text.empty() ? nullptr : textFont();
  // Starting from the smallest size on each draw lets the box shrink again after a long text.
  boxWidth = 50;
  boxHeight = 20;
  if (font) {
    // The inset is what the frame takes from the box's width, 5 with the defaults. A text 60 wide
    // asks for 60 + 5 + 8 = 73, which leaves 68 inside: the text and 4 on either side.
    const int inset = marginLeft - offsetLeft + marginTop - offsetTop;
    boxWidth = std::max(boxWidth, font->getStringWidth(text) + inset + 2 * kTextPadX);
    boxHeight = std::max(boxHeight, font->getHeight() + marginRight - offsetRight +
                                        marginBottom - offsetBottom + 2 * kTextPadY);
  }
  const Options *options = Options::peekInstance();
  const int screenWidth = options ? options->getWidth() : 800;
  const int screenHeight = options ? options->getScreenHeight() : 600;
  const Layout l = layout(rounded(anchor.x), rounded(anchor.y), screenWidth, screenHeight);

  // The strips and the fill start where the top-left cell ends and run to x1 and y1, so they meet
  // the corners without overlapping them.
  const int innerLeft = l.x0 + l.cw1, innerTop = l.y0 + l.ch1;
  using HGUI::tileCount;
  const int topWidth = HGUI::cellWidth(cells[Top]), bottomWidth = HGUI::cellWidth(cells[Bottom]);
  const int rightHeight = HGUI::cellHeight(cells[Right]), leftHeight = HGUI::cellHeight(cells[Left]);
  const float cellAlpha = alpha * tint[3];
  HGUI::drawFrameCell(cells[TopLeft], l.x0, l.y0, cellAlpha);
  HGUI::tileFrameCell(cells[Top], innerLeft, l.y0, tileCount(l.x1 - innerLeft, topWidth), 1, 0, 0, l.x1,
                      kFarAway, cellAlpha);
  HGUI::drawFrameCell(cells[TopRight], l.x1, l.y0, cellAlpha);
  HGUI::tileFrameCell(cells[Right], l.x1, innerTop, 1, tileCount(l.y1 - innerTop, rightHeight), 0, 0,
                      kFarAway, l.y1, cellAlpha);
  HGUI::drawFrameCell(cells[BottomRight], l.x1, l.y1, cellAlpha);
  HGUI::tileFrameCell(cells[Bottom], innerLeft, l.y1, tileCount(l.x1 - innerLeft, bottomWidth), 1, 0, 0,
                      l.x1, kFarAway, cellAlpha);
  HGUI::drawFrameCell(cells[BottomLeft], l.x0, l.y1, cellAlpha);
  HGUI::tileFrameCell(cells[Left], l.x0, innerTop, 1, tileCount(l.y1 - innerTop, leftHeight), 0, 0,
                      kFarAway, l.y1, cellAlpha);

  Shapes::getInstance()->fillRect(nullptr, innerLeft, innerTop, l.x1, l.y1, fill[0] * tint[0],
                                  fill[1] * tint[1], fill[2] * tint[2],
                                  fill[3] * tint[3] * alpha);
  if (font) {
    // The text takes the bubble's alpha but not its tint.
    font->setColour(0, 0, 0, alpha);
    font->drawCentered(text, innerLeft, l.x1, innerTop + (l.y1 - innerTop - font->getHeight()) / 2);
  }
}
