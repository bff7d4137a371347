/*
 * Builds a container from an outer window that draws the frame and an inner content window that
 * holds the children. GroupBox sends added children to the content window and resizes that window
 * every tick to stay inside the outline. GraphicGroupBox keeps this arrangement and replaces only
 * the drawing, with cells looked up once in its constructor. Both draw functions paint the frame
 * first and call Window::draw last, so the children appear on top.
 */
#include "gui/widgets/GroupBox.h"

#include "gui/widgets/CellDrawing.h"
#include "gui/image/ImageMaps.h"
#include "gui/shapes/Shapes.h"

namespace HGUI {

GroupBox::GroupBox() : content_(new Window()) {
  content_->setUseRelativePosition(false, false);
  content_->setUseRelativeSize(false, false);
  // Must name Window's addChild: the override here forwards to content_, which would make the
  // content window a child of itself.
  Window::addChild(content_);
}

GroupBox::~GroupBox() { delete content_; }

void GroupBox::addChild(Window *child) { content_->addChild(child); }

void GroupBox::update() {
  Window::update();
  // Two pixels off each dimension and a margin of 1 leave one pixel free on every side: a box of
  // 100 by 60 gets a content window of 98 by 58.
  content_->setWidth(getWidth() - 2);
  content_->setHeight(getHeight() - 2);
  content_->setMargins(1, 1);
}

void GroupBox::draw() {
  const int L = getScreenLeft(), T = getScreenTop(), R = getScreenRight(), B = getScreenBottom();
  const double alpha = getEffectiveAlpha();
  Shapes *shapes = Shapes::getInstance();
  // The fill's own alpha starts at 0, so a box with default colours shows only its outline.
  shapes->fillRect(nullptr, L, T, R, B, fillR_, fillG_, fillB_, fillA_ * alpha);
  shapes->drawRect(nullptr, L, T, R, B, outlineR_, outlineG_, outlineB_, outlineA_ * alpha);
  Window::draw();
}

GraphicGroupBox::GraphicGroupBox(int style) : style_(style) {
  // Both lists follow the order of the cell enum, since the loop below stores each name's cell at
  // the same index. The null entry leaves Fill empty, which makes draw use a flat colour.
  static const char *const kPlain[CellCount] = {"groupbox_topleft",     "groupbox_topright", "groupbox_bottomright",
                                                "groupbox_bottomleft",  "groupbox_top",      "groupbox_right",
                                                "groupbox_bottom",      "groupbox_left",     nullptr};
  static const char *const kFilled[CellCount] = {
      "gui_groupbox_topleft", "gui_groupbox_topright", "gui_groupbox_bottomright",
      "gui_groupbox_bottomleft", "gui_groupbox_top", "gui_groupbox_right",
      "gui_groupbox_bottom", "gui_groupbox_left", "gui_groupbox_fill"};
  const char *const *names = style_ == 0 ? kPlain : kFilled;
  ImageMaps *maps = ImageMaps::getInstance();
  for (int i = 0; i < CellCount; ++i)
    cells_[i] = names[i] ? maps->getCell(names[i]) : nullptr;
  // These insets bound the painted interior only; the content window stays one pixel inside the
  // edges.
  insetTop_ = insetRight_ = insetBottom_ = insetLeft_ = style_ == 0 ? 14 : 10;
}

GraphicGroupBox::~GraphicGroupBox() = default;

void GraphicGroupBox::draw() {
  const int L = getScreenLeft(), T = getScreenTop(), R = getScreenRight(), B = getScreenBottom();
  const float a = static_cast<float>(getEffectiveAlpha());
  const CellRef *const *c = cells_;

  // Interior.
  const int ix1 = L + insetLeft_, iy1 = T + insetTop_, ix2 = R - insetRight_, iy2 = B - insetBottom_;
  // The interior is painted before the frame, so corners and edges reaching past the insets cover
  // it. In a plain box 200 wide it runs from L + 14 to R - 14, 172 pixels.
  if (c[Fill]) {
    tileFrameCell(c[Fill], ix1, iy1, tileCount(getWidth() - insetLeft_ - insetRight_, cellWidth(c[Fill])),
                  tileCount(getHeight() - insetBottom_ - insetTop_, cellHeight(c[Fill])), ix1, iy1, ix2, iy2, a);
  } else {
    Shapes::getInstance()->fillRect(nullptr, ix1, iy1, ix2, iy2, 0.55, 0.56, 0.73, a);
  }

  const int tlw = cellWidth(c[TopLeft]), tlh = cellHeight(c[TopLeft]);
  const int trw = cellWidth(c[TopRight]), trh = cellHeight(c[TopRight]);
  const int brw = cellWidth(c[BottomRight]), brh = cellHeight(c[BottomRight]);
  const int blw = cellWidth(c[BottomLeft]), blh = cellHeight(c[BottomLeft]);

  drawFrameCell(c[TopLeft], L, T, a);
  drawFrameCell(c[TopRight], R - trw, T, a);

  // Each edge is tiled between its two corners and clipped to that run, so a last tile that is too
  // long does not cover a corner. With corners 16 wide, a box of 100 leaves 68 pixels for the top
  // edge.
  tileFrameCell(c[Top], L + tlw, T, tileCount((R - trw) - (L + tlw), cellWidth(c[Top])), 1, L + tlw, T, R - trw,
                B, a);

  drawFrameCell(c[BottomRight], R - brw, B - brh, a);
  drawFrameCell(c[BottomLeft], L, B - blh, a);

  // The side edges are clipped in height in the same way, each by the corners above and below it.
  tileFrameCell(c[Right], R - cellWidth(c[Right]), T + trh,
                1, tileCount((B - brh) - (T + trh), cellHeight(c[Right])), L, T + trh, R, B - brh, a);
  tileFrameCell(c[Bottom], L + blw, B - cellHeight(c[Bottom]),
                tileCount((R - brw) - (L + blw), cellWidth(c[Bottom])), 1, L + blw, T, R - brw, B, a);
  tileFrameCell(c[Left], L, T + tlh, 1, tileCount((B - blh) - (T + tlh), cellHeight(c[Left])), L, T + tlh, R,
                B - blh, a);

  Window::draw();
}

} // namespace HGUI
