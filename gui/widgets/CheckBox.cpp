#include "CheckBox.h"

#include <algorithm>

#include "Font.h"
#include "ImageMaps.h"
#include "Manager.h"

namespace HGUI {

CheckBox::CheckBox(int style) : style_(style) {
  ImageMaps *maps = ImageMaps::getInstance();
  if (style_ == 1) {
    boxes_[StateUp] = maps->getCell("gui_checkbox_up");
    boxes_[StateDown] = boxes_[StateOver] = boxes_[StateDisabled] = maps->getCell("gui_checkbox_over");
    tick_ = maps->getCell("gui_checkbox_selected");
    setFontIndex(3);
  } else {
    for (CellRef *&box : boxes_)
      box = maps->getCell("gui_checkbox_up_big");
    tick_ = maps->getCell("gui_checkbox_selected_big");
    setFontIndex(2);
  }
  // The framework's default text colour.
  Manager *m = Manager::peekInstance();
  labelColour_[0] = m ? m->getDefaultRed() : 0.0;
  labelColour_[1] = m ? m->getDefaultGreen() : 0.0;
  labelColour_[2] = m ? m->getDefaultBlue() : 0.0;
  labelColour_[3] = 1.0;
  Button::setListener(this);
}

CheckBox::~CheckBox() = default;

void CheckBox::setListener(Listener *listener) { outer_ = listener; }

ImageMap *CheckBox::getBoxImage() {
  // Over and disabled share a picture.
  int index = state_ == StateUp ? StateUp : state_ == StateDown ? StateDown : StateOver;
  CellRef *cell = boxes_[index];
  if (!cell)
    return nullptr;
  cell->makeCurrent();
  return cell->getMap();
}

void CheckBox::onButtonDown(Window *source) {
  if (outer_)
    outer_->onButtonDown(source);
}

void CheckBox::onButtonClicked(Window *source) {
  checked_ = !checked_;
  if (outer_)
    outer_->onButtonClicked(source);
}

void CheckBox::onButtonHeld(Window *source) {
  if (outer_)
    outer_->onButtonHeld(source);
}

void CheckBox::update() {
  Button::update();
  ImageMap *box = getBoxImage();
  int boxWidth = box ? box->getCellWidth() : 0;
  int boxHeight = box ? box->getCellHeight() : 0;
  Font *font = getFont();
  int labelWidth = font ? font->getStringWidth(label_) : 0;
  int fontHeight = font ? font->getHeight() : 0;
  setSize(boxWidth + gap_ + labelWidth, std::max(fontHeight, boxHeight));
}

void CheckBox::draw() {
  int l = getScreenLeft();
  int mid = (getScreenTop() + getScreenBottom()) / 2;
  double alpha = getEffectiveAlpha();
  double f = state_ == StateDisabled ? 0.5 : 1.0;
  int boxWidth = 0;
  if (ImageMap *box = getBoxImage()) {
    boxWidth = box->getCellWidth();
    int y = mid - box->getCellHeight() / 2;
    box->setClip(false, 0, 0, 0, 0);
    box->resetColour();
    box->drawCell(l, y, 0, 1, float(alpha), false, false);
    if (checked_ && tick_) {
      tick_->makeCurrent();
      ImageMap *tick = tick_->getMap();
      tick->setClip(false, 0, 0, 0, 0);
      tick->resetColour();
      tick->drawCell(l, y, 0, 1, float(f * alpha), false, false);
    }
  }
  if (Font *font = getFont()) {
    font->setColour(labelColour_[0], labelColour_[1], labelColour_[2], labelColour_[3] * f * alpha);
    font->drawLeft(label_, l + boxWidth + gap_, mid - font->getHeight() / 2 - 1);
  }
  Window::draw();
}

} // namespace HGUI
