#pragma once
// The game's own mouse pointer: three pictures (arrow, hand, text caret),
// which one is current, where the mouse is and how opaque the pointer is.
// Drawn only while the custom-cursor setting is on.
#include <memory>
#include <string>

class CellRef;

class Cursor {
public:
  // The cell is looked up once; a name not registered draws nothing.
  Cursor(const std::string &cellName, int hotspotX, int hotspotY);
  // The hotspot pixel of the picture lands on (x, y).
  void draw(int x, int y, float alpha) const;
  const CellRef *getCell() const { return cell_; }
  int getHotspotX() const { return hotspotX_; }
  int getHotspotY() const { return hotspotY_; }

private:
  int hotspotX_, hotspotY_;
  CellRef *cell_;
};

class MouseCursors {
public:
  enum Kind { kArrow = 0, kHand = 1, kCaret = 2, kCount = 3 };

  MouseCursors();

  // Indexes outside 0..2 are ignored.
  void setCursor(int index);
  int getCursor() const { return current_; }
  void setAlpha(float alpha) { alpha_ = alpha; }
  void setPosition(int x, int y) {
    x_ = x;
    y_ = y;
  }
  void hide() { visible_ = false; }
  void show() { visible_ = true; }
  bool isVisible() const { return visible_; }
  const Cursor &getCursorAt(int index) const { return *cursors_[index]; }

  void draw() const;

private:
  std::unique_ptr<Cursor> cursors_[kCount];
  int current_ = kArrow;
  bool visible_ = true;
  float alpha_ = 1.0f;
  int x_ = 0, y_ = 0;
};
