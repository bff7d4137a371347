/*
 * Draws two strips of three cells, first the track over the bar's full width and then the fill
 * over it. The constructor looks the cells up once, and draw passes each strip with its left and
 * right ends to drawStrip. The fill's end comes from getFillPixels, while getLength supplies the
 * length of a full bar. Each piece sets the colour and clip on its shared map and switches the
 * clip off again afterwards.
 */
#include "gui/widgets/GraphicProgressBar.h"

#include <algorithm>

#include "gui/widgets/CellDrawing.h"
#include "gui/image/ImageMaps.h"

namespace HGUI {

namespace {

// Asks before fetching, so a name that is not registered gives null without a getCell call.
CellRef *cellIfExists(const std::string &name) {
  ImageMaps *maps = ImageMaps::getInstance();
  return maps->cellExists(name) ? maps->getCell(name) : nullptr;
}

// The clip's lower edge: far below any screen.
constexpr int kClipBottom = 10000;

} // namespace

GraphicProgressBar::GraphicProgressBar(const std::string &fillLeft, const std::string &fillMiddle,
                                       const std::string &fillRight, const std::string &trackLeft,
                                       const std::string &trackMiddle, const std::string &trackRight,
                                       int fillOffsetX, int fillOffsetY, int extraLength)
    : fill_{cellIfExists(fillLeft), cellIfExists(fillMiddle), cellIfExists(fillRight), {1, 1, 1, 1}},
      track_{cellIfExists(trackLeft), cellIfExists(trackMiddle), cellIfExists(trackRight), {1, 1, 1, 1}},
      fillOffsetX_(fillOffsetX), fillOffsetY_(fillOffsetY), extraLength_(extraLength) {}

GraphicProgressBar::~GraphicProgressBar() = default;

// The pixel length of a full fill: a bar 200 wide with x offset 4 and extra length -4 gives -4 +
// 200 - 4 = 192, which leaves 4 pixels free at each end.
int GraphicProgressBar::getLength() { return extraLength_ + getWidth() - fillOffsetX_; }

void GraphicProgressBar::setFillColour(float r, float g, float b, float a) {
  fill_.colour[0] = r;
  fill_.colour[1] = g;
  fill_.colour[2] = b;
  fill_.colour[3] = a;
}

void GraphicProgressBar::setTrackColour(float r, float g, float b, float a) {
  track_.colour[0] = r;
  track_.colour[1] = g;
  track_.colour[2] = b;
  track_.colour[3] = a;
}

void GraphicProgressBar::draw() {
  const int L = getScreenLeft(), T = getScreenTop();
  drawStrip(L, getScreenRight(), T, track_);
  const int x = L + fillOffsetX_;
  drawStrip(x, x + getFillPixels(), T + fillOffsetY_, fill_);
}

void GraphicProgressBar::drawStrip(int x1, int x2, int y, const Strip &strip) {
  // All three cells are needed, because the widths of all of them enter the layout below.
  if (!strip.left || !strip.middle || !strip.right)
    return;
  const int lw = cellWidth(strip.left), mw = cellWidth(strip.middle), rw = cellWidth(strip.right);
  const float alpha = strip.colour[3] * static_cast<float>(getEffectiveAlpha());
  // Each piece with the strip's colour, inside an optional clip.
  auto piece = [&](const CellRef *cell, int x, bool clip, int cx1, int cy1, int cx2) {
    cell->makeCurrent();
    ImageMap *map = cell->getMap();
    map->setColour(strip.colour[0], strip.colour[1], strip.colour[2], alpha);
    map->setClip(clip, cx1, cy1, cx2, kClipBottom);
    map->drawCellPlain(x, y, false, false);
    map->setClip(false, 0, 0, 0, 0);
  };
  const int span = x2 - x1;
  // Both caps fit whole, so only the gap between them is tiled. The clip runs from the left cap's
  // end to the right cap's start and cuts a last tile that would run into the right cap.
  if (span >= lw + rw) {
    piece(strip.left, x1, false, 0, 0, 0);
    const int from = x1 + lw, to = x2 - rw;
    for (int i = 0, n = tileCount(to - from, mw); i < n; ++i)
      piece(strip.middle, from + i * mw, true, from, 0, to);
    piece(strip.right, to, false, 0, 0, 0);
  } else {
    // A short fill: each cap gives up about half of the overlap.
    const int overlap = lw + rw - span;
    // The right cap takes the odd pixel of the overlap. With caps of 10 and a span of 13, the
    // overlap is 7: the left cap loses 3 and shows 7, the right loses 4 and shows 6, together 13.
    // An empty fill makes both parts 0.
    const int lv = std::clamp(lw - overlap / 2, 0, 1000);
    const int rv = std::clamp(rw - (overlap - overlap / 2), 0, 1000);
    piece(strip.left, x1, true, x1, y, x1 + lv);
    // Placed so that its right edge ends at the fill's end; the clip hides its left part. In the
    // example above it starts at x1 + 3 and shows from x1 + 7.
    piece(strip.right, x1 + lv + rv - rw, true, x1 + lv, y, x1 + lv + rv);
  }
}

} // namespace HGUI
