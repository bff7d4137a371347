/*
 * Builds a comic page from a picture, captions, white blocks and mouse-over regions, then paints
 * them in layers. The load and add calls fill the page. After that updateMouseOver stores the
 * index of the region under the pointer, and draw reads that index to decide whether a bubble
 * appears. On tablets the add calls convert coordinates once, so stored boxes are final pixels and
 * draw only adds the page's corner.
 */
#include "screens/comics/Comic.h"

#include "screens/hud/TextBubble.h"

#include <cmath>

#include "gui/app/AppFolders.h"
#include "gui/cheats/Cheats.h"
#include "gui/image/ChunkedImage.h"
#include "gui/manager/Manager.h"
#include "gui/shapes/Shapes.h"
#include "gui/text/Fonts.h"
#include "screens/comics/ComicWindow.h"
#include "services/options/Options.h"

namespace {

// Comics were laid out for 800 pixels across; the tablet screen is 1024.
constexpr double kTabletScale = 1.28;

// Rounds to the nearest pixel: 10 gives 12.8 and so 13, 100 gives 128. Using floor rather than a
// bare cast keeps negative values rounding the same way, so -10 gives -13.
int tabletScaled(int v) { return static_cast<int>(std::floor(v * kTabletScale + 0.5)); }

bool smallScreen() { return Options::getInstance()->isSmallScreen(); }

} // namespace

Comic::Comic() = default;
Comic::~Comic() = default;

void Comic::loadChunked(const std::string &name) {
  // Replacing the pointer frees a picture loaded earlier, so a page holds one at a time.
  picture_.reset(new ChunkedImage());
  picture_->load(AppFolders::getInstance()->getGraphicsFolder(), name);
}

void Comic::loadSingleImage(const std::string &name) {
  picture_.reset(new ChunkedImage());
  picture_->loadSingleImage(AppFolders::getInstance()->getGraphicsFolder(), name);
}

void Comic::show() {
  Manager *manager = Manager::peekInstance();
  // A dynamic_cast of null is null, so a missing manager, a missing window and a window of another
  // class all end in the return below.
  auto *window =
      dynamic_cast<ComicWindow *>(manager ? manager->findWindow("comicwindow") : nullptr);
  if (!window)
    return;
  // One button serves successive comics, so the ordinary margins must be set again too, or a page
  // would inherit the placement of the one before.
  if (alternateButton_)
    window->placeArrowButton(smallScreen() ? 75 : 100, 4);
  else
    window->placeArrowButton(4, 4);
}

void Comic::updateMouseOver(int x, int y, bool overChild) {
  // Cleared before any test, so a miss or a covering child leaves no region active.
  currentRegion_ = -1;
  if (overChild)
    return;
  for (int i = static_cast<int>(regions_.size()) - 1; i >= 0; --i) {
    const ComicMouseOver &r = regions_[static_cast<size_t>(i)];
    // The half-open test keeps touching regions apart: with one ending at 100 and the next
    // starting there, x = 100 belongs to the second alone.
    if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) {
      currentRegion_ = i;
      return;
    }
  }
}

bool Comic::addText(const std::string &text, int left, int top, int right, int bottom) {
  if (texts_.size() >= kMostTexts)
    return false;
  // Scaling must come before the one-pixel trim, which would otherwise grow too. A box from 100 to
  // 200 becomes 128 to 256, then 129 to 255, which leaves a wrap width of 126.
  if (Options::isIPad() && !smallScreen()) {
    left = tabletScaled(left);
    top = tabletScaled(top);
    right = tabletScaled(right);
    bottom = tabletScaled(bottom);
    ++left;
    --right;
  }
  auto item = std::make_unique<ComicText>();
  item->left = left;
  item->top = top;
  item->right = right;
  item->bottom = bottom;
  item->line.reset(new TextLine());
  item->line->setText(text);
  item->line->setFont(Fonts::getInstance()->getFont(smallScreen() ? 4 : 3));
  item->line->setAlignment(TextLine::Centred);
  item->line->setVerticalAlignment(TextLine::Middle);
  item->line->setColour(0, 0, 0, 1);
  item->line->setWrapWidth(right - left);
  item->line->setBoxHeight(bottom - top);
  texts_.push_back(std::move(item));
  return true;
}

bool Comic::addWhiteBlock(int left, int top, int right, int bottom) {
  if (blocks_.size() >= kMostWhiteBlocks)
    return false;
  if (Options::isIPad()) {
    left = tabletScaled(left);
    top = tabletScaled(top);
    right = tabletScaled(right);
    bottom = tabletScaled(bottom);
  }
  blocks_.emplace_back(left, top, right, bottom);
  return true;
}

bool Comic::addMouseOver(const ComicMouseOver &region) {
  if (regions_.size() >= kMostMouseOvers)
    return false;
  regions_.push_back(region);
  return true;
}

void Comic::draw(int x, int y, TextBubble *bubble, double alpha) {
  const float a = static_cast<float>(alpha);
  if (picture_) {
    Options *options = Options::getInstance();
    if (options->isSmallScreen())
      picture_->drawScaled(x, y, options->getLayoutWidth(), options->getLayoutHeight(), a);
    else
      picture_->draw(x, y, a);
  }
  // Painted after the picture to cover parts of it, and before the captions so that text can stand
  // on a block.
  for (const WhiteBlock &block : blocks_)
    block.draw(x, y, alpha);
  const bool debug = Cheats::debugDrawingOn();
  Shapes *shapes = Shapes::getInstance();
  for (const auto &item : texts_) {
    // Set again on each draw because the caller's alpha can change between frames, as in a fade.
    item->line->setAlphaFactor(a);
    item->line->draw(x + item->left, y + item->top);
    if (debug)
      shapes->drawRect(nullptr, x + item->left, y + item->top, x + item->right, y + item->bottom, 1,
                       0, 0, alpha);
  }
  if (currentRegion_ >= 0 && currentRegion_ < static_cast<int>(regions_.size())) {
    const ComicMouseOver &r = regions_[static_cast<size_t>(currentRegion_)];
    // Drawn after the captions so the bubble lies on top of them. Without a bubble the region's
    // debug outline can still appear.
    if (bubble) {
      bubble->setText(r.text);
      bubble->setScreenPoint(Point(x + r.bubbleX, y + r.bubbleY));
      bubble->draw(a);
    }
    if (debug)
      shapes->drawRect(nullptr, x + r.left, y + r.top, x + r.right, y + r.bottom, 0, 0, 1, alpha);
  }
}
