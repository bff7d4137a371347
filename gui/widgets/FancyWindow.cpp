/*
 * Draws a framed window in two styles that share one way of drawing the title. Style 1 paints its
 * edges as filled rectangles, style 0 tiles edge and fill pictures, and both mirror a single
 * corner picture into all four corners. Any other style draws neither frame nor title. The frame
 * and title are painted before Window::draw runs, so whatever the base draws lies over them.
 */
#include "gui/widgets/FancyWindow.h"

#include "gui/widgets/CellDrawing.h"
#include "gui/data/Colour.h"
#include "gui/text/Font.h"
#include "gui/text/Fonts.h"
#include "gui/image/ImageMaps.h"
#include "gui/host/GameHost.h"
#include "gui/shapes/Shapes.h"
#include "gui/util/TextUtils.h"

namespace HGUI {

namespace {

const CellRef *cellNamed(const char *name) { return ImageMaps::getInstance()->getCell(name); }

void fill(int x1, int y1, int x2, int y2, const Colour &c, double alpha) {
  // The colour's own alpha is multiplied by the window's, so the painted bands fade together with
  // the corner pictures.
  Shapes::getInstance()->fillRect(nullptr, x1, y1, x2, y2, c.r, c.g, c.b, c.a * alpha);
}

} // namespace

FancyWindow::FancyWindow(int style, bool titleShown, const std::string &title)
    : style_(style), titleShown_(titleShown), title_(title) {
  if (style_ == 1) {
    corner_ = cellNamed("gui_window_bigtopleft");
  } else if (style_ == 0) {
    corner_ = cellNamed("gui_small_window_bigtopleft");
    topEdge_ = cellNamed("gui_small_window_edge_top");
    leftEdge_ = cellNamed("gui_small_window_edge_left");
    fill_ = cellNamed("gui_small_window_fill");
  }
}

FancyWindow::~FancyWindow() = default;

void FancyWindow::setTitle(const std::string &text) {
  // An empty text hides the title. The upper-casing happens here only; the constructor keeps its
  // title as given.
  titleShown_ = !text.empty();
  title_ = toUpper(text);
}

int FancyWindow::getTitleBottom() const {
  // Only the two frames draw the title.
  if (!titleShown_ || (style_ != 0 && style_ != 1))
    return 0;
  const Font *font = Fonts::getInstance()->getFont(titleFontSlot());
  // Measured from the window's top edge, matching drawTitle, which puts the text at T + titleY_; 0
  // means that no title takes up room.
  return font ? titleY_ + font->getHeight() : 0;
}

void FancyWindow::setFilled(bool filled) { filled_ = filled; }
void FancyWindow::setIgnoreScreenSize(bool ignore) { ignoreScreenSize_ = ignore; }
void FancyWindow::setScreenSizeInset(bool inset) { screenSizeInset_ = inset; }

void FancyWindow::draw() {
  drawFrame();
  Window::draw();
}

void FancyWindow::drawFrame() {
  if (style_ == 0)
    drawSmallFrame();
  else if (style_ == 1)
    drawLargeFrame();
}

void FancyWindow::drawLargeFrame() {
  static const Colour kOutline("000000"), kBand("ca6003"), kFill("e3e5ef");
  const int L = getScreenLeft(), T = getScreenTop(), R = getScreenRight(), B = getScreenBottom();
  const double alpha = getEffectiveAlpha();

  // The configured screen size.
  const HGUI::SettingsHost &m = HGUI::settings();
  int w = getWidth(), h = getHeight();
  // Takes off 7 pixels per side, the thickness of outline and band together, so that the area
  // inside the frame is compared with the screen.
  if (screenSizeInset_) {
    w -= 14;
    h -= 14;
  }
  bool spansVertically = false, spansHorizontally = false;
  if (!ignoreScreenSize_) {
    // A frame as high as the screen keeps only its side bands, and one as wide only the top and
    // bottom ones. Height is tested first, so a window that fills the screen both ways gets the
    // side bands.
    spansVertically = h >= m.getScreenHeight();
    spansHorizontally = !spansVertically && w >= m.getWidth();
  }

  if (filled_)
    fill(L + 7, T + 7, R - 7, B - 7, kFill, alpha);

  auto topAndBottom = [&](int x1, int x2) {
    fill(x1, T, x2, T + 2, kOutline, alpha);
    fill(x1, T + 2, x2, T + 7, kBand, alpha);
    fill(x1, B - 2, x2, B, kOutline, alpha);
    fill(x1, B - 7, x2, B - 2, kBand, alpha);
  };
  auto leftAndRight = [&](int y1, int y2) {
    fill(L, y1, L + 2, y2, kOutline, alpha);
    fill(L + 2, y1, L + 7, y2, kBand, alpha);
    fill(R - 2, y1, R, y2, kOutline, alpha);
    fill(R - 7, y1, R - 2, y2, kBand, alpha);
  };

  if (spansHorizontally) {
    topAndBottom(L, R);
  } else if (spansVertically) {
    leftAndRight(T, B);
  } else {
    // The bands stop where the corners begin, so the two do not blend over each other when the
    // window is translucent. Without a corner picture cw and ch are 0 and the bands run the full
    // length.
    const int cw = cellWidth(corner_), ch = cellHeight(corner_);
    topAndBottom(L + cw, R - cw);
    leftAndRight(T + ch, B - ch);
    const float a = static_cast<float>(alpha);
    drawFrameCell(corner_, L, T, a);
    drawFrameCell(corner_, R - cw, T, a, true, false);
    drawFrameCell(corner_, R - cw, B - ch, a, true, true);
    drawFrameCell(corner_, L, B - ch, a, false, true);
  }
  drawTitle(titleFontSlot());
}

void FancyWindow::drawSmallFrame() {
  const int L = getScreenLeft(), T = getScreenTop(), R = getScreenRight(), B = getScreenBottom();
  const float a = static_cast<float>(getEffectiveAlpha());
  const int cw = cellWidth(corner_), ch = cellHeight(corner_);
  const int ew = cellWidth(topEdge_), eh = cellHeight(topEdge_);
  const int lw = cellWidth(leftEdge_), lh = cellHeight(leftEdge_);
  const int fw = cellWidth(fill_), fh = cellHeight(fill_);

  if (filled_)
    tileFrameCell(fill_, L, T, tileCount(getWidth(), fw), tileCount(getHeight(), fh), L, T, R, B, a);

  // The frame reaches outside the window: the corners by 6 pixels, the edges by 4.
  drawFrameCell(corner_, L - 6, T - 6, a);
  drawFrameCell(corner_, R + 6 - cw, T - 6, a, true, false);

  // Top and bottom edges run between the corners, the side edges likewise.
  const int edgeX1 = L - 6 + cw, edgeX2 = R + 6 - cw;
  const int edgeY1 = T - 6 + ch, edgeY2 = B + 6 - ch;
  // L 100, R 300 and cw 20 give edges from 114 to 286; that span of 172 takes 11 tiles of width
  // 16, the last cut at 286. If the corners overlap, the span is negative and tileCount gives 0.
  const int columns = tileCount(edgeX2 - edgeX1, ew), rows = tileCount(edgeY2 - edgeY1, lh);
  tileFrameCell(topEdge_, edgeX1, T - 4, columns, 1, edgeX1, T - 4, edgeX2, B, a);

  drawFrameCell(corner_, L - 6, B + 6 - ch, a, false, true);
  drawFrameCell(corner_, R + 6 - cw, B + 6 - ch, a, true, true);

  // The left picture mirrored: starting at R - lw + 4 puts its outer side at R + 4, as L - 4 does
  // on the left.
  tileFrameCell(leftEdge_, R - lw + 4, edgeY1, 1, rows, L, edgeY1, R + 4, edgeY2, a, true, false);
  tileFrameCell(topEdge_, edgeX1, B - eh + 4, columns, 1, edgeX1, T, edgeX2, B + 4, a, false, true);
  tileFrameCell(leftEdge_, L - 4, edgeY1, 1, rows, L - 4, edgeY1, R, edgeY2, a);

  drawTitle(titleFontSlot());
}

void FancyWindow::drawTitle(int fontSlot) {
  if (!titleShown_)
    return;
  Font *font = Fonts::getInstance()->getFont(fontSlot);
  if (!font)
    return;
  const int L = getScreenLeft(), T = getScreenTop(), R = getScreenRight();
  const double alpha = getEffectiveAlpha();
  // A light edge above and left of a dark face: embossed, and dark enough
  // to read on the pale fill of both frames.
  font->setColour(1.0, 1.0, 1.0, 1.0 * alpha);
  font->drawCentered(title_, L - 1, R - 1, T + titleY_ - 1);
  // Drawn second so that the dark face covers the light copy, leaving one pixel of it showing.
  font->setColour(0.17, 0.19, 0.26, 0.8 * alpha);
  font->drawCentered(title_, L, R, T + titleY_);
}

} // namespace HGUI
