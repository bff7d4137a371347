/*
 * Keeps a map pointer and a cell index and turns them into a picture on each draw. Setting an
 * image that exists ends in sizeToCell, which update repeats every tick so that an auto-sized
 * window follows its cell. The map is shared state, so its current cell, clip and colour are set
 * again before it draws.
 */
#include "gui/widgets/Graphic.h"

#include "gui/image/ImageMaps.h"
#include "engine/src/generic/KEngine.h"

namespace HGUI {

Graphic::Graphic() = default;
Graphic::~Graphic() = default;

void Graphic::sizeToCell() {
  if (!map_ || !autoSize_)
    return;
  map_->setCurrentCell(cellIndex_);
  setWidth(map_->getCellWidth());
  setHeight(map_->getCellHeight());
  // Put back on so that a size taken from the cell does not end auto-size.
  autoSize_ = true;
}

void Graphic::setImage(ImageMap *map, int cellIndex) {
  map_ = map;
  cellIndex_ = cellIndex;
  sizeToCell();
}

bool Graphic::setImage(const std::string &cellName) {
  const CellRef *cell = ImageMaps::getInstance()->getCell(cellName);
  if (!cell)
    KEngine::log("Graphic: no image cell named \"%s\"", cellName.c_str());
  setCell(cell);
  return cell != nullptr;
}

void Graphic::setCell(const CellRef *cell) {
  // Only the picture goes: the window keeps its last size, because sizeToCell returns early
  // without a map.
  if (!cell) {
    map_ = nullptr;
    cellIndex_ = -1;
    return;
  }
  setImage(cell->getMap(), cell->getIndex());
}

void Graphic::setColour(float r, float g, float b, float a) {
  r_ = r;
  g_ = g;
  b_ = b;
  a_ = a;
}

void Graphic::update() {
  Window::update();
  sizeToCell();
}

void Graphic::draw() {
  if (!map_)
    return;
  map_->setCurrentCell(cellIndex_);
  map_->setClip(false, 0, 0, 0, 0);
  map_->setColour(r_, g_, b_, a_);
  // A map that is not loaded skips the picture only; the children are still drawn.
  if (map_->isLoaded()) {
    float alpha = static_cast<float>(getEffectiveAlpha());
    if (autoSize_)
      map_->drawCell(getScreenLeft(), getScreenTop(), 0.0f, 1.0f, alpha, false, false);
    else
      map_->drawCellStretched(static_cast<float>(getScreenLeft()), static_cast<float>(getScreenTop()),
                              static_cast<float>(getScreenRight()), static_cast<float>(getScreenBottom()), 0.0f,
                              alpha, false, false);
  }
  Window::draw();
}

} // namespace HGUI
