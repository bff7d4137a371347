/*
 * Draws the mouse pointer from a registered picture cell, moved so that its hotspot lands on the
 * mouse. Shape, position and opacity are set beforehand; drawing only reads them.
 */
#include "gui/image/MouseCursors.h"
#include "gui/host/GameHost.h"

#include "gui/image/ImageMaps.h"

Cursor::Cursor(const std::string &cellName, int hotspotX, int hotspotY)
    : hotspotX_(hotspotX), hotspotY_(hotspotY), cell_(ImageMaps::getInstance()->getCell(cellName)) {}

void Cursor::draw(int x, int y, float alpha) const {
  if (!HGUI::settings().isCustomCursor() || !cell_)
    return;
  cell_->makeCurrent();
  ImageMap *map = cell_->getMap();
  map->resetColour();
  // With the hand's hotspot of 15, 3 and the mouse at 100, 50 the cell is drawn at 85, 47.
  map->drawCell(x - hotspotX_, y - hotspotY_, 0, 1, alpha, false, false);
}

MouseCursors::MouseCursors() {
  cursors_[kArrow] = std::make_unique<Cursor>("gui_arrow_cursor", 1, 1);
  cursors_[kHand] = std::make_unique<Cursor>("gui_hand_cursor", 15, 3);
  cursors_[kCaret] = std::make_unique<Cursor>("gui_carret_cursor", 7, 6);
}

void MouseCursors::setCursor(int index) {
  if (index >= 0 && index < kCount)
    current_ = index;
}

void MouseCursors::draw() const {
  if (visible_)
    cursors_[current_]->draw(x_, y_, alpha_);
}
