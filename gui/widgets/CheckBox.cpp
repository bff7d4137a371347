/*
 * Draws a labelled box with a tick and leaves mouse handling and states to Button. The constructor
 * makes the check box the listener of its own button part, so a click goes from Button to
 * onButtonClicked, which flips the tick, and from there to the outer listener. The tick lives in
 * checked_, apart from Button's toggledOn_.
 */
#include "gui/widgets/CheckBox.h"

#include <algorithm>

#include "gui/widgets/CellDrawing.h"
#include "gui/text/Font.h"
#include "gui/image/ImageMaps.h"
#include "gui/window/WindowHost.h"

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
  HGUI::WindowHost *m = HGUI::WindowHost::current();
  labelColour_[0] = m ? m->getDefaultRed() : 0.0;
  labelColour_[1] = m ? m->getDefaultGreen() : 0.0;
  labelColour_[2] = m ? m->getDefaultBlue() : 0.0;
  labelColour_[3] = 1.0;
  // Named with its class on purpose: the override here would fill outer_ instead, and the check
  // box would not hear its own clicks.
  Button::setListener(this);
}

CheckBox::~CheckBox() = default;

void CheckBox::setListener(Listener *listener) { outer_ = listener; }

CellRef *CheckBox::boxForState() const {
  // Over and disabled share a picture.
  return boxes_[state_ == StateUp ? StateUp : state_ == StateDown ? StateDown : StateOver];
}

ImageMap *CheckBox::getBoxImage() {
  CellRef *cell = boxForState();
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
  // Flipped first so that the outer listener reads the new value. That listener may delete the
  // check box, so nothing may touch a member after the call.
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
  CellRef *box = boxForState();
  Font *font = getFont();
  int labelWidth = font ? font->getStringWidth(label_) : 0;
  int fontHeight = font ? font->getHeight() : 0;
  // Recomputed on each update, so a new label or font changes the clickable area as well.
  setSize(cellWidth(box) + gap_ + labelWidth, std::max(fontHeight, cellHeight(box)));
}

void CheckBox::draw() {
  int l = getScreenLeft();
  int mid = (getScreenTop() + getScreenBottom()) / 2;
  float alpha = float(getEffectiveAlpha());
  // Disabling halves the alpha of the tick and the label; the box picture keeps its full alpha.
  float f = state_ == StateDisabled ? 0.5f : 1.0f;
  CellRef *box = boxForState();
  int boxWidth = cellWidth(box);
  int y = mid - cellHeight(box) / 2;
  drawFrameCell(box, l, y, alpha);
  if (checked_)
    drawFrameCell(tick_, l, y, f * alpha);
  if (Font *font = getFont()) {
    font->setColour(labelColour_[0], labelColour_[1], labelColour_[2], labelColour_[3] * f * alpha);
    font->drawLeft(label_, l + boxWidth + gap_, mid - font->getHeight() / 2 - 1);
  }
  Window::draw();
}

} // namespace HGUI
