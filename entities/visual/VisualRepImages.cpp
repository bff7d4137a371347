/*
 * Builds sprites from named image-map cells and stacks them in the order they were added. A cell
 * must exist by the time it is named, because a failed lookup adds nothing and is not tried again.
 * The parts and the low-detail sprite are kept in VisualRepStack; the code here fills them and
 * derives names and extents from them.
 */
#include "entities/visual/VisualRepImages.h"

#include "gui/data/Colour.h"
#include "gui/image/ImageMaps.h"
#include "gui/sprite/Sprite.h"

#include <algorithm>
#include <cmath>

std::unique_ptr<Sprite> VisualRepImages::spriteShowing(const std::string &cellName) {
  const CellRef *cell = ImageMaps::getInstance()->getCell(cellName);
  if (!cell)
    return nullptr;
  std::unique_ptr<Sprite> sprite(new Sprite());
  sprite->setImageMap(cell->getMap());
  sprite->setCell(cell->getIndex());
  return sprite;
}

void VisualRepImages::addImage(const std::string &cellName) {
  if (std::unique_ptr<Sprite> sprite = spriteShowing(cellName))
    parts.push_back(std::move(sprite));
}

void VisualRepImages::addFixedColourImage(const std::string &cellName, const Colour &colour) {
  std::unique_ptr<Sprite> sprite = spriteShowing(cellName);
  if (!sprite)
    return;
  // Coloured first, as the lock then holds the red, green and blue given here.
  sprite->setColour(colour.r, colour.g, colour.b, colour.a);
  sprite->setColourLocked(true);
  parts.push_back(std::move(sprite));
}

void VisualRepImages::setLowDetailImage(double maxWidth, const std::string &cellName) {
  setLowDetail(maxWidth, spriteShowing(cellName));
}

std::string VisualRepImages::getImageMapName() const {
  for (const auto &part : parts) {
    // A part without a map name is passed over, so the gallery gets the first usable one.
    std::string name = part->getImageMapName();
    if (!name.empty())
      return name;
  }
  return lowDetailSprite ? lowDetailSprite->getImageMapName() : std::string();
}

// Half the cell size, rounded up, over the parts.
static int halfExtent(const std::vector<std::unique_ptr<Sprite>> &parts, bool height,
                      bool largest) {
  // A cell 33 pixels wide gives 17 after rounding, so left is -17 and right 17. Without parts the
  // start values come back: left 10000 and right -10000.
  int result = largest ? -10000 : 10000;
  for (const auto &part : parts) {
    const int half =
        static_cast<int>(std::ceil((height ? part->getHeight() : part->getWidth()) / 2.0));
    result = largest ? std::max(result, half) : std::min(result, -half);
  }
  return result;
}

int VisualRepImages::getLeftExtent() const { return halfExtent(parts, false, false); }
int VisualRepImages::getRightExtent() const { return halfExtent(parts, false, true); }
int VisualRepImages::getTopExtent() const { return halfExtent(parts, true, false); }
int VisualRepImages::getBottomExtent() const { return halfExtent(parts, true, true); }

std::unique_ptr<VisualRep> VisualRepImages::clone() const {
  // The copy constructor is private, so make_unique could not reach it.
  return std::unique_ptr<VisualRep>(new VisualRepImages(*this));
}

void VisualRepImages::update(ElementEntity &) {
  forEachSprite([](Sprite &s) { s.advanceAnimation(); });
}
