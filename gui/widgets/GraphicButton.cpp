/*
 * Picks a cell and a tint by the button's current state and draws that cell under the children.
 * getStateImage is the common step: both the sizing and the drawing call it, and it changes the
 * shared map's current cell and colour each time. The size is fitted when images are set and again
 * after every Button tick, so a state change shows in the size at the next update.
 */
#include "gui/widgets/GraphicButton.h"

#include "gui/image/ImageMaps.h"

namespace HGUI {

GraphicButton::GraphicButton() = default;
GraphicButton::~GraphicButton() = default;

void GraphicButton::setImages(const std::string &up, const std::string &down, const std::string &over,
                              const std::string &disabled) {
  ImageMaps *maps = ImageMaps::getInstance();
  cells_[StateUp] = maps->getCell(up);
  cells_[StateDown] = maps->getCell(down);
  cells_[StateOver] = maps->getCell(over);
  cells_[StateDisabled] = maps->getCell(disabled);
  fitToStateImage();
}

void GraphicButton::setTint(int state, double r, double g, double b, double a) {
  double *c = colours_[state];
  c[0] = r;
  c[1] = g;
  c[2] = b;
  c[3] = a;
}

void GraphicButton::setDownColour(double r, double g, double b, double a) { setTint(StateDown, r, g, b, a); }

void GraphicButton::setDisabledColour(double r, double g, double b, double a) {
  setTint(StateDisabled, r, g, b, a);
}

ImageMap *GraphicButton::getStateImage() {
  // The state indexes both four-entry arrays, so it is range-checked before either is read.
  if (state_ < 0 || state_ > 3 || !cells_[state_])
    return nullptr;
  CellRef *cell = cells_[state_];
  cell->makeCurrent();
  const double *c = colours_[state_];
  ImageMap *map = cell->getMap();
  map->setColour(float(c[0]), float(c[1]), float(c[2]), float(c[3]));
  return map;
}

void GraphicButton::fitToStateImage() {
  // Without an up cell the size is left alone, whatever the other states have. With an up cell of
  // 80x24 and a down cell of 84x28, the button grows by 4 pixels each way while pressed.
  if (!autoSize_ || !cells_[StateUp])
    return;
  if (ImageMap *map = getStateImage()) {
    setSize(map->getCellWidth(), map->getCellHeight());
    autoSize_ = true;
  }
}

void GraphicButton::update() {
  Button::update();
  fitToStateImage();
}

void GraphicButton::draw() {
  if (ImageMap *map = getStateImage()) {
    // The clip belongs to the map; another widget may have left it on.
    map->setClip(false, 0, 0, 0, 0);
    float alpha = float(getEffectiveAlpha());
    if (autoSize_)
      map->drawCell(getScreenLeft(), getScreenTop(), 0, 1, alpha, false, false);
    else
      map->drawCellStretched(getScreenLeft(), getScreenTop(), getScreenRight(), getScreenBottom(), 0, alpha,
                             false, false);
  }
  // Reached without a picture too, so children show even when the state has no cell.
  Window::draw();
}

} // namespace HGUI
