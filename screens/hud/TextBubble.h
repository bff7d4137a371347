#pragma once
// A small framed speech bubble anchored to a point of the level or of the
// screen, kept on screen, with its text inside.
#include <string>

#include "gui/util/Point.h"

class CellRef;
namespace HGUI {
class Window;
}

class TextBubble {
public:
  // game: converts world anchors to the screen; may be null.
  explicit TextBubble(HGUI::Window *game);

  void setShown(bool shown) { this->shown = shown; }
  bool isShown() const { return shown; }
  void setAlphaFactor(float factor) { alphaFactor = factor; }
  void setScreenPoint(const Point &p);
  void setText(const std::string &text);
  void clearText() { text.clear(); }
  const std::string &getText() const { return text; }
  void draw(float alpha);

  // Where the frame goes for an anchor, kept inside a screen of that size.
  struct Layout {
    int x0, x1, y0, y1;     // left and right column, top and bottom row
    int cw1, ch1, cw2, ch2; // top-left and bottom-right cell sizes
  };
  Layout layout(int anchorX, int anchorY, int screenWidth, int screenHeight) const;

private:
  enum Cell { TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left, CellCount };
  void findCells();
  Layout layoutAt(int ax, int ay) const;

  HGUI::Window *game;
  Point worldAnchor;
  Point screenAnchor;
  bool useScreenAnchor = false;
  bool shown = false;
  std::string text;
  int boxWidth = 50;
  int boxHeight = 20;
  float alphaFactor = 0.8f;
  const CellRef *cells[CellCount] = {};
  bool cellsFound = false;
  int marginLeft = 7, marginTop = 5, marginRight = 6, marginBottom = 5;
  float fill[4] = {0.912f, 0.882f, 0.769f, 1.0f};
  float tint[4] = {1, 1, 1, 1};
  int offsetLeft = 3, offsetTop = 4, offsetRight = 1, offsetBottom = 1;
};
